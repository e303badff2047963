// .xlsx reading: the zip archive through libzip, each part streamed into QXmlStreamReader.
// Shared strings are kept compactly (UTF-8 in one buffer); sheets are never held whole.
#include "platform/WorkbookFormats.h"

#include <QFile>
#include <QHash>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <array>
#include <functional>
#include <zip.h>

namespace mendora {

namespace {

using Kind = WorkbookError::Kind;

// Shorthand for a Damaged error; the readers below put the part name first in the detail.
WorkbookError Damaged(const QString& detail) { return WorkbookError::make(Kind::Damaged, detail); }

// The highest row and column numbers a reference or row number may carry. ParseReference, fetch
// and readRow refuse anything past them, and the column limit also caps how many cells one row may
// count.
constexpr int kMaxRow = 1048576;
constexpr int kMaxColumn = 16384;

// zip_discard closes the archive without writing anything back. Both deleters skip a null handle,
// so an empty owner can be reset or destroyed.
struct ZipDeleter {
    void operator()(zip_t* z) const { if (z) zip_discard(z); }
};
struct ZipFileDeleter {
    void operator()(zip_file_t* f) const { if (f) zip_fclose(f); }
};

// The bytes of a part read between two calls of its progress call.
constexpr qint64 kProgressBytes = qint64(1) << 20;

// One part of the archive fed piece by piece into an XML reader.
class PartXml {
public:
    // `progress` is called every kProgressBytes read, with the share of the part read so far in
    // thousandths; false from it stops the reading (Cancelled).
    PartXml(zip_t* zip, const QString& name, std::function<bool(int)> progress = {})
        : m_zip(zip), m_name(name), m_progress(std::move(progress)) {}

