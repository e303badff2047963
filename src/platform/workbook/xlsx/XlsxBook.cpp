// .xlsx cells, sheets and the workbook: the package's relationships, the workbook part's sheet list,
// the shared strings (kept compactly, see SharedStrings) and the styles that show dates, and each
// sheet's rows read as a stream from its part. Sheets are never held whole.
#include "platform/workbook/xlsx/XlsxXml.h"

#include <QHash>
#include <QSet>
#include <QTimeZone>
#include <functional>

namespace mendora {

namespace xlsx {

namespace {

using Kind = WorkbookError::Kind;

constexpr int kMaxRow = 1048576;
constexpr int kMaxColumn = 16384;

// A cell's t attribute: what its value is. Anything else is a number.
enum class ValueType { Number, Shared, Formula, Inline, Boolean, Error, Date };

ValueType TypeOf(QStringView t)
{
    if (t == u"s") return ValueType::Shared;
    if (t == u"str") return ValueType::Formula;
    if (t == u"inlineStr") return ValueType::Inline;
    if (t == u"b") return ValueType::Boolean;
    if (t == u"e") return ValueType::Error;
    if (t == u"d") return ValueType::Date;
    return ValueType::Number;
}

// Characters the file format cannot carry in XML are written as _xHHHH_.
QString DecodeEscapes(QString s)
{
    if (!s.contains(QLatin1String("_x")))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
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
    while (i < ref.size() && ref[i].isLetter()) {
        char16_t ch = ref[i].toUpper().unicode();
        if (ch < u'A' || ch > u'Z')
            return false;
        c = c * 26 + (ch - u'A' + 1);
        if (c > kMaxColumn)
            return false;
        ++i;
    }
    while (i < ref.size() && ref[i] == u'$') ++i;
    qsizetype digits = i;
    while (i < ref.size() && ref[i].isDigit()) {
        r = r * 10 + (ref[i].unicode() - u'0');
        if (r > kMaxRow)
            return false;
        ++i;
    }
    if (i != ref.size())
        return false;
    column = int(c);
    row = digits < i ? int(r) : 0;
    return true;
}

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
    qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

struct Relationship {
    QString type;    // the last part of the type URI ("worksheet", "sharedStrings", ...)
    QString target;  // the part name inside the archive
    int order = 0;   // its place among the part's relationships
};

using Progress = std::function<bool(int)>;

// The relationships of a part, by id; missing relationships give an empty map. Past the ceiling on
// their number the part is refused before any part they name is read.
bool ReadRelationships(const Archive& archive, const QString& part, QHash<QString, Relationship>& out, const Progress& progress,
                       WorkbookError& error)
{
    QString relsName = JoinPath(FolderOf(part), QStringLiteral("_rels/") + part.mid(part.lastIndexOf(u'/') + 1) + QStringLiteral(".rels"));
    if (part.isEmpty())
        relsName = QStringLiteral("_rels/.rels");
    PartXml xml(archive, relsName, progress);
    if (!xml.open()) {
        error = xml.error();
        return !error;
    }
    for (;;) {
        auto t = xml.next();
        if (t == QXmlStreamReader::Invalid) { error = xml.error(); return false; }
        if (t == QXmlStreamReader::EndDocument) return true;
        if (t == QXmlStreamReader::StartElement && xml.xml().name() == u"Relationship") {
            if (Attr(xml.xml(), u"TargetMode") == u"External")
                continue;
            QString type = Attr(xml.xml(), u"Type").toString();
            Relationship rel{type.mid(type.lastIndexOf(u'/') + 1), JoinPath(FolderOf(part), Attr(xml.xml(), u"Target").toString()),
                             int(out.size())};
            out.insert(Attr(xml.xml(), u"Id").toString(), rel);
            if (out.size() > mendora::limits::kListEntries) {
                error = Damaged(QStringLiteral("%1: too many relationships").arg(relsName));
                return false;
            }
        }
    }
}

// The target of the first relationship of a type (in the file's order); empty when there is none.
QString FirstTarget(const QHash<QString, Relationship>& rels, QStringView type)
{
    const Relationship* first = nullptr;
    for (const Relationship& rel : rels)
        if (rel.type == type && (!first || rel.order < first->order))
            first = &rel;
    return first ? first->target : QString();
}

// The workbook's strings and styles, shared by its sheet readers.
struct XlsxShared {
    SharedStrings strings;
    std::vector<bool> dateStyles;        // per cell format index: shows a date
    bool date1904 = false;

