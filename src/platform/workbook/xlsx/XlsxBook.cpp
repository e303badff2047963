// .xlsx cells, sheets and the workbook: the package's relationships, the workbook part's sheet list,
// the shared strings (kept compactly, see SharedStrings) and the styles that show dates, and each
// sheet's rows read as a stream from its part. Sheets are never held whole.
#include "platform/workbook/WorkbookFile.h"
#include "platform/Dates.h"
#include "platform/workbook/xlsx/XlsxXml.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

namespace mendora {

namespace xlsx {

namespace {

using Kind = WorkbookError::Kind;

constexpr int kMaxRow = 1048576;
constexpr int kMaxColumn = 16384;

// A cell's t attribute: what its value is (none, or "n": a number). Anything else is no type a
// cell has.
enum class ValueType { Number, Shared, Formula, Inline, Boolean, Error, Date, Unknown };

// The type of the attribute `t`.
ValueType TypeOf(const char* t)
{
    if (!t) return ValueType::Number;
    if (Is(t, "s")) return ValueType::Shared;
    if (Is(t, "str")) return ValueType::Formula;
    if (Is(t, "inlineStr")) return ValueType::Inline;
    if (Is(t, "b")) return ValueType::Boolean;
    if (Is(t, "e")) return ValueType::Error;
    if (Is(t, "d")) return ValueType::Date;
    if (Is(t, "n"))
        return ValueType::Number;
    return ValueType::Unknown;
}

// The bytes without the white space XML allows around them.
std::string_view Trimmed(std::string_view v)
{
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!v.empty() && space(v.front()))
        v.remove_prefix(1);
    while (!v.empty() && space(v.back()))
        v.remove_suffix(1);
    return v;
}

// The UTF-8 bytes of a white space character outside ASCII at the start of `v` (U+0085, U+00A0,
// U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000); 0 when it starts with none.
size_t WideSpaceAt(std::string_view v)
{
    const auto b = [&](size_t i) { return i < v.size() ? static_cast<unsigned char>(v[i]) : 0u; };
    switch (b(0)) {
    case 0xC2: return b(1) == 0x85 || b(1) == 0xA0 ? 2 : 0;
    case 0xE1: return b(1) == 0x9A && b(2) == 0x80 ? 3 : 0;
    case 0xE2:
        if (b(1) == 0x80)
            return b(2) <= 0x8A || b(2) == 0xA8 || b(2) == 0xA9 || b(2) == 0xAF ? 3 : 0;
        return b(1) == 0x81 && b(2) == 0x9F ? 3 : 0;
    case 0xE3: return b(1) == 0x80 && b(2) == 0x80 ? 3 : 0;
    default: return 0;
    }
}

// The bytes of a value without any white space around them, in ASCII or not (a writer may put a
// no-break space before a number).
std::string_view TrimmedWide(std::string_view v)
{
    v = Trimmed(v);
    if (v.empty() || (static_cast<unsigned char>(v.front()) < 0x80 && static_cast<unsigned char>(v.back()) < 0x80))
        return v;
    for (;;) {
        if (const size_t n = WideSpaceAt(v)) {
            v = Trimmed(v.substr(n));
            if (v.empty())
                return v;
            continue;
        }
        // A character ends with its last byte: look back from the end for one of two or three.
        const size_t back = static_cast<unsigned char>(v.back()) < 0x80 ? 0
                            : v.size() >= 3 && WideSpaceAt(v.substr(v.size() - 3)) == 3 ? 3
                            : v.size() >= 2 && WideSpaceAt(v.substr(v.size() - 2)) == 2 ? 2
                                                                                    : 0;
        if (back == 0)
            return v;
        v.remove_suffix(back);
        v = Trimmed(v);
        if (v.empty())
            return v;
    }
}

std::string_view View(const QByteArray& bytes) { return std::string_view(bytes.constData(), size_t(bytes.size())); }

// Whether a decimal number out of a double's range is past its largest (not nearer 0 than its
// smallest): the power of ten of its first significant digit is positive.
bool PastLargest(std::string_view v)
{
    const auto digit = [&](size_t i) { return i < v.size() && v[i] >= '0' && v[i] <= '9'; };
    size_t i = v.empty() || (v[0] != '-' && v[0] != '+') ? 0 : 1;
    qint64 wholeDigits = 0;   // from the first significant one
    for (; digit(i); ++i)
        wholeDigits += wholeDigits > 0 || v[i] != '0' ? 1 : 0;
    qint64 power = wholeDigits - 1;   // of the first significant digit
    bool significant = wholeDigits > 0;
    if (i < v.size() && v[i] == '.') {
        for (qint64 place = -1; digit(++i); --place) {
            if (!significant && v[i] != '0') {
                significant = true;
                power = place;
            }
        }
    }
    qint64 exponent = 0;
    if (i < v.size() && (v[i] == 'e' || v[i] == 'E')) {
        const bool negative = i + 1 < v.size() && v[i + 1] == '-';
        i += i + 1 < v.size() && (v[i + 1] == '-' || v[i + 1] == '+') ? 2 : 1;
        for (; digit(i); ++i)
            exponent = std::min<qint64>(exponent * 10 + (v[i] - '0'), qint64(1) << 40);
        exponent = negative ? -exponent : exponent;
    }
    return significant && power + exponent > 0;
}

// A number past the largest double that a writer printed from the largest double, rounding up in
// its last digit ("1.797693134862316e+308"): the largest double, with its sign. It is one when the
// number less half a unit of its last digit is no longer past it; "1e309" is not.
bool RoundedLargest(std::string_view v, double& out)
{
    const bool negative = v.front() == '-';
    const size_t mantissaEnd = std::min(v.find_first_of("eE"), v.size());
    std::string less(v.substr(0, mantissaEnd));
    if (!less.empty() && less.back() == '.')
        less.pop_back();
    const size_t last = less.find_last_of("0123456789");
    if (last == std::string::npos)
        return false;
    const bool point = less.find('.') != std::string::npos;
    less.insert(last + 1, point ? "5" : ".5");
    for (size_t i = last + 1; i-- > 0;) {
        if (less[i] == '.')
            continue;
        if (less[i] < '0' || less[i] > '9')
            return false;
        if (less[i] > '0') {
            --less[i];
            break;
        }
        less[i] = '9';
    }
    less.append(v.substr(mantissaEnd));
    double below = 0;
    const auto [end, error] = std::from_chars(less.data(), less.data() + less.size(), below);
    if (error != std::errc() || end != less.data() + less.size())
        return false;
    out = negative ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    return true;
}

// A number written in the file's way ("-12.5", "1E-3", "+7"; a whole number for an int), with no
// white space around it; false for anything else.
template <class Number>
bool ParseBare(std::string_view v, Number& out)
{
    if (v.size() > 1 && v[0] == '+' && v[1] != '-')
        v.remove_prefix(1);
    if (v.empty())
        return false;
    const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), out);
    if (end != v.data() + v.size())
        return false;
    if constexpr (std::is_floating_point_v<Number>) {
        if (error == std::errc::result_out_of_range)
            return RoundedLargest(v, out);
    }
    return error == std::errc();
}