    // False when the part is missing (error() empty) or cannot be opened (error() set).
    bool open()
    {
        // Every piece of reading state is reset here, so the same object can read its part again
        // from the first byte; XlsxSheet::rewind relies on this.
        m_xml.clear();
        m_eof = false;
        m_rootClosed = false;
        m_depth = 0;
        m_unpacked = 0;
        m_sinceToken = 0;
        m_sinceProgress = 0;
        // The previous handle is closed before the lookup, so a failed reopen leaves no file open.
        m_file.reset();
        QByteArray n = m_name.toUtf8();
        // Part names are matched without regard to case.
        zip_int64_t index = zip_name_locate(m_zip, n.constData(), ZIP_FL_NOCASE);
        if (index < 0)
            return false;
        zip_stat_t st;
        // m_statedKnown is false when the archive gives no size. Then only the fixed ceiling
        // applies, and permilleRead reports -1.
        m_statedKnown = zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE);
        // The stated size is clamped to one past the ceiling before the cast. A huge 64-bit size
        // therefore cannot wrap to a negative qint64, and it still fails the check below.
        m_stated = m_statedKnown ? qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(limits::kPartBytes) + 1)) : 0;
        if (m_stated > limits::kPartBytes) {
            m_error = Damaged(QStringLiteral("%1 states a size larger than a workbook part can be").arg(m_name));
            return false;
        }
        m_file.reset(zip_fopen_index(m_zip, zip_uint64_t(index), 0));
        if (!m_file) {
            zip_error_t* e = zip_get_error(m_zip);
            // Encryption the library cannot handle, or a missing password, is reported as Password
            // so callers can tell it apart from damage.
            if (zip_error_code_zip(e) == ZIP_ER_ENCRNOTSUPP || zip_error_code_zip(e) == ZIP_ER_NOPASSWD)
                m_error = WorkbookError::make(Kind::Password, QStringLiteral("%1 is encrypted").arg(m_name));
            else
                m_error = Damaged(QStringLiteral("%1: %2").arg(m_name, QString::fromUtf8(zip_error_strerror(e))));
            return false;
        }
        return true;
    }

    // The next token; Invalid at a failure (error() set). EndDocument at the end.
    // The XML reader holds a token whole until it ends, so the bytes fed since the last token
    // are what it holds: past the ceiling the part is refused before it holds more.
    QXmlStreamReader::TokenType next()
    {
        // Each turn either returns a token or feeds one more buffer. QXmlStreamReader reports
        // PrematureEndOfDocumentError when it has used all the data it was given, which here only
        // means it needs more bytes.
        for (;;) {
            QXmlStreamReader::TokenType t = m_xml.readNext();
            if (t == QXmlStreamReader::StartElement) {
                // Depth is counted here rather than taken from the reader, so the nesting ceiling
                // is checked as each start tag arrives.
                if (++m_depth > limits::kDepth) {
                    m_error = Damaged(QStringLiteral("%1: elements nested too deep").arg(m_name));
                    return QXmlStreamReader::Invalid;
                }
            } else if (t == QXmlStreamReader::EndElement) {
                // The root counts as closed once depth returns to zero; only then is running out
                // of bytes a proper end.
                if (--m_depth == 0)
                    m_rootClosed = true;
            }
            // Any real token resets the count of bytes fed without one.
            if (t != QXmlStreamReader::Invalid) {
                m_sinceToken = 0;
                return t;
            }
            if (m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
                m_error = Damaged(QStringLiteral("%1: %2").arg(m_name, m_xml.errorString()));
                return QXmlStreamReader::Invalid;
            }
            // At the end of the data, a closed root gives EndDocument and anything else is a
            // cut-off part.
            if (m_eof) {
                if (m_rootClosed)
                    return QXmlStreamReader::EndDocument;
                m_error = Damaged(QStringLiteral("%1 ends too soon").arg(m_name));
                return QXmlStreamReader::Invalid;
            }
            zip_int64_t n = zip_fread(m_file.get(), m_buffer, sizeof m_buffer);
            if (n < 0) {
                m_error = Damaged(QStringLiteral("%1: %2").arg(m_name, QString::fromUtf8(zip_file_strerror(m_file.get()))));
                return QXmlStreamReader::Invalid;
            }
            // All three counters grow by the same bytes. The checks then run in order before those
            // bytes reach the XML reader.
            m_unpacked += n;
            m_sinceToken += n;
            m_sinceProgress += n;
            // More bytes than the archive stated means its size header is false; the comparison
            // uses the clamped size from open().
            if (m_statedKnown && m_unpacked > m_stated) {
                m_error = Damaged(QStringLiteral("%1 unpacks larger than the archive states").arg(m_name));
                return QXmlStreamReader::Invalid;
            }
            if (m_unpacked > limits::kPartBytes) {
                m_error = Damaged(QStringLiteral("%1 unpacks larger than a workbook part can be").arg(m_name));
                return QXmlStreamReader::Invalid;
            }
            if (m_sinceToken > limits::kTokenBytes) {
                m_error = Damaged(QStringLiteral("%1 holds an item larger than a workbook can hold").arg(m_name));
                return QXmlStreamReader::Invalid;
            }
            // The callback runs at most once per kProgressBytes, for example every 16th read when
            // each read fills the 64 KiB buffer. A false return becomes Cancelled.
            if (m_sinceProgress >= kProgressBytes) {
                m_sinceProgress = 0;
                if (m_progress && !m_progress(permilleRead())) {
                    m_error = WorkbookError::make(Kind::Cancelled, QStringLiteral("cancelled"));
                    return QXmlStreamReader::Invalid;
                }
            }
            // A read of zero bytes marks the end. The loop then asks the reader again, which
            // reaches the m_eof branch above.
            if (n == 0)
                m_eof = true;
            else
                m_xml.addData(QByteArray(m_buffer, qsizetype(n)));
        }
    }

    // The text inside the current element, up to its end (nested elements' text included).
    bool readText(QString& out)
    {
        out.clear();
        // Depth starts at 1 because the caller has just read the element's start tag. The method
        // returns right after the matching end tag, so the caller's own depth count is not
        // disturbed.
        int depth = 1;
        for (;;) {
            switch (next()) {
            case QXmlStreamReader::Characters:
                if (!appendText(out, m_xml.text()))
                    return false;
                break;
            case QXmlStreamReader::StartElement:
                ++depth;
                break;
            case QXmlStreamReader::EndElement:
                if (--depth == 0)
                    return true;
                break;
            case QXmlStreamReader::Invalid:
                return false;
            case QXmlStreamReader::EndDocument:
                m_error = Damaged(QStringLiteral("%1 ends inside an element").arg(m_name));
                return false;
            default:
                break;
            }
        }
    }

    // Adds a piece of a cell's text; false (error() set) past the ceiling on a cell's text.
    bool appendText(QString& out, QStringView piece)
    {
        // The ceiling is checked on the sum before appending, so out never grows past kCellText.
        // Several <t> pieces of one string pass through here one after another.
        if (out.size() + piece.size() > limits::kCellText) {
            m_error = Damaged(QStringLiteral("%1 holds a text longer than a cell can hold").arg(m_name));
            return false;
        }
        out += piece;
        return true;
    }

    // Skips the current element.
    bool skip()
    {
        // Like readText, this starts inside the element and consumes its end tag, so callers can
        // treat a skipped child as fully read.
        int depth = 1;
        for (;;) {
            switch (next()) {
            case QXmlStreamReader::StartElement: ++depth; break;
            case QXmlStreamReader::EndElement: if (--depth == 0) return true; break;
            case QXmlStreamReader::Invalid: return false;
            case QXmlStreamReader::EndDocument:
                m_error = Damaged(QStringLiteral("%1 ends inside an element").arg(m_name));
                return false;
            default: break;
            }
        }
    }

    // The share of the part read, in thousandths, by the size the archive states.
    int permilleRead() const { return m_stated > 0 ? int(std::min<qint64>(999, m_unpacked * 1000 / m_stated)) : -1; }

    // Gives access to name(), attributes() and text() of the current token. Callers still advance
    // only through next(), so the limits and the depth count hold.
    QXmlStreamReader& xml() { return m_xml; }
    const WorkbookError& error() const { return m_error; }
    const QString& name() const { return m_name; }