    bool isDateStyle(int s) const { return s >= 0 && size_t(s) < dateStyles.size() && dateStyles[size_t(s)]; }
};

bool ReadSharedStrings(const Archive& archive, const QString& part, XlsxShared& shared, const Progress& progress, WorkbookError& error)
{
    PartXml xml(archive, part, progress);
    if (!xml.open()) {
        error = xml.error();
        return !error;
    }
    QString text, piece;
    for (;;) {
        auto t = xml.next();
        if (t == QXmlStreamReader::Invalid) { error = xml.error(); return false; }
        if (t == QXmlStreamReader::EndDocument) {
            shared.strings.squeeze();
            return true;
        }
        if (t != QXmlStreamReader::StartElement || xml.xml().name() != u"si")
            continue;
        // One string: its <t> pieces, rich-text runs included; phonetic hints left out.
        text.clear();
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
        if (!shared.strings.add(DecodeEscapes(text))) {
            shared.strings.squeeze();
            error = Damaged(QStringLiteral("shared strings larger than a workbook can hold"));
            return false;
        }
    }
}

bool ReadStyles(const Archive& archive, const QString& part, XlsxShared& shared, const Progress& progress, WorkbookError& error)
{
    PartXml xml(archive, part, progress);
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
                customDate.insert(Attr(xml.xml(), u"numFmtId").toInt(), IsDateFormatCode(Attr(xml.xml(), u"formatCode")));
            } else if (name == u"cellXfs") {
                inCellXfs = true;
            } else if (name == u"xf" && inCellXfs) {
                int id = Attr(xml.xml(), u"numFmtId").toInt();
                shared.dateStyles.push_back(customDate.contains(id) ? customDate.value(id) : IsDateFormatId(id));
            }
            if (customDate.size() > mendora::limits::kListEntries || shared.dateStyles.size() > size_t(mendora::limits::kListEntries)) {
                error = Damaged(QStringLiteral("%1: too many formats").arg(part));
                return false;
            }
        } else if (t == QXmlStreamReader::EndElement && xml.xml().name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
}

class XlsxSheet : public SheetReader {
public:
    XlsxSheet(const Archive& archive, const QString& part, const XlsxShared* shared, WorkbookBudget* budget)
        : m_archive(archive), m_part(part), m_shared(shared), m_budget(budget),
          m_xml(archive, part, [this](int) { return keepGoing(); })
    {
        bindRows(kMaxColumn, budget);
    }

    bool start(WorkbookError& error)
    {
        if (!rewind()) {
            error = m_error ? m_error : Damaged(QStringLiteral("%1 is missing").arg(m_part));
            return false;
        }
        return true;
    }

protected:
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

    std::unique_ptr<SheetReader> reopen(WorkbookError& error) const override
    {
        auto other = std::make_unique<XlsxSheet>(m_archive, m_part, m_shared, m_budget);
        if (!other->start(error))
            return nullptr;
        return other;
    }

    bool fetch(SheetRow& out) override
    {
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
                if (number <= m_lastRow)
                    return failed(Damaged(QStringLiteral("%1: row %2 out of order").arg(m_part).arg(number)));
                m_lastRow = number;
                out.reset(number);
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
    bool failed(const WorkbookError& e)
    {
        fail(e);
        return false;
    }

    bool readRow(SheetRow& out)
    {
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
            int c = column + 1, r = 0;
            if (!ref.isEmpty() && (!ParseReference(ref, c, r) || c < 1 || (r != 0 && r != out.number())))
                return failed(Damaged(QStringLiteral("%1: bad cell reference %2").arg(m_part, ref.toString())));
            if (c > kMaxColumn)
                return failed(Damaged(QStringLiteral("%1: column past the last").arg(m_part)));
            column = c;
            const ValueType type = TypeOf(Attr(m_xml.xml(), u"t"));
            int style = Attr(m_xml.xml(), u"s").toInt();
            Cell cell;
            if (!readCell(type, style, cell))
                return false;
            if (!out.set(c, std::move(cell)))
                return failed(OverBudget());
        }
    }