// ParseBare, white space around the number allowed.
template <class Number>
bool ParseNumber(std::string_view v, Number& out)
{
    return ParseBare(Trimmed(v), out);
}

// An attribute's whole number; 0 when it has none or it is not a number.
int IntOr0(const char* value)
{
    if (!value)
        return 0;
    // A few digits, as nearly every one is, read at once.
    int n = 0;
    const char* p = value;
    for (; *p >= '0' && *p <= '9' && p - value < 9; ++p)
        n = n * 10 + (*p - '0');
    if (*p == '\0' && p != value)
        return n;
    n = 0;
    return ParseNumber(value, n) ? n : 0;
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

// A text from the file: its UTF-8 decoded, its escapes too.
QString TextOf(const QByteArray& utf8)
{
    QString text = QString::fromUtf8(utf8);
    return utf8.contains("_x") ? DecodeEscapes(std::move(text)) : text;
}

WorkbookError TooLong(const QString& part)
{
    return Damaged(QStringLiteral("%1 holds a text longer than a cell can hold").arg(part));
}

// "AB12" (an attribute's value, to its end) -> column 28, row 12. Either part may be missing; false
// when malformed.
bool ParseReference(const char* ref, int& column, int& row)
{
    const char* p = ref;
    qint64 c = 0, r = 0;
    while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
        c = c * 26 + ((*p & ~0x20) - 'A' + 1);
        if (c > kMaxColumn)
            return false;
        ++p;
    }
    // A letter outside A-Z (any other alphabet) makes the reference malformed.
    if (static_cast<unsigned char>(*p) >= 0x80)
        return false;
    while (*p == '$')
        ++p;
    const char* digits = p;
    while (*p >= '0' && *p <= '9') {
        r = r * 10 + (*p - '0');
        if (r > kMaxRow)
            return false;
        ++p;
    }
    if (*p != '\0')
        return false;
    column = int(c);
    row = digits < p ? int(r) : 0;
    return true;
}

