#pragma once
// The XML of .xlsx parts, read with expat: a part's bytes are unpacked and fed to the parser a
// piece at a time, and what it finds goes to a handler as it comes. Expat decodes the part's
// encoding (UTF-8, UTF-16 in either order, or a single-byte page its declaration names, through
// the page's table) before any markup is seen, so text is never taken for markup; its attributes
// and names cost in proportion to their bytes. What the parser holds is counted against the
// workbook's budget, and what it does against the workbook's work meter.
//
//   class Rows : public XmlHandler { ... };            // start, end, text
//   Rows rows;
//   PartXml xml(archive, part, rows, &budget);
//   if (!xml.open()) ...;                               // missing, or cannot be unpacked
//   while (xml.run() == PartXml::Step::Paused) ...;     // a handler paused: take what it found
//
// A handler may pause the reading (PartXml::pause) to hand over what it has, so that a pull
// reader holds one row at a time, or stop it with an error (PartXml::fail).
#include "platform/workbook/xlsx/XlsxArchive.h"

#include <algorithm>
#include <cstring>
#include <expat.h>
#include <vector>

namespace mendora::xlsx {

namespace limits {
// Attributes of one tag, namespace declarations included. A spreadsheet program writes 25 at
// most (a sheet's protection). Expat's cost grows with a tag's attributes, not faster: rows of 32
// to 128 attributes read in two to three times the time of the same bytes in one attribute, and
// the meter charges each attribute.
inline constexpr int kTagAttributes = 128;
// Namespace declarations in scope: a spreadsheet program declares a dozen or two on a part's root
// and a few on an extension.
inline constexpr int kNamespaces = 128;
} // namespace limits

// What a handler is given. Names come without their prefix; attributes as expat gives them,
// (name, value) pairs ended by a null name, all UTF-8.
class XmlHandler {
public:
    enum class Go {
        Enter,   // its content comes to the handler
        Skip,    // passed over: nothing inside it comes to the handler, its end neither
    };
    virtual ~XmlHandler() = default;
    virtual Go start(const char* name, const char** attributes) = 0;
    virtual void end(const char* name) = 0;
    // Characters inside an element entered, in pieces (a text may come in several).
    virtual void text(const char* characters, int length) = 0;
};

// Whether a name (without prefix) is `literal`.
template <size_t N>
inline bool Is(const char* name, const char (&literal)[N])
{
    return std::memcmp(name, literal, N) == 0;
}

// The value of the attribute named `name` (without prefix) among a tag's pairs; null when none.
const char* Attr(const char** attributes, const char* name);
// The name without its prefix.
inline const char* LocalName(const char* name)
{
    // Names are short: a loop here costs less than a call per element and attribute.
    for (const char* p = name; *p; ++p) {
        if (*p == ':')
            return p + 1;
    }
    return name;
}

// A start tag the parser holds unfinished, counted as far as it has been looked at (see
// PartXml::checkPendingTag).
struct TagCount {
    qint64 start = -1;      // the token's first byte in the part
    qint64 seen = 0;        // its bytes looked at
    bool open = false;      // a start tag whose end has not been seen, within the count's ceiling
    char16_t quote = 0;     // inside a value quoted so
    int name = -1;          // characters of the name at hand matched against "xmlns" (6: "xmlns:"); -1: no match
    bool inName = false;
    int attributes = 0;
    int declared = 0;       // namespace declarations among them
};

// One part of the archive fed piece by piece to expat.
class PartXml {
public:
    // The bytes given to the parser at a time: a little under a power of two, so that with what the
    // parser keeps of the piece before its buffer stays at one. A token that spans pieces is read
    // again from its start with each new piece; the next piece is three times what the parser holds
    // of it (up to the ceiling on a token), so that a token costs at most a few times its bytes.
    static constexpr qint64 kPieceBytes = (qint64(64) << 10) - (qint64(4) << 10);
    // A start tag the parser has not finished at the end of a piece, once this long, has its
    // attributes counted before the parser takes them in: it costs a few microseconds for each
    // attribute of one tag, so that a tag of a hundred thousand would hold it for a second.
    static constexpr qint64 kCountTagFrom = qint64(4) << 10;
    // Work units for what a part does beyond its bytes: an element (the handler's work on it) and
    // an attribute.
    static constexpr qint64 kElementUnits = 8;
    static constexpr qint64 kAttributeUnits = 2;
    // Work units for a single-byte page's table handed to the parser once it is made (the
    // parser's own tables made from it).
    static constexpr qint64 kEncodingUnits = 4096;
    // Elements charged at once.
    static constexpr qint64 kChargedElements = 1024;
    // The most units one charge counts: a piece at its largest, as large as a token at the ceiling
    // that it ends, with that token read again; or a batch of elements, each with attributes up to
    // the ceiling. The meter calls progress within kPace and this.
    static constexpr qint64 kMostUnits = std::max(3 * mendora::limits::kTokenBytes,
                                                  kChargedElements * (kElementUnits + limits::kTagAttributes * kAttributeUnits));