    bool readCell(ValueType type, int style, Cell& cell)
    {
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
            cell = formula ? Cell::emptyFormula() : Cell();
            return true;
        }
        if (type == ValueType::Shared) {
            bool ok = false;
            int index = value.trimmed().toInt(&ok);
            if (!ok || index < 0 || index >= m_shared->strings.count())
                return failed(Damaged(QStringLiteral("%1: no shared string %2").arg(m_part, value.left(20))));
            cell = Cell::text(sharedString(index), formula);
        } else if (type == ValueType::Formula) {
            cell = Cell::text(DecodeEscapes(value), formula);
        } else if (type == ValueType::Inline) {
            cell = Cell::text(DecodeEscapes(inlineText), formula);
        } else if (type == ValueType::Boolean) {
            cell = Cell::boolean(value.trimmed() == u"1" || value.trimmed() == u"true", formula);
        } else if (type == ValueType::Error) {
            cell = Cell::error(value.trimmed(), formula);
        } else if (type == ValueType::Date) {
            QDateTime dt = QDateTime::fromString(value.trimmed(), Qt::ISODate);
            if (!dt.isValid()) {
                QDate d = QDate::fromString(value.trimmed(), Qt::ISODate);
                if (d.isValid())
                    dt = d.startOfDay(QTimeZone::utc());
            }
            if (!dt.isValid())
                return failed(Damaged(QStringLiteral("%1: bad date %2").arg(m_part, value.left(20))));
            dt = QDateTime(dt.date(), dt.time(), QTimeZone::utc());
            cell = Cell::date(DaySerial(dt), formula);
        } else {
            bool ok = false;
            double d = value.trimmed().toDouble(&ok);
            if (!ok)
                return failed(Damaged(QStringLiteral("%1: bad number %2").arg(m_part, value.left(20))));
            if (m_shared->isDateStyle(style) && d >= 0) {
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

    const Archive& m_archive;
    QString m_part;
    const XlsxShared* m_shared;
    WorkbookBudget* m_budget;
    PartXml m_xml;
    bool m_inData = false;
    bool m_done = false;
    int m_lastRow = 0;
};

class XlsxWorkbook : public Workbook {
public:
    bool load(const QString& path, const std::function<bool(int)>& progress, WorkbookError& error)
    {
        m_shared.strings.bind(&budget());
        if (!m_archive.open(path, error))
            return false;
        QHash<QString, Relationship> rootRels;
        if (!ReadRelationships(m_archive, QString(), rootRels, progress, error))
            return false;
        QString bookPart = FirstTarget(rootRels, u"officeDocument");
        if (bookPart.isEmpty())
            bookPart = QStringLiteral("xl/workbook.xml");
        QHash<QString, Relationship> rels;
        if (!ReadRelationships(m_archive, bookPart, rels, progress, error))
            return false;
        if (!readBook(bookPart, rels, progress, error))
            return false;
        // One part of each, read once however many relationships name it.
        const QString strings = FirstTarget(rels, u"sharedStrings");
        if (!strings.isEmpty() && !ReadSharedStrings(m_archive, strings, m_shared, progress, error))
            return false;
        const QString styles = FirstTarget(rels, u"styles");
        if (!styles.isEmpty() && !ReadStyles(m_archive, styles, m_shared, progress, error))
            return false;
        return true;
    }

    std::unique_ptr<SheetReader> openSheet(int index, WorkbookError& error) override
    {
        error = WorkbookError();
        if (index < 0 || index >= int(m_parts.size())) {
            error = WorkbookError::make(Kind::BadArgument, QStringLiteral("no worksheet %1").arg(index));
            return nullptr;
        }
        auto reader = std::make_unique<XlsxSheet>(m_archive, m_parts[size_t(index)], &m_shared, &budget());
        if (!reader->start(error))
            return nullptr;
        return reader;
    }

private:
    bool readBook(const QString& part, const QHash<QString, Relationship>& rels, const Progress& progress, WorkbookError& error)
    {
        PartXml xml(m_archive, part, progress);
        if (!xml.open()) {
            error = xml.error() ? xml.error() : WorkbookError::make(Kind::NotWorkbook, QStringLiteral("a zip archive without a workbook"));
            return false;
        }
        bool root = true;
        int activeTab = 0, tab = 0;
        m_activeSheet = -1;
        std::vector<int> tabOfSheet;
        QSet<qint64> sheetEntries;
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
                for (const QXmlStreamAttribute& a : xml.xml().attributes())
                    if (a.name() == u"id" && !a.namespaceUri().isEmpty())
                        id = a.value().toString();
                Relationship rel = rels.value(id);
                if (rel.type == u"worksheet") {
                    if (m_sheetNames.size() >= mendora::limits::kListEntries) {
                        error = Damaged(QStringLiteral("%1: too many sheets").arg(part));
                        return false;
                    }
                    // Each sheet has a part of its own: sheets sharing one would have its bytes
                    // read once for each of them.
                    const qint64 entry = m_archive.locate(rel.target);
                    if (entry >= 0 && sheetEntries.contains(entry)) {
                        error = Damaged(QStringLiteral("%1: two sheets name one part, %2").arg(part, rel.target));
                        return false;
                    }
                    sheetEntries.insert(entry);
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
        for (size_t i = 0; i < tabOfSheet.size(); ++i)
            if (tabOfSheet[i] == activeTab)
                m_activeSheet = int(i);
        return true;
    }

    Archive m_archive;
    std::vector<QString> m_parts;
    XlsxShared m_shared;
};

} // namespace

} // namespace xlsx

std::unique_ptr<Workbook> OpenXlsx(const QString& path, WorkbookError& error, const std::function<bool(int)>& progress)
{
    auto book = std::make_unique<xlsx::XlsxWorkbook>();
    if (!book->load(path, progress, error))
        return nullptr;
    return book;
}

} // namespace mendora