QString JoinPath(const QString& base, const QString& target)
{
    // An absolute target starts from the package's root; ".." and "." are resolved either way.
    QStringList parts = base.isEmpty() || target.startsWith(u'/') ? QStringList() : base.split(u'/');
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

// What the parts read at opening share: the archive, and the budget and meter they count against.
// `reading` is the part being read, for the share the progress call is given.
struct Opening {
    const Archive& archive;
    WorkbookBudget* budget;
    WorkMeter* meter;
    const PartXml* reading = nullptr;

    int permille() const { return reading ? reading->permilleRead() : -1; }
};

// Reads a part whole through `handler`, which fails it through its `xml`. False with `error` set on
// failure; true when it is read, or missing (`opened` then false).
template <class Handler>
bool ReadWith(Opening& opening, const QString& part, Handler& handler, WorkbookError& error, bool* opened = nullptr)
{
    PartXml xml(opening.archive, part, handler, opening.budget, opening.meter);
    handler.xml = &xml;
    opening.reading = &xml;
    const bool open = xml.open();
    const bool read = open && xml.readAll();
    opening.reading = nullptr;
    if (opened)
        *opened = open;
    error = xml.error();
    return read || (!open && !error);
}

// The relationships of a part by id, and what they hold, counted against the workbook's budget.
struct Relationships {
    explicit Relationships(WorkbookBudget* budget) : held(budget) {}
    QHash<QString, Relationship> byId;
    BudgetShare held;

    static qint64 heldBy(const QString& id, const Relationship& rel)
    {
        return HeldBytes(id) + HeldBytes(rel.type) + HeldBytes(rel.target) + HashEntryBytes<QString, Relationship>();
    }
};

// The relationships of a part, by id. Past the ceiling on their number, or the budget, the part is
// refused before any part they name is read.
class RelationshipsPart : public XmlHandler {
public:
    RelationshipsPart(const QString& part, const QString& name, Relationships& out)
        : m_folder(FolderOf(part)), m_name(name), m_out(out) {}
    PartXml* xml = nullptr;

    // What a relationship costs beyond its bytes: its texts made and its target's path joined,
    // kept by id.
    static constexpr qint64 kRelationshipUnits = 2048;

    Go start(const char* name, const char** attributes) override
    {
        if (!Is(name, "Relationship"))
            return Go::Enter;
        if (!xml->charge(kRelationshipUnits))
            return Go::Skip;
        const char *mode = nullptr, *type = nullptr, *target = nullptr, *id = nullptr;
        for (const char** a = attributes; *a; a += 2) {
            const char* local = LocalName(*a);
            if (Is(local, "TargetMode")) mode = a[1];
            else if (Is(local, "Type")) type = a[1];
            else if (Is(local, "Target")) target = a[1];
            else if (Is(local, "Id")) id = a[1];
        }
        if (mode && Is(mode, "External"))
            return Go::Skip;
        const QString typeUri = QString::fromUtf8(type ? type : "");
        Relationship rel{typeUri.mid(typeUri.lastIndexOf(u'/') + 1), JoinPath(m_folder, QString::fromUtf8(target ? target : "")),
                         int(m_out.byId.size())};
        const QString key = QString::fromUtf8(id ? id : "");
        // A relationship named again by its id replaces the one before.
        auto it = m_out.byId.constFind(key);
        if (it != m_out.byId.cend())
            m_out.held.remove(Relationships::heldBy(it.key(), it.value()));
        if (!m_out.held.add(Relationships::heldBy(key, rel))) {
            xml->fail(OverBudget());
            return Go::Skip;
        }
        m_out.byId.insert(key, rel);
        if (m_out.byId.size() > mendora::limits::kListEntries)
            xml->fail(Damaged(QStringLiteral("%1: too many relationships").arg(m_name)));
        return Go::Skip;
    }
    void end(const char*) override {}
    void text(const char*, int) override {}

private:
    QString m_folder;
    QString m_name;
    Relationships& m_out;
};

// The relationships part of `part` (the package's own for an empty one).
QString RelationshipsOf(const QString& part)
{
    if (part.isEmpty())
        return QStringLiteral("_rels/.rels");
    return JoinPath(FolderOf(part), QStringLiteral("_rels/") + part.mid(part.lastIndexOf(u'/') + 1) + QStringLiteral(".rels"));
}

bool ReadRelationships(Opening& opening, const QString& part, Relationships& out, WorkbookError& error, bool* opened = nullptr)
{
    const QString relsName = RelationshipsOf(part);
    RelationshipsPart handler(part, relsName, out);
    return ReadWith(opening, relsName, handler, error, opened);
}

// The refusal of a workbook without a part it names: which part, and what it holds.
WorkbookError MissingPart(const QString& part, const QString& holds)
{
    return WorkbookError::make(Kind::Damaged, QStringLiteral("%1 is missing").arg(part),
                               QStringLiteral("the part %1, which holds %2, is missing from the file").arg(part, holds));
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
    std::vector<NumberFormat> styles;      // per cell format index: what it shows of a number
    bool date1904 = false;
    BudgetShare lists;                   // what the lists of sheets and of formats hold

    const NumberFormat& shownByStyle(int s) const
    {
        static const NumberFormat number;
        return s >= 0 && size_t(s) < styles.size() ? styles[size_t(s)] : number;
    }
};

// The shared strings: each <si>'s <t> pieces, rich-text runs included; phonetic hints left out.
class SharedStringsPart : public XmlHandler {
public:
    explicit SharedStringsPart(XlsxShared& shared) : m_shared(shared) {}
    PartXml* xml = nullptr;

    Go start(const char* name, const char**) override
    {
        if (!m_inString) {
            if (Is(name, "si")) {
                m_inString = true;
                m_text.resize(0);   // its block kept for the next
            }
            return Go::Enter;
        }
        if (m_textDepth > 0) {
            ++m_textDepth;
            return Go::Enter;
        }
        if (Is(name, "t")) {
            m_textDepth = 1;
            return Go::Enter;
        }
        if (Is(name, "rPh") || Is(name, "phoneticPr"))
            return Go::Skip;
        return Go::Enter;
    }
    void end(const char* name) override
    {
        if (m_textDepth > 0) {
            --m_textDepth;
            return;
        }
        if (!m_inString || !Is(name, "si"))
            return;
        m_inString = false;
        bool added = false;
        if (m_text.size() > mendora::limits::kCellText || m_text.contains("_x")) {
            const QString text = TextOf(m_text);
            if (text.size() > mendora::limits::kCellText) {
                xml->fail(TooLong(xml->name()));
                return;
            }
            added = m_shared.strings.add(text);
        } else {
            added = m_shared.strings.addUtf8(m_text);   // no more characters than bytes
        }
        if (!added)
            xml->fail(StringsTooLarge());
    }
    void text(const char* characters, int length) override
    {
        if (m_textDepth > 0)
            xml->appendText(m_text, characters, length);
    }

private:
    XlsxShared& m_shared;
    bool m_inString = false;
    int m_textDepth = 0;   // inside a <t>: its depth
    QByteArray m_text;
};

// The styles: which cell formats show a date.
class StylesPart : public XmlHandler {
public:
    StylesPart(XlsxShared& shared, const QString& part, WorkbookBudget* budget) : m_shared(shared), m_part(part), m_held(budget) {}
    PartXml* xml = nullptr;

    Go start(const char* name, const char** attributes) override
    {
        if (Is(name, "numFmt")) {
            const char* code = Attr(attributes, "formatCode");
            // A format id given again replaces the one before.
            NumberFormat format = FormatByCode(QString::fromUtf8(code ? code : ""));
            const int id = IntOr0(Attr(attributes, "numFmtId"));
            if (auto it = m_custom.constFind(id); it != m_custom.cend())
                m_held.remove(HashEntryBytes<int, NumberFormat>() + it.value().heldBeyond());
            if (!m_held.add(HashEntryBytes<int, NumberFormat>() + format.heldBeyond())) {
                xml->fail(OverBudget());
                return Go::Skip;
            }
            m_custom.insert(id, std::move(format));
        } else if (Is(name, "cellXfs")) {
            m_inCellXfs = true;
        } else if (Is(name, "xf") && m_inCellXfs) {
            const int id = IntOr0(Attr(attributes, "numFmtId"));
            auto it = m_custom.constFind(id);
            if (!m_shared.lists.add(ListItemBytes<NumberFormat>())) {
                xml->fail(OverBudget());
                return Go::Skip;
            }
            m_shared.styles.push_back(it != m_custom.cend() ? it.value() : FormatById(id));
        }
        if (m_custom.size() > mendora::limits::kListEntries || m_shared.styles.size() > size_t(mendora::limits::kListEntries))
            xml->fail(Damaged(QStringLiteral("%1: too many formats").arg(m_part)));
        return Go::Enter;
    }
    void end(const char* name) override
    {
        if (Is(name, "cellXfs"))
            m_inCellXfs = false;
    }
    void text(const char*, int) override {}

private:
    XlsxShared& m_shared;
    QString m_part;
    QHash<int, NumberFormat> m_custom;
    BudgetShare m_held;   // what m_custom holds
    bool m_inCellXfs = false;
};

// The workbook part: its worksheets in order, the active tab and the date system.
class BookPart : public XmlHandler {
public:
    // What the lists of sheets hold counts in `held`.
    BookPart(const Opening& opening, const QString& part, const QHash<QString, Relationship>& rels, BudgetShare& held)
        : m_archive(opening.archive), m_budget(opening.budget), m_meter(opening.meter), m_part(part), m_rels(rels),
          m_held(held) {}
    PartXml* xml = nullptr;
    bool root = true;
    bool date1904 = false;
    int activeTab = 0;
    QStringList names;
    std::vector<QString> parts;
    std::vector<int> tabs;
    QList<Workbook::SkippedSheet> skipped;   // the sheets that are no worksheets
    std::vector<int> skippedTabs;            // and their tabs
    QString unplaced;              // the first sheet whose relationship is missing
    QString missing, missingPart;  // the first worksheet whose part is missing, and that part

    Go start(const char* name, const char** attributes) override
    {
        if (root) {
            root = false;
            if (!Is(name, "workbook"))
                xml->fail(WorkbookError::make(Kind::NotWorkbook, QStringLiteral("a zip archive without a workbook")));
            return Go::Enter;
        }
        if (Is(name, "workbookPr")) {
            const char* d = Attr(attributes, "date1904");
            date1904 = d && (Is(d, "1") || Is(d, "true"));
        } else if (Is(name, "workbookView")) {
            if (const char* tab = Attr(attributes, "activeTab"))
                activeTab = IntOr0(tab);
        } else if (Is(name, "sheet")) {
            sheet(attributes);
            return Go::Skip;
        }
        return Go::Enter;
    }
    void end(const char*) override {}
    void text(const char*, int) override {}

private:
    void sheet(const char** attributes)
    {
        const char *sheetName = "", *id = "";
        for (const char** a = attributes; *a; a += 2) {
            const char* local = LocalName(*a);
            if (Is(local, "name"))
                sheetName = a[1];
            else if (Is(local, "id") && local != *a)   // r:id, the relationship; a bare id is another thing
                id = a[1];
        }
        const int tab = m_tab++;
        const auto found = m_rels.constFind(QString::fromUtf8(id));
        if (found == m_rels.cend()) {
            // No part named for it: nothing tells what the sheet is, or where.
            if (unplaced.isEmpty())
                unplaced = QString::fromUtf8(sheetName);
            return;
        }
        const Relationship& rel = found.value();
        if (names.size() + skipped.size() >= mendora::limits::kListEntries) {
            xml->fail(Damaged(QStringLiteral("%1: too many sheets").arg(m_part)));
            return;
        }
        // A sheet is what its own part says it is, whatever its relationship calls it: a
        // worksheet's part is read as a worksheet; a chart, a dialog or macro sheet is passed over
        // and named among the sheets skipped (by its relationship when its part cannot tell).
        if (rel.type != u"worksheet") {
            const std::optional<SheetKind> kind = kindOfPart(rel);
            if (xml->failed())
                return;
            if (kind) {
                const QString name = QString::fromUtf8(sheetName);
                const QString kindText = SheetKindText(*kind);
                if (!m_held.add(HeldBytes(name) + HeldBytes(kindText) + ListItemBytes<Workbook::SkippedSheet>() + ListItemBytes<int>())) {
                    xml->fail(OverBudget());
                    return;
                }
                skipped.append({name, kindText});
                skippedTabs.push_back(tab);
                return;
            }
        }
        // Each sheet has a part of its own: sheets sharing one would have its bytes read once for
        // each of them.
        const qint64 entry = m_archive.locate(rel.target);
        if (entry < 0 && missing.isEmpty()) {
            missing = QString::fromUtf8(sheetName);
            missingPart = rel.target;
        }
        if (entry >= 0 && m_entries.contains(entry)) {
            xml->fail(Damaged(QStringLiteral("%1: two sheets name one part, %2").arg(m_part, rel.target)));
            return;
        }
        const QString name = QString::fromUtf8(sheetName);
        if (!m_held.add(HeldBytes(name) + HeldBytes(rel.target) + 2 * ListItemBytes<QString>() + ListItemBytes<int>()
                        + HashEntryBytes<qint64, bool>())) {
            xml->fail(OverBudget());
            return;
        }
        m_entries.insert(entry);
        names.append(name);
        parts.push_back(rel.target);
        tabs.push_back(tab);
    }

    // What the sheet of a relationship other than a worksheet's is: nullopt for a worksheet, by
    // the root element of its part; by the relationship's type where the part is missing or
    // cannot tell. A part is looked at once, however many sheets name it.
    std::optional<SheetKind> kindOfPart(const Relationship& rel)
    {
        const qint64 entry = m_archive.locate(rel.target);
        Root root = Root::Unknown;
        if (entry >= 0) {
            const auto known = m_roots.constFind(entry);
            if (known != m_roots.cend()) {
                root = known.value();
            } else {
                RootElement handler;
                PartXml part(m_archive, rel.target, handler, m_budget, m_meter);
                handler.xml = &part;
                if (part.open())
                    part.run();
                // The part's own damage leaves it told by its relationship, as nothing more of it
                // is read; a read that failed, a cancel or a refusal of the work ends the opening.
                if (m_meter && m_meter->error()) {
                    xml->fail(m_meter->error());
                    return std::nullopt;
                }
                root = handler.root;
                m_roots.insert(entry, root);
            }
        }
        switch (root) {
        case Root::Worksheet: return std::nullopt;
        case Root::Chart: return SheetKind::Chart;
        case Root::Dialog: return SheetKind::DialogSheet;
        case Root::Macro: return SheetKind::MacroSheet;
        case Root::Unknown: break;
        }
        if (rel.type == u"chartsheet")
            return SheetKind::Chart;
        if (rel.type == u"dialogsheet")
            return SheetKind::DialogSheet;
        if (rel.type == u"xlMacrosheet" || rel.type == u"xlIntlMacrosheet")
            return SheetKind::MacroSheet;
        return SheetKind::Other;
    }

    // A sheet part's root element; the reading stops there.
    enum class Root : quint8 { Unknown, Worksheet, Chart, Dialog, Macro };
    struct RootElement : XmlHandler {
        PartXml* xml = nullptr;
        Root root = Root::Unknown;
        Go start(const char* element, const char**) override
        {
            root = Is(element, "worksheet")     ? Root::Worksheet
                   : Is(element, "chartsheet")  ? Root::Chart
                   : Is(element, "dialogsheet") ? Root::Dialog
                   : Is(element, "macrosheet")  ? Root::Macro
                                                : Root::Unknown;
            xml->pause();
            return Go::Skip;
        }
        void end(const char*) override {}
        void text(const char*, int) override {}
    };

    const Archive& m_archive;
    WorkbookBudget* m_budget;
    WorkMeter* m_meter;
    QString m_part;
    const QHash<QString, Relationship>& m_rels;
    BudgetShare& m_held;
    QSet<qint64> m_entries;
    QHash<qint64, Root> m_roots;   // a part looked at -> its root element
    int m_tab = 0;
};

class XlsxSheet : public SheetReader, private XmlHandler {
public:
    XlsxSheet(const Archive& archive, const QString& part, const XlsxShared* shared, WorkbookBudget* budget, WorkMeter* meter)
        : m_archive(archive), m_part(part), m_shared(shared), m_budget(budget), m_meter(meter),
          m_xml(archive, part, *this, budget, meter)
    {
        bindRows(kMaxColumn, budget);
        bindMeter(meter);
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
        m_in = In::Outside;
        m_done = false;
        m_lastRow = 0;
        m_out = nullptr;
        if (!m_xml.open()) {
            fail(m_xml.error() ? m_xml.error() : Damaged(QStringLiteral("%1 is missing").arg(m_part)));
            return false;
        }
        return true;
    }

    int permilleRead() const override { return m_xml.permilleRead(); }

    bool finishSheet() override { return ended(m_xml.finish()); }
    qint64 placeRead() const override { return m_xml.bytesRead(); }
    bool finishSheetFrom(qint64 place) override { return ended(m_xml.finishFrom(place)); }

    std::unique_ptr<SheetReader> reopen(WorkbookError& error) const override
    {
        auto other = std::make_unique<XlsxSheet>(m_archive, m_part, m_shared, m_budget, m_meter);
        if (!other->start(error))
            return nullptr;
        return other;
    }

    bool fetch(SheetRow& out) override
    {
        if (m_done)
            return false;
        m_out = &out;
        m_rowReady = false;
        for (;;) {
            const PartXml::Step step = m_xml.run();
            if (step == PartXml::Step::Failed) {
                m_done = true;
                fail(placed(m_xml.error()));
                return false;
            }
            if (m_rowReady)
                return true;
            if (step == PartXml::Step::Ended || m_in == In::Done) {
                // Nothing after the sheet data is taken, but the part is read to its end: its
                // bytes are checked against its checksum only there.
                finishSheet();
                return false;
            }
        }
    }

private:
    // Where the reading is: outside the sheet data, in it between rows, in a row between cells, in
    // a cell, in its value, in its inline string, in a text of the inline string, past the data.
    enum class In { Outside, Data, Row, Cell, Value, Inline, InlineText, Done };

    Go start(const char* name, const char** attributes) override
    {
        switch (m_in) {
        case In::Outside:
            if (Is(name, "sheetData"))
                m_in = In::Data;
            return Go::Enter;
        case In::Data:
            if (!Is(name, "row"))
                return Go::Skip;
            startRow(attributes);
            return Go::Enter;
        case In::Row:
            if (!Is(name, "c"))
                return Go::Skip;
            startCell(attributes);
            return Go::Enter;
        case In::Cell:
            if (Is(name, "v")) {
                m_in = In::Value;
                m_value.resize(0);   // its block kept for the next
                m_hasValue = true;
                m_nested = 0;
                return Go::Enter;
            }
            if (Is(name, "f")) {
                m_formula = true;
                return Go::Skip;
            }
            if (Is(name, "is")) {
                m_in = In::Inline;
                m_inline.resize(0);
                m_hasInline = true;
                m_nested = 0;
                return Go::Enter;
            }
            return Go::Skip;
        case In::Inline:
            if (Is(name, "t")) {
                m_in = In::InlineText;
                m_textNested = 0;
                return Go::Enter;
            }
            if (Is(name, "rPh"))
                return Go::Skip;
            ++m_nested;
            return Go::Enter;
        case In::Value:
            ++m_nested;
            return Go::Enter;
        case In::InlineText:
            ++m_textNested;
            return Go::Enter;
        case In::Done:
            return Go::Skip;
        }
        return Go::Skip;
    }

    bool ended(bool finished)
    {
        m_done = true;
        if (!finished)
            fail(m_xml.error());
        return finished;
    }

    // A failure found by the parser, with the row it was in, or the row it came after; one of
    // the part's bytes (its packing, its checksum) has no place closer than the part.
    WorkbookError placed(const WorkbookError& error) const
    {
        if (m_xml.bytesFailed())
            return error;
        switch (m_in) {
        case In::Row:
        case In::Cell:
        case In::Value:
        case In::Inline:
        case In::InlineText:
            return DamagedAt(error, QStringLiteral("at row %1").arg(m_out->number()));
        case In::Data:
            return m_lastRow > 0 ? DamagedAt(error, QStringLiteral("after row %1").arg(m_lastRow)) : error;
        case In::Outside:
        case In::Done:
            break;
        }
        return error;
    }

    void end(const char*) override
    {
        switch (m_in) {
        case In::Outside:
        case In::Done:
            break;
        case In::Data:
            // The end of the sheet data: nothing after it is parsed.
            m_in = In::Done;
            m_xml.pause();
            break;
        case In::Row:
            m_in = In::Data;
            if (m_out->size() > 0) {
                m_rowReady = true;
                m_xml.pause();
            }
            break;
        case In::Cell:
            m_in = In::Row;
            endCell();
            break;
        case In::Value:
        case In::Inline:
            if (m_nested > 0)
                --m_nested;
            else
                m_in = In::Cell;
            break;
        case In::InlineText:
            if (m_textNested > 0)
                --m_textNested;
            else
                m_in = In::Inline;
            break;
        }
    }

    void text(const char* characters, int length) override
    {
        if (m_in == In::Value)
            m_xml.appendText(m_value, characters, length);
        else if (m_in == In::InlineText)
            m_xml.appendText(m_inline, characters, length);
    }

    void startRow(const char** attributes)
    {
        int number = m_lastRow + 1;
        if (const char* r = Attr(attributes, "r")) {
            if (!ParseNumber(r, number) || number < 1 || number > kMaxRow) {
                m_xml.fail(Damaged(QStringLiteral("%1: bad row number %2").arg(m_part, QString::fromUtf8(r).left(20))));
                return;
            }
        } else if (number > kMaxRow) {
            m_xml.fail(Damaged(QStringLiteral("%1: a row past the last row of a sheet").arg(m_part)));
            return;
        }
        if (number <= m_lastRow) {
            m_xml.fail(Damaged(QStringLiteral("%1: row %2 out of order").arg(m_part).arg(number)));
            return;
        }
        m_lastRow = number;
        m_out->reset(number);
        m_in = In::Row;
        m_column = 0;
        m_cells = 0;
    }

    void startCell(const char** attributes)
    {
        // A row has a cell per column at most: more means columns named again and again.
        if (++m_cells > kMaxColumn) {
            m_xml.fail(Damaged(QStringLiteral("%1: a row holds more cells than a row has columns").arg(m_part)));
            return;
        }
        const char *ref = nullptr, *type = nullptr, *style = nullptr;
        for (const char** a = attributes; *a; a += 2) {
            const char* local = LocalName(*a);
            if (local[1] == '\0') {
                if (local[0] == 'r') ref = a[1];
                else if (local[0] == 't') type = a[1];
                else if (local[0] == 's') style = a[1];
            }
        }
        int c = m_column + 1, r = 0;
        if (ref && *ref && (!ParseReference(ref, c, r) || c < 1 || (r != 0 && r != m_out->number()))) {
            m_xml.fail(Damaged(QStringLiteral("%1: bad cell reference %2").arg(m_part, QString::fromUtf8(ref).left(20))));
            return;
        }
        if (c > kMaxColumn) {
            m_xml.fail(Damaged(QStringLiteral("%1: column past the last").arg(m_part)));
            return;
        }
        m_column = c;
        m_type = TypeOf(type);
        m_style = IntOr0(style);
        // A cell format the workbook's styles do not hold (or that it has none of): the cell's
        // numbers cannot be told from dates. Format 0 is the default every workbook has.
        if (m_style != 0 && (m_style < 0 || size_t(m_style) >= m_shared->styles.size())) {
            m_xml.fail(Damaged(QStringLiteral("%1: cell format %2 in column %3, where the workbook's styles hold %4")
                                   .arg(m_part).arg(m_style).arg(c).arg(m_shared->styles.size())));
            return;
        }
        m_formula = false;
        m_hasValue = false;
        m_hasInline = false;
        m_in = In::Cell;
    }

    void endCell()
    {
        Cell cell;
        if (!makeCell(cell))
            return;
        if (!m_out->set(m_column, std::move(cell)))
            m_xml.fail(OverBudget());
    }

    bool makeCell(Cell& cell)
    {
        // A value element with nothing in it is no value (a formula stored without its result),
        // whatever the cell's type; but a text formula's empty result is the empty text. An inline
        // text is the cell's only when no value element holds anything beside it (the spreadsheet
        // leaves the cell blank).
        const std::string_view value = m_hasValue ? TrimmedWide(View(m_value)) : std::string_view();
        if (value.empty() || m_type == ValueType::Inline) {
            const bool inlineText = m_type == ValueType::Inline && m_hasInline && value.empty();
            if (!inlineText && !(m_type == ValueType::Formula && m_hasValue)) {
                cell = m_formula ? Cell::emptyFormula() : Cell();
                return true;
            }
        }
        switch (m_type) {
        case ValueType::Shared: {
            int index = 0;
            if (!ParseBare(value, index) || index < 0 || index >= m_shared->strings.count())
                return refuse(QStringLiteral("no shared string"));
            // A long shared string is shared by its cells, not copied (see SharedStrings).
            cell = Cell::text(m_shared->strings.at(index), m_formula);
            return true;
        }
        case ValueType::Formula:
        case ValueType::Inline: {
            QString text = TextOf(m_type == ValueType::Inline ? m_inline : m_value);
            if (text.size() > mendora::limits::kCellText) {
                m_xml.fail(TooLong(m_part));
                return false;
            }
            cell = Cell::text(std::move(text), m_formula);
            return true;
        }
        case ValueType::Boolean:
            return booleanCell(value, cell);
        case ValueType::Error: {
            const std::string_view code = Trimmed(View(m_value));
            cell = Cell::error(QString::fromUtf8(code.data(), qsizetype(code.size())), m_formula);
            return true;
        }
        case ValueType::Date:
            return dateCell(value, cell);
        case ValueType::Number: {
            double d = 0;
            if (!ParseBare(value, d))
                return refuse(QStringLiteral("bad number"));
            cell = NumberUnder(m_shared->shownByStyle(m_style), d, m_shared->date1904, m_formula);
            return true;
        }
        case ValueType::Unknown:
            // Left blank, as the spreadsheet leaves it, the rest of the sheet read on.
            cell = m_formula ? Cell::emptyFormula() : Cell();
            return true;
        }
        return false;
    }

    // The cell's refusal: `what` its value is, with the value and the column.
    Q_DECL_COLD_FUNCTION bool refuse(const QString& what)
    {
        m_xml.fail(Damaged(QStringLiteral("%1: %2 %3 in column %4").arg(m_part, what, QString::fromUtf8(m_value.left(20))).arg(m_column)));
        return false;
    }

    // A boolean: true when its number is not 0 (and as the words "true" and "false" say); a number
    // past the largest a double holds is not 0, one nearer 0 than the smallest is.
    Q_DECL_COLD_FUNCTION bool booleanCell(std::string_view value, Cell& cell)
    {
        double d = 0;
        if (value == "true" || value == "false") {
            d = value == "true" ? 1 : 0;
        } else {
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), d);
            if (end != value.data() + value.size() || (error != std::errc() && error != std::errc::result_out_of_range))
                return refuse(QStringLiteral("a boolean of"));
            if (error == std::errc::result_out_of_range)
                d = PastLargest(value) ? 1 : 0;
        }
        cell = Cell::boolean(d != 0, m_formula);
        return true;
    }

    // A date written as text is a date cell; where the section of its format that takes the number
    // of its date shows a time, it shows its time as that section shows it (a time alone stays the
    // time written, which the spreadsheet keeps as that text). Text that is no date is kept as the
    // text it is.
    Q_DECL_COLD_FUNCTION bool dateCell(std::string_view value, Cell& cell)
    {
        double serial = 0;
        if (!ParseIsoDateTime(value, serial)) {
            cell = Cell::text(TextOf(m_value), m_formula);
            return true;
        }
        const NumberFormat& format = m_shared->shownByStyle(m_style);
        const double number = CalendarDays(serial, m_shared->date1904);
        const NumberFormat::Section* section = format.sectionOf(number);
        CalendarDate date;
        if (section && (section->shows == FormatShows::Time || section->shows == FormatShows::Elapsed) && ReadIsoDate(value, date))
            cell = NumberUnder(format, number, m_shared->date1904, m_formula);
        else
            cell = Cell::date(serial, m_formula);
        return true;
    }

    const Archive& m_archive;
    QString m_part;
    const XlsxShared* m_shared;
    WorkbookBudget* m_budget;
    WorkMeter* m_meter;
    PartXml m_xml;
    In m_in = In::Outside;
    bool m_done = false;
    bool m_rowReady = false;
    int m_lastRow = 0;
    SheetRow* m_out = nullptr;   // the row being filled, while fetch runs
    // The row at hand.
    int m_column = 0;
    int m_cells = 0;
    // The cell at hand.
    ValueType m_type = ValueType::Number;
    int m_style = 0;
    bool m_formula = false;
    bool m_hasValue = false;    // a <v>
    bool m_hasInline = false;   // an <is>
    int m_nested = 0;       // elements inside its <v> or <is>
    int m_textNested = 0;   // elements inside a <t> of its <is>
    QByteArray m_value;
    QByteArray m_inline;
};