private:
    zip_t* m_zip;
    QString m_name;
    std::function<bool(int)> m_progress;
    // Null until open() succeeds; closed through ZipFileDeleter when reset or destroyed.
    std::unique_ptr<zip_file_t, ZipFileDeleter> m_file;
    QXmlStreamReader m_xml;
    bool m_eof = false;
    // Set when depth returns to zero after the root's end tag; next() checks it at the end of the
    // data.
    bool m_rootClosed = false;
    // Current element nesting, compared with limits::kDepth at each start tag.
    int m_depth = 0;
    bool m_statedKnown = false;
    qint64 m_stated = 0;       // the part's size as the archive states it
    qint64 m_unpacked = 0;     // bytes of the part fed so far
    qint64 m_sinceToken = 0;   // bytes fed since the last token
    qint64 m_sinceProgress = 0;
    WorkbookError m_error;
    // One zip_fread fills at most this buffer. Its bytes are copied into a QByteArray for addData,
    // so the buffer can be reused on the next read.
    char m_buffer[65536];
};

// Matches only the attribute's local name, whatever its namespace, and returns the first match. An
// absent attribute gives a null view, which callers test with isEmpty() or read as 0 through
// toInt().
QStringView Attr(const QXmlStreamReader& xml, QStringView name)
{
    for (const QXmlStreamAttribute& a : xml.attributes())
        if (a.name() == name)
            return a.value();
    return QStringView();
}

