/*
 * Turns comma-separated entry tables into the editor's pick lists. Each table row names a form, a
 * Gate and its entries; collect() keeps the rows whose form matches the statement and whose gate
 * opens, and joins their split entries in table order, so a table's row order is the order the
 * user sees. The remaining functions choose which table or fixed list a box gets, read the
 * remittance descriptions and codes from the database, and test section codes against the fixed
 * code strings.
 */
#include "deductee/PickLists.h"
#include "platform/Database.h"
#include "platform/Vb.h"
#include <span>

namespace mendora {

namespace {

// From which first year (and quarter) a group of entries is offered. A minimum quarter applies
// either in every year or only in the gate's own first year (later years take every quarter).
struct Gate {
    int fromYear = 0;
    int minQuarter = 0;
    bool quarterOnlyInFromYear = false;

    // minQuarter 0 means the year alone decides; a value-initialized Gate, such as always,
    // therefore asks p.from(0).
    bool open(const StatementPeriod& p) const
    {
        if (minQuarter == 0)
            return p.from(fromYear);
        return quarterOnlyInFromYear ? p.fromQuarterOf(fromYear, minQuarter) : p.fromInQuarters(fromYear, minQuarter);
    }
};

// Entries are written comma-separated; an empty field is the empty entry.
struct Group {
    const char* form;
    Gate gate;
    const char* entries;
};

// QString::split keeps empty parts, so a leading or trailing comma adds an empty entry: ",A,B"
// gives "", "A", "B" and "Y,N," gives "Y", "N", "". An empty text gives one empty entry.
QStringList listOf(const char* entries) { return QString::fromLatin1(entries).split(QLatin1Char(',')); }

// Every matching row is appended and nothing is deduplicated, so a code in two open rows of one
// form would be listed twice.
QStringList collect(std::span<const Group> table, const StatementPeriod& p)
{
    QStringList out;
    for (const Group& g : table) {
        if (p.isForm(g.form) && g.gate.open(p))
            out << listOf(g.entries);
    }
    return out;
}

// from() gates by year only; fromQuarter2() asks for quarter 2 or later in every year, unlike
// k2014Q3 and k2012Q2 below, whose quarter binds only in their own first year.
constexpr Gate always{};
constexpr Gate from(int year) { return Gate{year, 0, false}; }
constexpr Gate fromQuarter2(int year) { return Gate{year, 2, false}; }

const Group kReasonGroups[] = {
    {"24Q", always, "A,B,C"},
    {"26Q", always, "A,B,C,T,Y"},
    {"26Q", from(2012), "S"},
    {"26Q", from(2013), "Z"},
    {"26Q", from(2019), "N"},
    {"26Q", from(2020), "D,M,O,E"},
    {"26Q", from(2021), "U"},
    {"27Q", always, "A,B,C,S"},
    {"27Q", from(2019), "N"},
    {"27Q", from(2020), "G,M,O"},
    {"27Q", from(2021), "J"},
    {"27EQ", always, "A,B"},
    {"27EQ", from(2017), "C"},
    {"27EQ", from(2019), "D,E,F,G,H"},
    {"27EQ", from(2021), "I"},
};

// 4DA/4BA came in the third quarter of 2014-15; J/K of 27EQ in the second quarter of 2012-13.
constexpr Gate k2014Q3{2014, 3, true};
constexpr Gate k2012Q2{2012, 2, true};

// The leading comma of each form's first row supplies the empty first entry of the section boxes.
// Always-open rows placed between gated ones keep the codes in this order whatever the year; a 24Q
// statement gets only the last row.
const Group kSectionGroups[] = {
    {"26Q", always, ",193,194,94A,94B,4BB,94C,94D,4EE,94F,94G,94H,94I,94J,94L,4IA,4IB"},
    {"26Q", k2014Q3, "4DA,4BA"},
    {"26Q", always, "2AA,LBB,9IA"},
    {"26Q", from(2016), "LBC"},
    {"26Q", from(2017), "4IC"},
    {"26Q", from(2019), "94N"},
    {"26Q", from(2020), "94K,4JA,4JB,BA1,BA2"},
    {"26Q", fromQuarter2(2020), "4NF"},
    {"26Q", from(2021), "94Q"},
    {"26Q", always, "94R,94S,4BP,4RP,4SP"},
    {"26Q", fromQuarter2(2021), "94O"},

    {"27Q", always, ",94E,195,96A,96B,96C,96D,4LB,4LC,4LD"},
    {"27Q", k2014Q3, "4BA"},
    {"27Q", always, "2AA,LBB"},
    {"27Q", from(2016), "LBC"},
    {"27Q", from(2019), "94N"},
    {"27Q", from(2020), "BA1,BA2,BA3"},
    {"27Q", fromQuarter2(2020), "4NF"},
    {"27Q", fromQuarter2(2021), "6DA"},

    {"24Q", always, ",92A,92B"},
};

// Form 27EQ has two tables: the numbered collection codes from 2019, letters before.
const Group k27EQCodes2019[] = {
    {"27EQ", always, ",6CA,6CB,6CC,6CD,6CE,6CF,6CG,6CH,6CI,6CJ,6CK,6CL,6CM,6CN,6CO,6CP,6CQ,6CR"},
};
const Group k27EQLetters[] = {
    {"27EQ", always, ",A,B,C,D,E,F,G,H,I"},
    {"27EQ", k2012Q2, "J,K"},
    {"27EQ", from(2016), "L,M,N"},
};

// Each query selects one column, so first() on a row's map is that column's value; rows come in
// rowid order.
QStringList descriptions(Database& db, const QString& sql)
{
    QStringList out;
    const QList<QVariantMap> rows = db.rows(sql);
    for (const QVariantMap& r : rows)
        out << r.first().toString();
    return out;
}

// Only an invalid variant maps to nullopt; any valid value, an empty text included, is returned as
// the code.
std::optional<QString> codeOf(Database& db, const QString& sql, const QString& name)
{
    const QVariant v = db.scalar(sql, {name});
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

} // namespace

const QStringList& FixedComboNames()
{
    // A function-local static, built on the first call; the returned reference stays valid for the
    // program's life.
    static const QStringList names = {
        QStringLiteral("cmbCode"),       QStringLiteral("cmbRCode"),       QStringLiteral("cmbSpl"),
        QStringLiteral("cmbRSpl"),       QStringLiteral("cmbGrossingUp"),  QStringLiteral("cmbRGrossingUp"),
        QStringLiteral("cmbBookEntry"),  QStringLiteral("cmbRBookEntry"),  QStringLiteral("cmbItTdsRate"),
        QStringLiteral("cmbrItTdsRate"), QStringLiteral("cmbTCS_NRI"),     QStringLiteral("cmbRTCS_NRI"),
        QStringLiteral("cmbTCS_NRI_PE"), QStringLiteral("cmbRTCS_NRI_PE"),
    };
    return names;
}

// Names are compared exactly, including the lowercase r of cmbrItTdsRate. cmbGrossingUp and
// cmbRGrossingUp differ only in the trailing empty entry, so only the corrected box can be left
// blank.
QStringList FixedComboEntries(const QString& name, const DeducteeIdentity& id)
{
    if (name == QLatin1String("cmbCode"))
        return DeducteeCodes(id, false);
    if (name == QLatin1String("cmbRCode"))
        return DeducteeCodes(id, true);
    if (name == QLatin1String("cmbSpl") || name == QLatin1String("cmbRSpl"))
        return ReasonFlags(id);
    if (name == QLatin1String("cmbGrossingUp"))
        return listOf("Y,N");
    if (name == QLatin1String("cmbRGrossingUp"))
        return listOf("Y,N,");
    if (name == QLatin1String("cmbBookEntry") || name == QLatin1String("cmbRBookEntry"))
        return listOf("Y,N");
    if (name == QLatin1String("cmbItTdsRate") || name == QLatin1String("cmbrItTdsRate"))
        return listOf(",A,B");
    if (name == QLatin1String("cmbTCS_NRI") || name == QLatin1String("cmbRTCS_NRI")
        || name == QLatin1String("cmbTCS_NRI_PE") || name == QLatin1String("cmbRTCS_NRI_PE"))
        return listOf(",Y,N");
    return {};
}

QStringList DeducteeCodes(const DeducteeIdentity& id, bool corrected)
{
    // Corrected 27Q/27EQ lists have eleven items: "1" to "10", then "".
    if (!corrected)
        return id.is24Q() ? listOf("0") : listOf("1,2");
    if (id.is27Q() || id.is27EQ())
        return listOf("1,2,3,4,5,6,7,8,9,10,");
    return listOf("1,2");
}

QStringList ReasonFlags(const DeducteeIdentity& id)
{
    // Starts with the empty entry and ends with "NONE"; for 24Q, whose only group is always-gated,
    // this gives "", A, B, C, NONE.
    QStringList out{QString()};
    out << collect(kReasonGroups, id);
    out << QStringLiteral("NONE");
    return out;
}

bool SectionListBuilt(const DeducteeIdentity& id) { return id.from(2013); }

QStringList SectionCodes(const DeducteeIdentity& id)
{
    if (!SectionListBuilt(id))
        return {};
    // 27EQ uses exactly one of its two tables and never kSectionGroups; the SectionListBuilt test
    // above makes every list empty before 2013.
    if (id.is27EQ())
        return id.from(2019) ? collect(k27EQCodes2019, id) : collect(k27EQLetters, id);
    return collect(kSectionGroups, id);
}

QStringList Is115BacEntries(const DeducteeIdentity& id)
{
    if (!id.parameterYearFrom2023())
        return {};
    return listOf("No,Yes");
}

bool RemittanceListsFilled(const DeducteeIdentity& id) { return id.hasRemittanceFields(); }

QStringList RemittanceNatures(Database& db)
{
    return descriptions(db, QStringLiteral("SELECT Nature FROM RemittNatureNew ORDER BY rowid"));
}

QStringList RemittanceCountries(Database& db)
{
    return descriptions(db, QStringLiteral("SELECT Country FROM RemittCountry ORDER BY rowid"));
}

std::optional<QString> RemittanceNatureCode(Database& db, const QString& nature)
{
    return codeOf(db, QStringLiteral("SELECT Code FROM RemittNatureNew WHERE Nature = ?"), nature);
}

std::optional<QString> RemittanceCountryCode(Database& db, const QString& country)
{
    return codeOf(db, QStringLiteral("SELECT Code FROM RemittCountry WHERE Country = ?"), country);
}

bool ReasonBAllowedFor(const QString& sectionCode, const QString& sections)
{
    // A plain substring test: a code matches wherever its characters occur in the run, e.g. "94A"
    // is found, and an empty code is contained in any string, so it returns true.
    return sections.contains(sectionCode);
}

bool IsLiableToTdsSection(const QString& sectionCode)
{
    // Exact comparison with no trimming or case folding, so "6co" gives false.
    return sectionCode == QLatin1String("6CO") || sectionCode == QLatin1String("6CP")
           || sectionCode == QLatin1String("6CQ") || sectionCode == QLatin1String("6CR");
}

bool CertNoAllowedFor(const QString& sectionCode)
{
    // The underscores delimit whole codes: "94" fails although it occurs inside "194", and an
    // empty code searches for "__", which does not occur.
    return kCertNoSections.contains(QLatin1Char('_') + sectionCode + QLatin1Char('_'));
}

} // namespace mendora