class XlsxWorkbook : public Workbook {
public:
    bool load(const QString& path, const std::function<bool(int)>& progress, WorkbookError& error)
    {
        m_shared.strings.bind(&budget());
        m_shared.lists.bind(&budget());
        m_archive.bind(&meter(), &budget());
        meter().addSize(QFileInfo(path).size());
        Opening opening{m_archive, &budget(), &meter()};
        WorkMeter::Pace pace(&meter(), [&] { return !progress || progress(opening.permille()); });
        if (!m_archive.open(path, error))
            return false;
        Relationships rootRels(&budget());
        if (!ReadRelationships(opening, QString(), rootRels, error)) {
            error = InPart(std::move(error), RelationshipsOf(QString()));
            return false;
        }
        QString bookPart = FirstTarget(rootRels.byId, u"officeDocument");
        if (bookPart.isEmpty())
            bookPart = QStringLiteral("xl/workbook.xml");
        // The workbook's relationships: where its sheets, shared strings and styles are. A
        // workbook part without them is damaged, unless it is no workbook at all.
        Relationships rels(&budget());
        bool relsOpened = false;
        if (!ReadRelationships(opening, bookPart, rels, error, &relsOpened)) {
            error = InPart(std::move(error), RelationshipsOf(bookPart));
            return false;
        }
        if (!readBook(opening, bookPart, rels.byId, error))
            return false;
        if (!relsOpened) {
            error = MissingPart(RelationshipsOf(bookPart), QStringLiteral("the list of the workbook's parts"));
            return false;
        }
        if (!m_unplaced.isEmpty()) {
            error = WorkbookError::make(Kind::Damaged, QStringLiteral("%1: the sheet %2 without a relationship").arg(bookPart, m_unplaced),
                                        QStringLiteral("the workbook names the sheet \"%1\" but not the part that holds it").arg(m_unplaced));
            return false;
        }
        if (!m_missing.isEmpty()) {
            error = MissingPart(m_missingPart, QStringLiteral("the sheet \"%1\"").arg(m_missing));
            return false;
        }
        // One part of each, read once however many relationships name it; a part named must be there.
        const QString strings = FirstTarget(rels.byId, u"sharedStrings");
        if (!strings.isEmpty()) {
            SharedStringsPart handler(m_shared);
            if (!readNamed(opening, strings, handler, QStringLiteral("the workbook's shared texts"), error))
                return false;
        }
        const QString styles = FirstTarget(rels.byId, u"styles");
        if (!styles.isEmpty()) {
            StylesPart handler(m_shared, styles, &budget());
            if (!readNamed(opening, styles, handler, QStringLiteral("the workbook's cell formats"), error))
                return false;
        }
        if (m_parts.empty()) {
            error = WorkbookError::make(Kind::Damaged, QStringLiteral("%1 names no worksheet").arg(bookPart),
                                        QStringLiteral("the workbook has no worksheet"));
            return false;
        }
        return true;
    }