// Characters the file format cannot carry in XML are written as _xHHHH_.
QString DecodeEscapes(QString s)
{
    // Without '_x' there is nothing to decode, and the string is returned as it came.
    if (!s.contains(QLatin1String("_x")))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // An escape is exactly seven characters: '_x', four hex digits, '_'. For example,
        // '_x000D_' becomes the single UTF-16 unit 0x000D, and i jumps past the closing '_'. Text
        // like '_xZZZZ_' fails toUInt and is copied unchanged.
        if (s[i] == u'_' && i + 6 < s.size() && s[i + 1] == u'x' && s[i + 6] == u'_') {
            bool ok = false;
            uint code = QStringView(s).mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// "AB12" -> column 28, row 12. Either part may be missing; false when malformed.
bool ParseReference(QStringView ref, int& column, int& row)
{
    qsizetype i = 0;
    qint64 c = 0, r = 0;
    // Letters are read as a base-26 number with A=1, so 'AB' gives 1*26+2 = 28. The running value
    // is checked after each letter, so a long run of letters fails before it can overflow.
    while (i < ref.size() && ref[i].isLetter()) {
        char16_t ch = ref[i].toUpper().unicode();
        // isLetter also accepts non-Latin letters. Those fall outside A..Z after toUpper and make
        // the reference malformed.
        if (ch < u'A' || ch > u'Z')
            return false;
        c = c * 26 + (ch - u'A' + 1);
        if (c > kMaxColumn)
            return false;
        ++i;
    }
    while (i < ref.size() && ref[i] == u'$') ++i;
    // Dollar signs between the letters and the digits were just skipped, so 'B$3' reads as column
    // 2, row 3. digits records where digits would start, to tell afterwards whether any followed.
    qsizetype digits = i;
    while (i < ref.size() && ref[i].isDigit()) {
        r = r * 10 + (ref[i].unicode() - u'0');
        if (r > kMaxRow)
            return false;
        ++i;
    }
    // Anything left over makes the whole reference malformed. A leading '$' is one case: in '$B3'
    // the letter loop stops at '$', and the digit loop stops at 'B'.
    if (i != ref.size())
        return false;
    column = int(c);
    // With letters only, such as 'C', column is 3 and row is 0. With digits only, column is 0,
    // which readRow refuses.
    row = digits < i ? int(r) : 0;
    return true;
}

// Resolves a relationship target against the folder of its source part. A leading '/' means from
// the archive root, so '/xl/styles.xml' gives 'xl/styles.xml'. Otherwise '..' drops one folder and
// '.' or empty pieces are ignored; base 'xl' with 'worksheets/sheet1.xml' gives
// 'xl/worksheets/sheet1.xml'. A '..' at the root is simply dropped.
QString JoinPath(const QString& base, const QString& target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
    QStringList parts = base.isEmpty() ? QStringList() : base.split(u'/');
    for (const QString& p : target.split(u'/')) {
        if (p == QLatin1String(".."))
            { if (!parts.isEmpty()) parts.removeLast(); }
        else if (p != QLatin1String(".") && !p.isEmpty())
            parts.append(p);
    }
    return parts.join(u'/');
}

QString FolderOf(const QString& part)
{
    // Everything before the last '/', or empty for a part at the archive root.
    qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

struct Relationship {
    QString type;    // the last part of the type URI ("worksheet", "sharedStrings", ...)
    QString target;  // the part name inside the archive
    // Needed because QHash iteration does not follow file order; FirstTarget picks by this number.
    int order = 0;   // its place among the part's relationships
};

using Progress = std::function<bool(int)>;

// The relationships of a part, by id; missing relationships give an empty map. Past the ceiling on
// their number the part is refused before any part they name is read.
bool ReadRelationships(zip_t* zip, const QString& part, QHash<QString, Relationship>& out, const Progress& progress,
                       WorkbookError& error)
{
    // For 'xl/workbook.xml' this gives 'xl/_rels/workbook.xml.rels'. The package's own
    // relationships, asked for with an empty part, live at '_rels/.rels'.
    QString relsName = JoinPath(FolderOf(part), QStringLiteral("_rels/") + part.mid(part.lastIndexOf(u'/') + 1) + QStringLiteral(".rels"));
    if (part.isEmpty())
        relsName = QStringLiteral("_rels/.rels");
    PartXml xml(zip, relsName, progress);
    if (!xml.open()) {
        error = xml.error();
        // A missing .rels leaves error empty, so the call returns true with an empty map; an
        // unreadable one returns false.
        return !error;
    }
    for (;;) {
        auto t = xml.next();
        if (t == QXmlStreamReader::Invalid) { error = xml.error(); return false; }
        if (t == QXmlStreamReader::EndDocument) return true;
        if (t == QXmlStreamReader::StartElement && xml.xml().name() == u"Relationship") {
            // External targets are not parts of the archive and are left out of the map.
            if (Attr(xml.xml(), u"TargetMode") == u"External")
                continue;
            QString type = Attr(xml.xml(), u"Type").toString();
            // Only the last segment of the Type URI is kept. The target is resolved against the
            // source part's folder, not the _rels folder.
            Relationship rel{type.mid(type.lastIndexOf(u'/') + 1), JoinPath(FolderOf(part), Attr(xml.xml(), u"Target").toString()),
                             int(out.size())};
            // A repeated Id replaces the earlier entry, so the map's size, and with it the ceiling
            // check below, does not grow for it.
            out.insert(Attr(xml.xml(), u"Id").toString(), rel);
            if (out.size() > limits::kListEntries) {
                error = Damaged(QStringLiteral("%1: too many relationships").arg(relsName));
                return false;
            }
        }
    }
}

// The target of the first relationship of a type (in the file's order); empty when there is none.
QString FirstTarget(const QHash<QString, Relationship>& rels, QStringView type)
{
    // A linear scan keeps the lowest order among relationships of the type. For example, two
    // 'worksheet' entries with orders 3 and 1 give the target of order 1.
    const Relationship* first = nullptr;
    for (const Relationship& rel : rels)
        if (rel.type == type && (!first || rel.order < first->order))
            first = &rel;
    return first ? first->target : QString();
}

// The workbook's strings and styles, shared by its sheet readers.
struct XlsxShared {
    // Bound to the workbook's budget in XlsxWorkbook::load before any string is added.
    SharedStrings strings;
    // Indexed by a cell's s attribute, which is the position of an xf within cellXfs.
    std::vector<bool> dateStyles;        // per cell format index: shows a date
    // Set from workbookPr; readCell then shifts date serials by 1462 days.
    bool date1904 = false;

    // Negative or out-of-range style indexes count as not a date, so a cell naming a style that
    // the styles part lacks reads as a plain number.
    bool isDateStyle(int s) const { return s >= 0 && size_t(s) < dateStyles.size() && dateStyles[size_t(s)]; }
};

bool ReadSharedStrings(zip_t* zip, const QString& part, XlsxShared& shared, const Progress& progress, WorkbookError& error)
{
    // Each <si> is appended as one string in file order, so the index a cell stores in its <v> is
    // its position here. A missing part leaves the list empty and returns true.
    PartXml xml(zip, part, progress);
    if (!xml.open()) {
        error = xml.error();
        return !error;
    }
    QString text, piece;
    for (;;) {
        auto t = xml.next();
        if (t == QXmlStreamReader::Invalid) { error = xml.error(); return false; }
        if (t == QXmlStreamReader::EndDocument) {
            // Spare capacity is released once the list is complete.
            shared.strings.squeeze();
            return true;
        }
        if (t != QXmlStreamReader::StartElement || xml.xml().name() != u"si")
            continue;
        // One string: its <t> pieces, rich-text runs included; phonetic hints left out.
        text.clear();
        // Depth starts at 1 for <si>. <t> and skipped elements consume their own end tags, so only
        // wrappers such as <r> move the depth, and the loop ends at </si>.
        int depth = 1;
        while (depth > 0) {
            auto u = xml.next();
            if (u == QXmlStreamReader::Invalid) { error = xml.error(); return false; }
            if (u == QXmlStreamReader::EndDocument) { error = Damaged(QStringLiteral("shared strings end too soon")); return false; }
            if (u == QXmlStreamReader::StartElement) {
                if (xml.xml().name() == u"t") {
                    if (!xml.readText(piece) || !xml.appendText(text, piece)) { error = xml.error(); return false; }
                } else if (xml.xml().name() == u"rPh" || xml.xml().name() == u"phoneticPr") {
                    if (!xml.skip()) { error = xml.error(); return false; }
                } else {
                    ++depth;
                }
            } else if (u == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
        // add() returns false when it refuses the string. squeeze still runs, so the partial list
        // keeps no spare capacity.
        if (!shared.strings.add(DecodeEscapes(text))) {
            shared.strings.squeeze();
            error = Damaged(QStringLiteral("shared strings larger than a workbook can hold"));
            return false;
        }
    }
}

bool ReadStyles(zip_t* zip, const QString& part, XlsxShared& shared, const Progress& progress, WorkbookError& error)
{
    // dateStyles gets one flag per <xf> inside <cellXfs>, in order. xf elements elsewhere, such as
    // in cellStyleXfs, are passed over through inCellXfs.
    PartXml xml(zip, part, progress);
    if (!xml.open()) {
        error = xml.error();
        return !error;
    }
    QHash<int, bool> customDate;
    bool inCellXfs = false;
    for (;;) {
        auto t = xml.next();
        if (t == QXmlStreamReader::Invalid) { error = xml.error(); return false; }
        if (t == QXmlStreamReader::EndDocument) return true;
        if (t == QXmlStreamReader::StartElement) {
            auto name = xml.xml().name();
            if (name == u"numFmt") {
                // Custom formats are judged by their format code and keyed by id; a later numFmt
                // with the same id replaces the earlier flag.
                customDate.insert(Attr(xml.xml(), u"numFmtId").toInt(), IsDateFormatCode(Attr(xml.xml(), u"formatCode")));
            } else if (name == u"cellXfs") {
                inCellXfs = true;
            } else if (name == u"xf" && inCellXfs) {
                int id = Attr(xml.xml(), u"numFmtId").toInt();
                // An id defined by a numFmt read so far is judged by its code; any other id goes
                // to IsDateFormatId.
                shared.dateStyles.push_back(customDate.contains(id) ? customDate.value(id) : IsDateFormatId(id));
            }
            // Checked after every start tag, so the part is refused as soon as either list passes
            // limits::kListEntries.
            if (customDate.size() > limits::kListEntries || shared.dateStyles.size() > size_t(limits::kListEntries)) {
                error = Damaged(QStringLiteral("%1: too many formats").arg(part));
                return false;
            }
        } else if (t == QXmlStreamReader::EndElement && xml.xml().name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
}

// Streams one worksheet part row by row through fetch(). Each instance has its own PartXml
// position, but reads the archive, strings, styles and budget through pointers into the owning
// workbook.
class XlsxSheet : public SheetReader {
public:
    // The progress callback ignores the share read and only asks keepGoing() whether to continue.
    // bindRows gets kMaxColumn and the workbook's budget.
    XlsxSheet(zip_t* zip, const QString& part, const XlsxShared* shared, WorkbookBudget* budget)
        : m_zip(zip), m_part(part), m_shared(shared), m_budget(budget),
          m_xml(zip, part, [this](int) { return keepGoing(); })
    {
        bindRows(kMaxColumn, budget);
    }

    // Opens the part for the first fetch. When rewind recorded no error the part is missing;
    // otherwise the recorded open failure is returned.
    bool start(WorkbookError& error)
    {
        if (!rewind()) {
            error = m_error ? m_error : Damaged(QStringLiteral("%1 is missing").arg(m_part));
            return false;
        }
        return true;
    }

protected:
    // Returns to the first byte. The flags and the last row number are cleared before the part is
    // opened again, so row order is checked afresh.
    bool rewind() override
    {
        m_inData = false;
        m_done = false;
        m_lastRow = 0;
        if (!m_xml.open()) {
            fail(m_xml.error() ? m_xml.error() : Damaged(QStringLiteral("%1 is missing").arg(m_part)));
            return false;
        }
        return true;
    }

    int permilleRead() const override { return m_xml.permilleRead(); }

    // A second reader on the same part with its own position and XML state. It shares the archive
    // handle, shared data and budget with this one.
    std::unique_ptr<SheetReader> reopen(WorkbookError& error) const override
    {
        auto other = std::make_unique<XlsxSheet>(m_zip, m_part, m_shared, m_budget);
        if (!other->start(error))
            return nullptr;
        return other;
    }

    bool fetch(SheetRow& out) override
    {
        // Returns the next row holding at least one cell. Elements before <sheetData> are passed
        // over, non-row elements inside it are skipped whole, and rows that readRow leaves empty
        // are dropped. After the end, m_done makes later calls return false at once.
        if (m_done)
            return false;
        for (;;) {
            auto t = m_xml.next();
            if (t == QXmlStreamReader::Invalid)
                return failed(m_xml.error());
            if (t == QXmlStreamReader::EndDocument) {
                m_done = true;
                return false;
            }
            if (t == QXmlStreamReader::StartElement) {
                auto name = m_xml.xml().name();
                if (!m_inData) {
                    if (name == u"sheetData")
                        m_inData = true;
                    continue;
                }
                if (name != u"row") {
                    if (!m_xml.skip())
                        return failed(m_xml.error());
                    continue;
                }
                // A row without r follows the previous one, so after row 5 it becomes 6. An
                // explicit r must lie in 1..kMaxRow.
                int number = m_lastRow + 1;
                QStringView r = Attr(m_xml.xml(), u"r");
                if (!r.isEmpty()) {
                    bool ok = false;
                    number = r.toInt(&ok);
                    if (!ok || number < 1 || number > kMaxRow)
                        return failed(Damaged(QStringLiteral("%1: bad row number %2").arg(m_part, r.toString())));
                } else if (number > kMaxRow) {
                    return failed(Damaged(QStringLiteral("%1: a row past the last row of a sheet").arg(m_part)));
                }
                // Rows must strictly ascend, which also refuses a repeated number; for example,
                // r='4' after row 7 fails.
                if (number <= m_lastRow)
                    return failed(Damaged(QStringLiteral("%1: row %2 out of order").arg(m_part).arg(number)));
                m_lastRow = number;
                out.reset(number);
                // readRow has already recorded its failure through fail(), so false is passed
                // straight on.
                if (!readRow(out))
                    return false;
                if (out.size() > 0)
                    return true;
            } else if (t == QXmlStreamReader::EndElement && m_inData && m_xml.xml().name() == u"sheetData") {
                m_done = true;
                return false;
            }
        }
    }

private:
    // Records the error through fail() and returns false, so each failure path fits in one return
    // statement.
    bool failed(const WorkbookError& e)
    {
        fail(e);
        return false;
    }

    bool readRow(SheetRow& out)
    {
        // readCell and skip() consume each child's end tag, so the first EndElement seen here is
        // </row>. column holds the last cell's column for cells without r.
        int column = 0, cells = 0;
        for (;;) {
            auto t = m_xml.next();
            if (t == QXmlStreamReader::Invalid)
                return failed(m_xml.error());
            if (t == QXmlStreamReader::EndDocument)
                return failed(Damaged(QStringLiteral("%1 ends inside a row").arg(m_part)));
            if (t == QXmlStreamReader::EndElement)
                return true;   // </row>
            if (t != QXmlStreamReader::StartElement)
                continue;
            if (m_xml.xml().name() != u"c") {
                if (!m_xml.skip())
                    return failed(m_xml.error());
                continue;
            }
            // A row has a cell per column at most: more means columns named again and again.
            if (++cells > kMaxColumn)
                return failed(Damaged(QStringLiteral("%1: a row holds more cells than a row has columns").arg(m_part)));
            QStringView ref = Attr(m_xml.xml(), u"r");
            // Without r, a cell takes the column after the previous one. With r, its row part,
            // when present, must match this row, so 'C7' inside row 8 is refused.
            int c = column + 1, r = 0;
            if (!ref.isEmpty() && (!ParseReference(ref, c, r) || c < 1 || (r != 0 && r != out.number())))
                return failed(Damaged(QStringLiteral("%1: bad cell reference %2").arg(m_part, ref.toString())));
            if (c > kMaxColumn)
                return failed(Damaged(QStringLiteral("%1: column past the last").arg(m_part)));
            column = c;
            QString type = Attr(m_xml.xml(), u"t").toString();
            // An absent or non-numeric s reads as style 0.
            int style = Attr(m_xml.xml(), u"s").toInt();
            Cell cell;
            if (!readCell(type, style, cell))
                return false;
            // set() returns false when the row cannot take the cell under the budget; that is
            // reported as OverBudget.
            if (!out.set(c, std::move(cell)))
                return failed(OverBudget());
        }
    }

    bool readCell(const QString& type, int style, Cell& cell)
    {
        // <v>, <f> and <is> children are gathered first, and only then is the Cell built from the
        // type attribute. A formula is only flagged; its text is skipped.
        bool formula = false, hasValue = false;
        QString value, inlineText, piece;
        for (;;) {
            auto t = m_xml.next();
            if (t == QXmlStreamReader::Invalid)
                return failed(m_xml.error());
            if (t == QXmlStreamReader::EndDocument)
                return failed(Damaged(QStringLiteral("%1 ends inside a cell").arg(m_part)));
            if (t == QXmlStreamReader::EndElement)
                break;   // </c>
            if (t != QXmlStreamReader::StartElement)
                continue;
            auto name = m_xml.xml().name();
            if (name == u"v") {
                if (!m_xml.readText(value))
                    return failed(m_xml.error());
                hasValue = true;
            } else if (name == u"f") {
                formula = true;
                if (!m_xml.skip())
                    return failed(m_xml.error());
            } else if (name == u"is") {
                if (!readInline(inlineText))
                    return false;
                hasValue = true;
            } else if (!m_xml.skip()) {
                return failed(m_xml.error());
            }
        }
        if (!hasValue) {
            // With no value the cell is empty, but it stays a formula cell when <f> was present.
            cell = formula ? Cell::emptyFormula() : Cell();
            return true;
        }
        if (type == u"s") {
            bool ok = false;
            // Whitespace around the index is allowed, and the index must lie in 0..count-1.
            int index = value.trimmed().toInt(&ok);
            if (!ok || index < 0 || index >= m_shared->strings.count())
                return failed(Damaged(QStringLiteral("%1: no shared string %2").arg(m_part, value.left(20))));
            cell = Cell::text(sharedString(index), formula);
        } else if (type == u"str") {
            cell = Cell::text(DecodeEscapes(value), formula);
        } else if (type == u"inlineStr") {
            cell = Cell::text(DecodeEscapes(inlineText), formula);
        } else if (type == u"b") {
            cell = Cell::boolean(value.trimmed() == u"1" || value.trimmed() == u"true", formula);
        } else if (type == u"e") {
            cell = Cell::error(value.trimmed(), formula);
        } else if (type == u"d") {
            // A full ISO date-time is tried first, then a bare date taken as midnight UTC.
            QDateTime dt = QDateTime::fromString(value.trimmed(), Qt::ISODate);
            if (!dt.isValid()) {
                QDate d = QDate::fromString(value.trimmed(), Qt::ISODate);
                if (d.isValid())
                    dt = d.startOfDay(QTimeZone::utc());
            }
            if (!dt.isValid())
                return failed(Damaged(QStringLiteral("%1: bad date %2").arg(m_part, value.left(20))));
            // The written date and time are kept and marked UTC, dropping any offset, before
            // DaySerial.
            dt = QDateTime(dt.date(), dt.time(), QTimeZone::utc());
            cell = Cell::date(DaySerial(dt), formula);
        } else {
            bool ok = false;
            double d = value.trimmed().toDouble(&ok);
            if (!ok)
                return failed(Damaged(QStringLiteral("%1: bad number %2").arg(m_part, value.left(20))));
            // Only non-negative numbers in a date style become dates; a negative one stays a
            // number.
            if (m_shared->isDateStyle(style) && d >= 0) {
                // In a 1904 workbook, serial 0 becomes 1462 here.
                if (m_shared->date1904)
                    d += 1462;   // days from 01/01/1900 to 01/01/1904 in the 1900 count
                cell = Cell::date(d, formula);
            } else {
                cell = Cell::number(d, formula);
            }
        }
        return true;
    }

    // A shared string; a long one is shared by its cells, not copied (see SharedStrings).
    QString sharedString(int index) { return m_shared->strings.at(index); }

    // Walks <is> the same way ReadSharedStrings walks one <si>: <t> pieces are joined under the
    // cell-text ceiling and <rPh> is skipped. Other wrappers only move the depth.
    bool readInline(QString& text)
    {
        text.clear();
        QString piece;
        int depth = 1;
        while (depth > 0) {
            auto t = m_xml.next();
            if (t == QXmlStreamReader::Invalid)
                return failed(m_xml.error());
            if (t == QXmlStreamReader::EndDocument)
                return failed(Damaged(QStringLiteral("%1 ends inside a cell").arg(m_part)));
            if (t == QXmlStreamReader::StartElement) {
                if (m_xml.xml().name() == u"t") {
                    if (!m_xml.readText(piece) || !m_xml.appendText(text, piece))
                        return failed(m_xml.error());
                } else if (m_xml.xml().name() == u"rPh") {
                    if (!m_xml.skip())
                        return failed(m_xml.error());
                } else {
                    ++depth;
                }
            } else if (t == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
        return true;
    }

    zip_t* m_zip;
    QString m_part;
    const XlsxShared* m_shared;
    WorkbookBudget* m_budget;
    // The reader's only position in the part; rewind reopens it from the start.
    PartXml m_xml;
    bool m_inData = false;
    bool m_done = false;
    // Number of the last row returned or dropped, for the order check; 0 before the first row.
    int m_lastRow = 0;
};

// Keeps one archive open for all sheet readers. load() must succeed before openSheet() is used,
// because readers point into m_zip and m_shared.
class XlsxWorkbook : public Workbook {
public:
    bool load(const QString& path, const std::function<bool(int)>& progress, WorkbookError& error)
    {
        // Strings are bound to the budget before any are read.
        m_shared.strings.bind(&budget());
        int code = 0;
        QByteArray native = QFile::encodeName(path);
        // ZIP_CHECKCONS asks libzip for its stricter consistency checks on the archive directory.
        m_zip.reset(zip_open(native.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
        if (!m_zip) {
            zip_error_t e;
            zip_error_init_with_code(&e, code);
            QString why = QString::fromUtf8(zip_error_strerror(&e));
            zip_error_fini(&e);
            // Open and read failures from zip_open count as NotFound; every other code counts as
            // Damaged.
            error = WorkbookError::make(code == ZIP_ER_OPEN || code == ZIP_ER_READ ? Kind::NotFound : Kind::Damaged, why);
            return false;
        }
        QHash<QString, Relationship> rootRels;
        // The package's own relationships name the workbook part. Without one, the usual
        // xl/workbook.xml is tried.
        if (!ReadRelationships(m_zip.get(), QString(), rootRels, progress, error))
            return false;
        QString bookPart = FirstTarget(rootRels, u"officeDocument");
        if (bookPart.isEmpty())
            bookPart = QStringLiteral("xl/workbook.xml");
        QHash<QString, Relationship> rels;
        // The workbook's relationships are read first because readBook needs them to map each
        // sheet's id to its part.
        if (!ReadRelationships(m_zip.get(), bookPart, rels, progress, error))
            return false;
        if (!readBook(bookPart, rels, progress, error))
            return false;
        // One part of each, read once however many relationships name it.
        const QString strings = FirstTarget(rels, u"sharedStrings");
        if (!strings.isEmpty() && !ReadSharedStrings(m_zip.get(), strings, m_shared, progress, error))
            return false;
        const QString styles = FirstTarget(rels, u"styles");
        if (!styles.isEmpty() && !ReadStyles(m_zip.get(), styles, m_shared, progress, error))
            return false;
        return true;
    }

    std::unique_ptr<SheetReader> openSheet(int index, WorkbookError& error) override
    {
        // The index counts worksheets only, in workbook order. Each call gives a new, independent
        // reader positioned before the first row.
        error = WorkbookError();
        if (index < 0 || index >= int(m_parts.size())) {
            error = WorkbookError::make(Kind::BadArgument, QStringLiteral("no worksheet %1").arg(index));
            return nullptr;
        }
        auto reader = std::make_unique<XlsxSheet>(m_zip.get(), m_parts[size_t(index)], &m_shared, &budget());
        if (!reader->start(error))
            return nullptr;
        return reader;
    }

private:
    bool readBook(const QString& part, const QHash<QString, Relationship>& rels, const Progress& progress, WorkbookError& error)
    {
        // The first start element must be <workbook>, and a part with no elements is refused the
        // same way below.
        PartXml xml(m_zip.get(), part, progress);
        if (!xml.open()) {
            error = xml.error() ? xml.error() : WorkbookError::make(Kind::NotWorkbook, QStringLiteral("a zip archive without a workbook"));
            return false;
        }
        bool root = true;
        // tab counts every <sheet>, worksheet or not, because activeTab indexes all tabs;
        // tabOfSheet maps each kept worksheet to its tab.
        int activeTab = 0, tab = 0;
        m_activeSheet = -1;
        std::vector<int> tabOfSheet;
        for (;;) {
            auto t = xml.next();
            if (t == QXmlStreamReader::Invalid) { error = xml.error(); return false; }
            if (t == QXmlStreamReader::EndDocument) break;
            if (t != QXmlStreamReader::StartElement)
                continue;
            auto name = xml.xml().name();
            if (root) {
                if (name != u"workbook") {
                    error = WorkbookError::make(Kind::NotWorkbook, QStringLiteral("a zip archive without a workbook"));
                    return false;
                }
                root = false;
            } else if (name == u"workbookPr") {
                QStringView d = Attr(xml.xml(), u"date1904");
                m_shared.date1904 = d == u"1" || d == u"true";
            } else if (name == u"workbookView") {
                if (!Attr(xml.xml(), u"activeTab").isEmpty())
                    activeTab = Attr(xml.xml(), u"activeTab").toInt();
            } else if (name == u"sheet") {
                QString id;
                // The relationship id is taken from the namespaced 'id' attribute; a plain 'id'
                // without a namespace is passed over.
                for (const QXmlStreamAttribute& a : xml.xml().attributes())
                    if (a.name() == u"id" && !a.namespaceUri().isEmpty())
                        id = a.value().toString();
                // An unknown id gives a default Relationship with an empty type. That sheet is
                // left out, as are sheets whose type is not worksheet, but tab still counts it.
                Relationship rel = rels.value(id);
                if (rel.type == u"worksheet") {
                    if (m_sheetNames.size() >= limits::kListEntries) {
                        error = Damaged(QStringLiteral("%1: too many sheets").arg(part));
                        return false;
                    }
                    m_sheetNames.append(Attr(xml.xml(), u"name").toString());
                    m_parts.push_back(rel.target);
                    tabOfSheet.push_back(tab);
                }
                ++tab;
            }
        }
        if (root) {
            error = WorkbookError::make(Kind::NotWorkbook, QStringLiteral("a zip archive without a workbook"));
            return false;
        }
        // Example: sheets chart, data, data2 with activeTab 2 give worksheets at tabs 1 and 2, so
        // m_activeSheet is 1. An active tab that is not a worksheet leaves -1.
        for (size_t i = 0; i < tabOfSheet.size(); ++i)
            if (tabOfSheet[i] == activeTab)
                m_activeSheet = int(i);
        return true;
    }

    std::unique_ptr<zip_t, ZipDeleter> m_zip;
    std::vector<QString> m_parts;
    XlsxShared m_shared;
};

} // namespace

std::unique_ptr<Workbook> OpenXlsx(const QString& path, WorkbookError& error, const std::function<bool(int)>& progress)
{
    // When load fails at any step, the half-loaded workbook is freed here and null is returned
    // with error set.
    auto book = std::make_unique<XlsxWorkbook>();
    if (!book->load(path, progress, error))
        return nullptr;
    return book;
}

} // namespace mendora