    // `budget` takes what the parser holds; `meter` (when given) what it does.
    PartXml(const Archive& archive, const QString& name, XmlHandler& handler, WorkbookBudget* budget,
            WorkMeter* meter = nullptr);
    ~PartXml();
    PartXml(const PartXml&) = delete;
    PartXml& operator=(const PartXml&) = delete;

    // Starts the reading from the top. False when the part is missing (error() empty) or cannot be
    // read (error() set).
    bool open();
    enum class Step { Paused, Ended, Failed };
    // Reads on until the handler pauses, the part ends (the root element closed), or a failure
    // (error() set).
    Step run();
    // Reads the part to its end: true when it ends, false on failure (a pause goes on).
    bool readAll();
    // Reads the rest of the part's bytes unparsed, once the handler has all it takes from the
    // part, so that the archive checks the whole part against its checksum: false, with error()
    // set, when the rest cannot be read or the part's bytes do not match.
    bool finish();
    // The part's bytes unpacked so far, and finish() as from when there were `bytes`: the bytes
    // unpacked since count as read by it, and the parser's state (a failure included) as nothing.
    qint64 bytesRead() const { return m_part.unpacked(); }
    bool finishFrom(qint64 bytes);
    // The part's bytes failed (unpacking, sizes, checksum), not what the parser found in them.
    bool bytesFailed() const { return m_part.broken(); }

    // For the handler, while it is called: run() returns Paused after the call (the reading can go
    // on with run()), or fails with `error`.
    void pause();
    void fail(const WorkbookError& error);
    // Charges `units` of work the handler does beyond what its element costs (see kElementUnits);
    // false, with the reading failed, when the meter refuses or cancels.
    bool charge(qint64 units);
    bool failed() const { return bool(m_error); }
    // Adds a piece of a cell's text to `out`; fails the reading past the ceiling on a cell's text.
    bool appendText(QByteArray& out, const char* characters, int length);

    // The share of the part read, in thousandths, by the size the archive states.
    int permilleRead() const { return m_part.permilleRead(); }
    const WorkbookError& error() const { return m_error; }
    const QString& name() const { return m_name; }

private:
    static void XMLCALL OnStart(void* self, const XML_Char* name, const XML_Char** attributes);
    static void XMLCALL OnEnd(void* self, const XML_Char* name);
    static void XMLCALL OnText(void* self, const XML_Char* characters, int length);
    static void XMLCALL OnDoctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int);
    static void XMLCALL OnEntity(void* self, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                                 const XML_Char*, const XML_Char*);
    static int XMLCALL OnUnknownEncoding(void* self, const XML_Char* name, XML_Encoding* info);
    void start(const char* name, const char** attributes);
    void end(const char* name);
    // A parser for the part from its top; `encoding` (when given) is read whatever the part's
    // declaration names.
    bool makeParser(const char* encoding = nullptr);
    // Starts the part again from its top with a parser reading `encoding`.
    bool restart(const char* encoding);
    // Charges the elements read since the last charge.
    bool chargeElements();
    void freeParser();
    // Unpacks the next piece and gives it to the parser.
    bool feed(XML_Status& status);
    WorkbookError expatError() const;
    // Refuses the start tag the parser holds unfinished past the ceilings on a tag, counted on its
    // characters so far.
    bool checkPendingTag(qint64 pending);
    // The refusal of a tag with `attributes` attributes, `declared` of them namespace declarations,
    // past a ceiling; empty when within them.
    // Whether a tag of `attributes` declaring `declared` namespaces passes a ceiling (tagRefusal says which).
    bool tagRefused(int attributes, int declared) const
    {
        return attributes > limits::kTagAttributes || (declared > 0 && m_inScope + declared > limits::kNamespaces);
    }
    WorkbookError tagRefusal(int attributes, int declared) const;

    const Archive& m_archive;
    QString m_name;
    XmlHandler& m_handler;
    WorkMeter* m_meter;
    PartStream m_part;
    BudgetShare m_share;   // what the parser holds
    XML_Parser m_parser = nullptr;
    int m_unit = 1;              // bytes of a character's code: 2 in UTF-16
    bool m_bigEndian = false;
    bool m_suspended = false;
    bool m_final = false;
    bool m_ended = false;
    bool m_restartAsUtf8 = false;   // the declaration names UTF-8 by a name the parser does not know
    qint64 m_fed = 0;          // bytes given to the parser
    qint64 m_textRun = 0;      // bytes of the text at hand, since the last tag
    qint64 m_elements = 0;     // not charged yet
    qint64 m_attributes = 0;   // not charged yet
    int m_depth = 0;
    int m_skipDepth = 0;       // inside an element skipped: its depth
    int m_inScope = 0;         // namespace declarations in scope
    TagCount m_pendingTag;     // the unfinished token counted at the last look
    std::vector<std::pair<int, int>> m_declaring;   // depth, declarations, of open elements that declare
    WorkbookError m_error;
};

} // namespace mendora::xlsx