    std::unique_ptr<SheetReader> openSheet(int index, WorkbookError& error) override
    {
        error = WorkbookError();
        if (index < 0 || index >= int(m_parts.size())) {
            error = WorkbookError::make(Kind::BadArgument, QStringLiteral("no worksheet %1").arg(index));
            return nullptr;
        }
        auto reader = std::make_unique<XlsxSheet>(m_archive, m_parts[size_t(index)], &m_shared, &budget(), &meter());
        if (!reader->start(error))
            return nullptr;
        return reader;
    }

private:
    // Reads a part the workbook names, which holds `holds`: refused, naming it, when it is missing or
    // damaged.
    template <class Handler>
    bool readNamed(Opening& opening, const QString& part, Handler& handler, const QString& holds, WorkbookError& error)
    {
        bool opened = false;
        if (!ReadWith(opening, part, handler, error, &opened)) {
            error = InPart(std::move(error), part);
            return false;
        }
        if (!opened) {
            error = MissingPart(part, holds);
            return false;
        }
        return true;
    }

    bool readBook(Opening& opening, const QString& part, const QHash<QString, Relationship>& rels, WorkbookError& error)
    {
        BookPart book(opening, part, rels, m_shared.lists);
        bool opened = false;
        const bool read = ReadWith(opening, part, book, error, &opened);
        if (!opened || (read && book.root)) {
            // A part that is there but cannot be opened is named; one missing is no workbook.
            error = error ? InPart(std::move(error), part)
                          : WorkbookError::make(Kind::NotWorkbook, QStringLiteral("a zip archive without a workbook"));
            return false;
        }
        if (!read) {
            error = InPart(std::move(error), part);
            return false;
        }
        m_unplaced = book.unplaced;
        m_missing = book.missing;
        m_missingPart = book.missingPart;
        m_shared.date1904 = book.date1904;
        m_sheetNames = book.names;
        m_skipped = std::move(book.skipped);
        m_parts = std::move(book.parts);
        m_activeSheet = -1;
        for (size_t i = 0; i < book.tabs.size(); ++i)
            if (book.tabs[i] == book.activeTab)
                m_activeSheet = int(i);
        if (m_activeSheet < 0) {
            m_activeKind = SheetKindText(SheetKind::Other);
            for (size_t i = 0; i < book.skippedTabs.size(); ++i)
                if (book.skippedTabs[i] == book.activeTab)
                    m_activeKind = m_skipped[qsizetype(i)].kind;
        }
        return true;
    }

    Archive m_archive;
    std::vector<QString> m_parts;
    XlsxShared m_shared;
    QString m_unplaced, m_missing, m_missingPart;   // see BookPart
};

} // namespace

} // namespace xlsx

std::unique_ptr<Workbook> OpenXlsx(const QString& path, WorkbookError& error, const std::function<bool(int)>& progress)
{
    auto book = std::make_unique<xlsx::XlsxWorkbook>();
    if (!book->load(path, progress, error)) {
        TakeReadFailure(&book->workMeter(), error);
        return nullptr;
    }
    return book;
}

} // namespace mendora
