#pragma once
// The XML of .xlsx parts: a part's bytes fed piece by piece into QXmlStreamReader, after a scan
// that bounds what Qt's reader would spend time on in proportion to the square of it (the
// attributes of one tag, which it compares pairwise; the namespace declarations in scope, which it
// walks for every name), and that refuses document type declarations, which no part holds.
#include "platform/workbook/xlsx/XlsxArchive.h"

#include <QXmlStreamReader>
#include <functional>
#include <vector>

namespace mendora::xlsx {

namespace limits {
// Attributes of one tag. A spreadsheet program writes 25 at most (a sheet's protection, its
// namespace declarations included); Qt compares each with those before it, which at this ceiling
// costs at most about half again the ordinary reading of the same bytes (512 would cost three
// times: 20,000 such rows, 94 MB, in 9 s).
inline constexpr int kTagAttributes = 128;
// Namespace declarations in scope: a spreadsheet program declares a dozen or two on a part's root
// and a few on an extension. Qt walks those in scope as it reads each element; at this ceiling that
// is lost in the reading (a million rows under 127 declarations read as fast as under none; under
// 1,024, in twice the time).
inline constexpr int kNamespaces = 128;
} // namespace limits

// Follows the markup of a part's bytes across the pieces they come in (tags and their quoted
// values, comments, CDATA sections, processing instructions) and stops at the first byte past a
// ceiling. Costs one pass over the bytes and holds a few numbers per element that declares
// namespaces.
class MarkupBounds {
public:
    // How many of the `size` bytes may be given to the XML reader: all of them, or those before
    // the byte that passes a ceiling, with problem() then telling which.
    qsizetype scan(const char* bytes, qsizetype size);
    const QString& problem() const { return m_problem; }

private:
    enum class State { Text, Open, Name, Tag, Value, EndTag, Bang, Comment, CData, Instruction };
    bool endAttributeName();
    void endStartTag(bool empty);
    void endElement();
    State m_state = State::Text;
    char m_quote = 0;
    bool m_inName = false;
    bool m_slash = false;       // a '/' just before: the tag may be an empty element
    char m_name[6] = {};        // the first bytes of the attribute name at hand
    int m_nameBytes = 0;
    int m_attributes = 0;       // of the tag at hand
    int m_declared = 0;         // namespaces the tag at hand declares
    int m_marks = 0;            // '-' or ']' just before, or the bytes of "<!" matched
    int m_depth = 0;
    int m_inScope = 0;
    std::vector<std::pair<int, int>> m_declaring;   // depth, declarations, of open elements that declare
    QString m_problem;
};

// One part of the archive fed piece by piece into an XML reader.
class PartXml {
public:
    // `progress` is called every kProgressBytes read, with the share of the part read so far in
    // thousandths; false from it stops the reading (Cancelled).
    PartXml(const Archive& archive, const QString& name, std::function<bool(int)> progress = {})
        : m_archive(archive), m_name(name), m_progress(std::move(progress)) {}

    // The bytes of the part read between two calls of its progress call.
    static constexpr qint64 kProgressBytes = qint64(1) << 20;

    // False when the part is missing (error() empty) or cannot be opened (error() set).
    bool open();
    // The next token; Invalid at a failure (error() set). EndDocument at the end.
    QXmlStreamReader::TokenType next();
    // The text inside the current element, up to its end (nested elements' text included).
    bool readText(QString& out);
    // Adds a piece of a cell's text; false (error() set) past the ceiling on a cell's text.
    bool appendText(QString& out, QStringView piece);
    // Skips the current element.
    bool skip();
    // The share of the part read, in thousandths, by the size the archive states.
    int permilleRead() const { return m_part.permilleRead(); }

    QXmlStreamReader& xml() { return m_xml; }
    const WorkbookError& error() const { return m_error; }
    const QString& name() const { return m_name; }

private:
    const Archive& m_archive;
    QString m_name;
    std::function<bool(int)> m_progress;
    PartStream m_part;
    MarkupBounds m_bounds;
    QXmlStreamReader m_xml;
    bool m_eof = false;
    bool m_rootClosed = false;
    int m_depth = 0;
    qint64 m_sinceToken = 0;   // bytes fed since the last token
    qint64 m_sinceProgress = 0;
    WorkbookError m_pending;   // a ceiling the bounds found, given once the bytes before it are read
    WorkbookError m_error;
    char m_buffer[65536];
};

// The value of an attribute by local name; empty when the tag has none.
QStringView Attr(const QXmlStreamReader& xml, QStringView name);

} // namespace mendora::xlsx
