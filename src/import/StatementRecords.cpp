/*
 * Stores the records of a consolidated statement in the working database. StatementReader takes
 * the batch header, challan, deductee, salary detail and salary sub-records, either as byte fields
 * or as texts re-encoded into m_texts. Challan, Tran and Salary rows each go through one RowSink,
 * created on first use, which binds each value as its column's type takes it. A salary row stays
 * unstored until the next SD record or finish(), so the S16 and C6A records that follow can still
 * set it; after it is stored, they update it by rowid.
 */
#include "import/StatementRecords.h"
#include "session/TranRows.h"
#include "session/StatementYears.h"
#include "platform/Money.h"
#include "platform/Vb.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace mendora {

namespace tds {

const QString& Field(const QStringList& fields, int k)
{
    if (k < 1 || k > fields.size())
        throw RecordError(QStringLiteral("The record has %1 fields; field %2 is read.").arg(fields.size()).arg(k));
    return fields[k - 1];
}

bool IsBlank(const QString& field)
{
    for (QChar c : field)
        if (c != u' ') return false;
    return true;
}

double Number(const QString& field) { return Val(field); }

qint64 WholeNumber(const QString& field, qint64 min, qint64 max)
{
    if (!IsNumeric(field))
        throw RecordError(QStringLiteral("\"%1\" is not a whole number.").arg(field));
    const double d = field.trimmed().toDouble();
    // Integer variables take a text rounding half to even.
    const double r = std::nearbyint(d);
    // The test is written negated so that NaN, which compares false both ways, is refused as well.
    if (!(r >= double(min) && r <= double(max)))
        throw RecordError(QStringLiteral("\"%1\" is out of range.").arg(field));
    return qint64(r);
}

std::optional<qint64> SalaryRecordFloor(const QStringList& batchHeader)
{
    // Field 43 of the batch header: a blank field gives no floor, and a value outside the 32-bit
    // range fails the record.
    const QString& field = Field(batchHeader, 43);
    if (IsBlank(field))
        return std::nullopt;
    return WholeNumber(field, -2147483648LL, 2147483647LL);
}

std::optional<qint64> ChallanSerialFloor(const QStringList& batchHeader)
{
    // Field 14: a blank field gives no floor; otherwise the value must fit in 16 bits.
    const QString& field = Field(batchHeader, 14);
    if (IsBlank(field))
        return std::nullopt;
    return WholeNumber(field, -32768, 32767);
}

// The parts joined as "dd/mm/yyyy", read the way a date column reads a text.
static QString DayMonthYearText(const QString& field, bool yearToEnd)
{
    // "31032024" becomes "31/03/2024"; with yearToEnd every character from the fifth on is the
    // year, otherwise only four.
    return field.mid(0, 2) + u'/' + field.mid(2, 2) + u'/' + (yearToEnd ? field.mid(4) : field.mid(4, 4));
}

QDate DayMonthYear(const QString& field, bool yearToEnd)
{
    const auto d = ParseDayFirst(DayMonthYearText(field, yearToEnd));
    if (!d)
        throw RecordError(QStringLiteral("\"%1\" is not a date.").arg(field));
    return *d;
}

} // namespace tds

using tds::Bytes;
using tds::Field;
using tds::IsBlank;
using tds::Number;

namespace detail {

// The columns a reader may fill in one table, inserted with one statement prepared once. Each
// value is converted by its column's declared type as the typed writer converts it and bound at
// once, so a value the column cannot take fails the record that gives it. A column the table
// lacks is left out of the statement; giving it a value fails the record.
class RowSink {
public:
    // holdsRow: the row is stored after later records were read (the bytes of its line are gone by then).
    // `rows`: the statement that stores the table's rows, where another unit owns it.
    using Rows = std::unique_ptr<TypedInsert> (*)(Database& db, const QStringList& columns);
    // m_slot maps each wanted column to its parameter in the statement, or to -1. Example: wanted
    // {A, B, C} with B missing gives slots 0, -1, 1 and a statement over A and C. When rows is
    // given, it builds the statement in place of a plain TypedInsert.
    RowSink(Database& db, const QString& table, const QStringList& wanted, bool holdsRow, Rows rows = nullptr)
        : m_table(table), m_names(wanted), m_copyTexts(holdsRow)
    {
        QStringList present;
        for (const QString& c : wanted) {
            const bool exists = db.columnExists(table, c);
            m_slot.append(exists ? int(present.size()) : -1);
            if (exists)
                present.append(c);
        }
        m_row = rows ? rows(db, present) : std::make_unique<TypedInsert>(db, table, present);
    }

    // Starts a row: every column Null.
    void begin() { m_row->clearBindings(); }
    bool has(int column) const { return m_slot[column] >= 0; }

    // A field of the line as text.
    void setText(int column, tds::Bytes v)
    {
        const int slot = slotOf(column);
        const JetType& type = m_row->type(slot);
        switch (type.kind) {
        case JetType::Text:
            // A text longer than the column's declared length skips the quick bind and leaves the
            // decision to bindValue with the decoded text.
            if (type.length < 0 || v.size() <= size_t(type.length)) {
                bindText(slot, v, m_copyTexts);
                return;
            }
            break;
        case JetType::Currency: {
            qint64 raw;
            // A plain decimal with at most 4 decimals and 11 whole digits is bound as the double
            // of its Money value; any other form goes through bindValue.
            if (tds::PlainAmount(v, &raw)) {
                m_row->bindDouble(slot, Money::fromRaw(raw).toDouble());
                return;
            }
            break;
        }
        case JetType::Real: {
            double d;
            if (tds::PlainDouble(v, &d)) {
                m_row->bindDouble(slot, d);
                return;
            }
            break;
        }
        case JetType::Whole: {
            double d;
            // When bindNumberQuickly returns false, the text falls through to bindValue.
            if (tds::PlainDouble(v, &d) && m_row->bindNumberQuickly(slot, d))
                return;
            break;
        }
        default:
            break;
        }
        // Every case that did not bind quickly ends here with the decoded text, so the typed
        // writer gives the same result it gives for a text record.
        m_row->bindValue(slot, QVariant(tds::Text(v)));
    }
    void setNumber(int column, double d)
    {
        const int slot = slotOf(column);
        const JetType& type = m_row->type(slot);
        // A whole number bound to a text column is written as plain digits, so 1000000 gives
        // "1000000". A fraction, 1E15 or more, or more digits than the column holds go through
        // bindNumber.
        if (type.kind == JetType::Text) {
            char buffer[24];
            tds::Bytes digits;
            if (tds::WholeDigits(d, buffer, &digits) && (type.length < 0 || digits.size() <= size_t(type.length))) {
                // The digits are in the local buffer, so the text has to be copied.
                bindText(slot, digits, true);
                return;
            }
        }
        m_row->bindNumber(slot, d);
    }
    void setDate(int column, const QDate& date) { m_row->bindDate(slotOf(column), date); }
    void setYesNo(int column, bool v) { m_row->bindYesNo(slotOf(column), v); }

    void store() { m_row->run(); }

    // A value converted for a column the way the row would take it (for rows already stored).
    QVariant converted(int column, const QVariant& value) const { return m_row->converted(slotOf(column), value); }
    const QString& name(int column) const { return m_names[column]; }

private:
    int slotOf(int column) const
    {
        const int slot = m_slot[column];
        // Setting a column the table lacks fails the record; leaving it unset does not.
        if (slot < 0)
            throw RecordError(QStringLiteral("Table %1 has no column %2.").arg(m_table, m_names[column]));
        return slot;
    }
    void bindText(int slot, tds::Bytes v, bool copy)
    {
        // An empty field is bound as an empty text, not Null.
        if (v.empty()) {
            m_row->bindUtf8(slot, "", 0, false);
        } else if (tds::IsAscii(v)) {
            m_row->bindUtf8(slot, v.data(), int(v.size()), copy);
        } else {
            std::string utf8;
            tds::AppendUtf8(v, utf8);
            m_row->bindUtf8(slot, utf8.data(), int(utf8.size()), true);
        }
    }

    QString m_table;
    QStringList m_names;
    QList<int> m_slot;        // by column: the statement's parameter, or -1 when the table lacks it
    // Set from holdsRow: texts are copied because the line's bytes are gone before the row is
    // stored.
    bool m_copyTexts;
    std::unique_ptr<TypedInsert> m_row;
};

} // namespace detail

using detail::RowSink;

namespace {

// --- Challan -------------------------------------------------------------------------------
enum ChallanCol {
    // The enumerators index kChallanColumns and must keep its order; cTdsAmt through cAMTPAID are
    // six consecutive columns that one loop fills.
    cPeriod, cIntAllot, cOthsAllot, cNILChln, cTDSCD, cTdsAmt, cTDSSUR, cEduCess, cTDSINT, cTDSOTH, cAMTPAID,
    cCHALLAN, cTVOUCHER, cCHLNDT, cBSRCode, cCHQNO, cPAIDBY, cExpectedDedLineNumber, cChallanMatchingIndicator,
    cPendingBalance, cDeducteeAnnexAmt, cFees, cMinorHead
};
const QStringList kChallanColumns = {
    QStringLiteral("Period"), QStringLiteral("IntAllot"), QStringLiteral("OthsAllot"), QStringLiteral("NILChln"),
    QStringLiteral("TDSCD"), QStringLiteral("TdsAmt"), QStringLiteral("TDSSUR"), QStringLiteral("EduCess"),
    QStringLiteral("TDSINT"), QStringLiteral("TDSOTH"), QStringLiteral("AMTPAID"), QStringLiteral("CHALLAN"),
    QStringLiteral("TVOUCHER"), QStringLiteral("CHLNDT"), QStringLiteral("BSRCode"), QStringLiteral("CHQNO"),
    QStringLiteral("PAIDBY"), QStringLiteral("ExpectedDedLineNumber"), QStringLiteral("ChallanMatchingIndicator"),
    QStringLiteral("PendingBalance"), QStringLiteral("DeducteeAnnexAmt"), QStringLiteral("Fees"), QStringLiteral("MinorHead")};

// --- Tran ----------------------------------------------------------------------------------
enum TranCol {
    // The enumerators index kTranColumns in the same order; tItTdsRate..tCountryOfRemit and
    // tEmailIdDeductee..tTINDeductee must each stay four consecutive columns for the loops that
    // fill them.
    tGlcd, tPeriod, tDocNo, tDDSrNo, tStatus, tUpdMode, tTdsRate, tDocAmt, tDocDt, tPostedTds, tGrossingUp,
    tGrossAmt, tSurAmt, tEduCess, tTdsAmt, tTaxAllot, tDedDt, tPaidCr, tSplSection, tPartyName, tPan, tPanRef,
    tIsPanValid, tPanChangedCounter, tSection, tCertNo, tItTdsRate, tNatureOfRemit, t15CA, tCountryOfRemit,
    tEmailIdDeductee, tContactDeductee, tAddressDeductee, tTINDeductee, tIsNRI_TCS, tIsPE_NRI_TCS,
    tExcess1cr, tLess1Crore, tMore1Crore
};
const QStringList kTranColumns = {
    QStringLiteral("Glcd"), QStringLiteral("Period"), QStringLiteral("DocNo"), QStringLiteral("DDSrNo"),
    QStringLiteral("Status"), QStringLiteral("UpdMode"), QStringLiteral("TdsRate"), QStringLiteral("DocAmt"),
    QStringLiteral("DocDt"), QStringLiteral("PostedTds"), QStringLiteral("GrossingUp"), QStringLiteral("GrossAmt"),
    QStringLiteral("SurAmt"), QStringLiteral("EduCess"), QStringLiteral("TdsAmt"), QStringLiteral("TaxAllot"),
    QStringLiteral("DedDt"), QStringLiteral("PaidCr"), QStringLiteral("SplSection"), QStringLiteral("PartyName"),
    QStringLiteral("Pan"), QStringLiteral("PanRef"), QStringLiteral("IsPanValid"), QStringLiteral("PanChangedCounter"),
    QStringLiteral("Section"), QStringLiteral("CertNo"), QStringLiteral("ItTdsRate"), QStringLiteral("NatureOfRemit"),
    QStringLiteral("15CA"), QStringLiteral("CountryOfRemit"), QStringLiteral("EmailIdDeductee"),
    QStringLiteral("ContactDeductee"), QStringLiteral("AddressDeductee"), QStringLiteral("TINDeductee"),
    QStringLiteral("IsNRI_TCS"), QStringLiteral("IsPE_NRI_TCS"), QStringLiteral("Excess1cr"),
    QStringLiteral("Less1Crore"), QStringLiteral("More1Crore")};

// --- Salary --------------------------------------------------------------------------------
const QStringList kSalaryColumns = {
    // SD fields 1 to 39
    QStringLiteral("LineNo"), QStringLiteral("RecType"), QStringLiteral("BatchNo"), QStringLiteral("SalRecNo"),
    QStringLiteral("Mode"), QStringLiteral("EmpPan"), QStringLiteral("PanRefNo"), QStringLiteral("EmpName"),
    QStringLiteral("EmpCategory"), QStringLiteral("EmpFromDate"), QStringLiteral("EmpToDate"),
    QStringLiteral("TolSalary"), QStringLiteral("IncomeCharge"), QStringLiteral("IncomeFromSalary"),
    QStringLiteral("IncomeOther"), QStringLiteral("GrossTotIncome"), QStringLiteral("TotalVIA"),
    QStringLiteral("TotTaxIncome"), QStringLiteral("IncomeTax"), QStringLiteral("Surcharge"), QStringLiteral("EduCess"),
    QStringLiteral("IncomeTaxRel"), QStringLiteral("NetIncome"), QStringLiteral("TotAmtOfTax"),
    QStringLiteral("SortfallTax"), QStringLiteral("IsPanValid"), QStringLiteral("PanChangedCounter"),
    QStringLiteral("taxableAmt"), QStringLiteral("reportedAmt"), QStringLiteral("TotAmtTaxDed"),
    QStringLiteral("RepAmtTaxDed"), QStringLiteral("TaxDedHigerRate"),
    // from 2016
    QStringLiteral("SuperAnnuationName"), QStringLiteral("SuperAnnuationContributionFrom"),
    QStringLiteral("SuperAnnuationContributionTo"), QStringLiteral("PrincipalAndIntfrmSuperAnnuation"),
    QStringLiteral("SuperAnnuationAverageRate"), QStringLiteral("SuperAnnuationAmtTaxDeducted"),
    QStringLiteral("LandLordPAN1"), QStringLiteral("LandLordName1"), QStringLiteral("LandLordPAN2"),
    QStringLiteral("LandLordName2"), QStringLiteral("LandLordPAN3"), QStringLiteral("LandLordName3"),
    QStringLiteral("LandLordPAN4"), QStringLiteral("LandLordName4"), QStringLiteral("LenderPAN1"),
    QStringLiteral("LenderName1"), QStringLiteral("LenderPAN2"), QStringLiteral("LenderName2"),
    QStringLiteral("LenderPAN3"), QStringLiteral("LenderName3"), QStringLiteral("LenderPAN4"),
    QStringLiteral("LenderName4"),
    // from 2018
    QStringLiteral("GrossSalaryA"), QStringLiteral("ValueOfPerquisitesB"), QStringLiteral("ProfitsInLieuOfSalaryC"),
    QStringLiteral("TravelConcession"), QStringLiteral("Gratuity"), QStringLiteral("CommutedValuePension"),
    QStringLiteral("LeaveEncashment"), QStringLiteral("HRA"), QStringLiteral("OtherSplAllowance"),
    QStringLiteral("AmtOtherExemption"), QStringLiteral("TotAmtOfExemption"), QStringLiteral("OtherIncome"),
    QStringLiteral("Rebate87"),
    // sub-records
    QStringLiteral("EntnAllowance"), QStringLiteral("PTax16"), QStringLiteral("StdDed"), QStringLiteral("80C"),
    QStringLiteral("Other80C"), QStringLiteral("80CCF"), QStringLiteral("80CCC"), QStringLiteral("80CCD1"),
    QStringLiteral("80CCD1B"), QStringLiteral("80CCD2"), QStringLiteral("80D"), QStringLiteral("80E"),
    QStringLiteral("80G"), QStringLiteral("80TTA"), QStringLiteral("Other_Gross"), QStringLiteral("Other_Qualifying"),
    QStringLiteral("80C_Gross"), QStringLiteral("80CCC_Gross"), QStringLiteral("80CCD1_Gross"),
    QStringLiteral("80CCD1B_Gross"), QStringLiteral("80CCD2_Gross"), QStringLiteral("80D_Gross"),
    QStringLiteral("80E_Gross"), QStringLiteral("80G_Gross"), QStringLiteral("80G_Qualifying"),
    QStringLiteral("80TTA_Gross"), QStringLiteral("80TTA_Qualifying")};

// Section codes of the sub-records: field 7 (as text or number), and from 2018 fields 8 and 9.
struct SubRecordCode {
    // Compared exactly with field 6, with no trimming or case folding.
    const char* code;
    const char* deductible;
    // When set, field 7 is stored as its text; otherwise as the number Val reads.
    bool asText;
    // gross and qualifying name the columns for fields 8 and 9, or nullptr when the code has no
    // such column.
    const char* gross;
    const char* qualifying;
};
const SubRecordCode kS16Codes[] = {
    {"16(ii)", "EntnAllowance", true, nullptr, nullptr},
    {"16(iii)", "PTax16", true, nullptr, nullptr},
    {"16(ia)", "StdDed", true, nullptr, nullptr},
};
// Searched in order and the first exact match wins; 80CCG and 80CCF both fill column 80CCF.
const SubRecordCode kC6ACodes[] = {
    {"80CCE", "80C", true, nullptr, nullptr},
    {"OTHERS", "Other80C", true, "Other_Gross", "Other_Qualifying"},
    {"80CCG", "80CCF", true, nullptr, nullptr},
    {"80CCF", "80CCF", true, nullptr, nullptr},
    {"80C", "80C", false, "80C_Gross", nullptr},
    {"80CCC", "80CCC", false, "80CCC_Gross", nullptr},
    {"80CCD(1)", "80CCD1", false, "80CCD1_Gross", nullptr},
    {"80CCD(1B)", "80CCD1B", false, "80CCD1B_Gross", nullptr},
    {"80CCD(2)", "80CCD2", false, "80CCD2_Gross", nullptr},
    {"80D", "80D", false, "80D_Gross", nullptr},
    {"80E", "80E", false, "80E_Gross", nullptr},
    {"80G", "80G", false, "80G_Gross", "80G_Qualifying"},
    {"80TTA", "80TTA", false, "80TTA_Gross", "80TTA_Qualifying"},
};

// A section code with the indexes of its columns in kSalaryColumns (-1: none).
struct SubRecordColumns {
    tds::Bytes code;
    int deductible;
    bool asText;
    int gross, qualifying;
};

std::vector<SubRecordColumns> Resolve(const SubRecordCode* codes, size_t count)
{
    // nullptr gives -1, and so does a name that indexOf does not find in kSalaryColumns.
    auto index = [](const char* column) { return column ? int(kSalaryColumns.indexOf(QLatin1String(column))) : -1; };
    std::vector<SubRecordColumns> out;
    for (size_t i = 0; i < count; ++i)
        out.push_back({codes[i].code, index(codes[i].deductible), codes[i].asText, index(codes[i].gross), index(codes[i].qualifying)});
    return out;
}

const std::vector<SubRecordColumns>& S16Columns()
{
    // Resolved once, on first use, and then reused by every sub-record.
    static const std::vector<SubRecordColumns> columns = Resolve(kS16Codes, std::size(kS16Codes));
    return columns;
}

const std::vector<SubRecordColumns>& C6AColumns()
{
    static const std::vector<SubRecordColumns> columns = Resolve(kC6ACodes, std::size(kC6ACodes));
    return columns;
}

} // namespace

StatementReader::StatementReader(Session& session, Database& db, bool downloaded, const QString& statementFileDate)
    : s(session), m_db(db), m_downloaded(downloaded), m_StatementFileDate(statementFileDate), m_form(session.g_FormNo)
{
    // The period and the form flags are read once here and used for every record.
    m_period = session.period();
    m_is24Q = m_form == QLatin1String("24Q");
    m_is26Q = m_form == QLatin1String("26Q");
    m_is27Q = m_form == QLatin1String("27Q");
    m_is27EQ = m_form == QLatin1String("27EQ");
}

StatementReader::~StatementReader() = default;

// --- BH --------------------------------------------------------------------------------------

void StatementReader::readBatchHeader(const tds::Fields& fields) { readBatchHeader(fields.texts()); }

void StatementReader::readBatchHeader(const QStringList& f)
{
    // Only a downloaded statement carries receipt numbers (fields 8 and 9) and the session floors.
    if (m_downloaded) {
        m_rrrNo = Field(f, 8);
        m_prevRrrNo = Field(f, 9);
        const qint64 rows = m_db.scalar(QStringLiteral("SELECT count(*) FROM VersionInfo")).toLongLong();
        const ColumnValues prns = {{QStringLiteral("OrgRRRNo"), m_rrrNo},
                                   {QStringLiteral("PrevRRRNo"), m_prevRrrNo},
                                   {QStringLiteral("DateCreation"), m_StatementFileDate}};
        // VersionInfo keeps a single row: it is inserted when the table is empty, otherwise the
        // row with the lowest rowid is overwritten.
        if (rows == 0)
            m_db.insert(QStringLiteral("VersionInfo"), prns);
        else
            m_db.update(QStringLiteral("VersionInfo"), prns, QStringLiteral("rowid = (SELECT min(rowid) FROM VersionInfo)"));
    }

    ColumnValues row;
    auto put = [&row](const char* column, const QVariant& value) { row.append({QString::fromLatin1(column), value}); };
    auto putIfNotBlank = [&](const char* column, int k) {
        const QString& v = Field(f, k);
        if (!IsBlank(v)) put(column, v);
    };

    // Field 17: the first year in characters 1 to 4, read as the year of a typed date, then the
    // closing year's last two digits in characters 5 and 6 (none: the next year).
    const QString& fy = Field(f, 17);
    const QString first = fy.left(4);
    const std::optional<int> firstYear = DayFirstYear(first);
    QStringView closingDigits = QStringView(fy).mid(4, 2);
    while (!closingDigits.isEmpty() && closingDigits.back().isSpace())
        closingDigits.chop(1);
    const bool digits = std::all_of(closingDigits.begin(), closingDigits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // Example: "202324" gives first year 2023 and closing digits "24"; "2023" leaves no closing
    // digits, so the closing year is the next one. A single digit, a non-digit, or a first year
    // that does not read fails the record.
    if (!firstYear || !digits || closingDigits.size() == 1)
        throw RecordError(QStringLiteral("Financial year \"%1\" gives no dates.").arg(fy));
    const DaySpan year = FinancialYearDays(*firstYear, ClosingYearOf(*firstYear, closingDigits));
    put("cocode", first);
    // Year is always the first year and the one after it, so "2023" gives "2023-2024", whatever
    // the closing digits were.
    put("Year", first + u'-' + QString::number(Val(first) + 1, 'g', 15));
    put("adddt", year.last);
    put("opdt", year.first);
    put("cldt", year.last);
    put("tan", Field(f, 13));
    put("coname", Field(f, 19));

    if (m_downloaded) {
        // Field(f, 14) has already checked that the record is long enough, so f[13] is read
        // directly; the same pattern recurs below.
        if (!IsBlank(Field(f, 14)))
            s.g_ChallanSerialFloor = tds::WholeNumber(f[13], -32768, 32767);
        // A blank field 43 leaves the session's salary floor as it was.
        if (const auto floor = tds::SalaryRecordFloor(f))
            s.g_SalRecFloor = *floor;
    }

    static const char* const kDeductor[] = {"branch", "add1", "add2", "add3", "add4", "add5",
                                            "state", "pin", "Coemailid", "Costdcode", "Cotelno"};
    // Fields 20 to 30 fill the eleven deductor columns in order, each only when it is not blank.
    for (int i = 0; i < 11; ++i)
        putIfNotBlank(kDeductor[i], 20 + i);

    put("status", Field(f, 32));
    // Field 32 is also kept in the session, unchanged, as the batch's deductor status.
    s.g_BatchDeductorStatus = f[31];
    putIfNotBlank("pan", 15);

    put("person", Field(f, 33));
    putIfNotBlank("desig", 34);
    static const char* const kPersonAddress[] = {"padd1", "padd2", "padd3", "padd4", "padd5"};
    for (int i = 0; i < 5; ++i)
        putIfNotBlank(kPersonAddress[i], 35 + i);
    putIfNotBlank("pstate", 40);
    putIfNotBlank("ppin", 41);
    putIfNotBlank("pemailid", 42);
    putIfNotBlank("PMobileNo", 48);
    putIfNotBlank("pstdcode", 44);
    putIfNotBlank("ptelno", 45);

    // The government deductor fields are read only in the new layout; fields 59 and 63 onward are
    // read only when the record has at least 63 fields.
    if (s.g_NewFileLayout) {
        putIfNotBlank("StateGovt", 54);
        putIfNotBlank("PAOCode", 55);
        putIfNotBlank("DDOCode", 56);
        putIfNotBlank("Ministry", 57);
        putIfNotBlank("OtherMinistry", 58);
        putIfNotBlank("PAORegNo", 60);
        putIfNotBlank("DDORegNo", 61);
        if (f.size() >= 63) {
            putIfNotBlank("TANRegNo", 59);
            putIfNotBlank("DedSTDNoAlt", 63);
            putIfNotBlank("DedTelNoAlt", 64);
            putIfNotBlank("DedEmailAlt", 65);
            putIfNotBlank("ResPerSTDNoAlt", 66);
            putIfNotBlank("ResPerTelNoAlt", 67);
            putIfNotBlank("ResPerEmailAlt", 68);
            putIfNotBlank("AINNo", 69);
        }
    }
    m_db.insert(QStringLiteral("Parameter"), row);
}

// --- CD --------------------------------------------------------------------------------------

void StatementReader::readChallan(const QStringList& texts)
{
    // The texts are re-encoded into m_texts, whose views stay valid while this call stores the
    // row.
    m_texts.assign(texts);
    readChallan(m_texts);
}

void StatementReader::readChallan(const tds::Fields& f)
{
    // Created on the first challan and reused, so the insert statement is prepared once for all
    // challans.
    if (!m_challan)
        m_challan = std::make_unique<RowSink>(m_db, QStringLiteral("Challan"), kChallanColumns, false);
    RowSink& r = *m_challan;
    r.begin();
    r.setNumber(cPeriod, Number(Field(f, 4)));
    r.setNumber(cIntAllot, Number(Field(f, 34)));
    r.setNumber(cOthsAllot, Number(Field(f, 35)));
    const Bytes nil = Field(f, 6);
    // An empty field 6 stores "N"; a field made of blanks is stored as it is.
    r.setText(cNILChln, nil.empty() ? Bytes("N") : nil);

    r.setText(cTDSCD, Field(f, 21));
    // Fields 22 to 27 fill the six consecutive amount columns from TdsAmt to AMTPAID, each read
    // with Val.
    for (int i = 0; i < 6; ++i)
        r.setNumber(cTdsAmt + i, Number(Field(f, 22 + i)));

    const Bytes challanNo = Field(f, 12);
    // Field 12 goes to TVOUCHER when field 37 is exactly "Y", otherwise to CHALLAN; when field 12
    // is empty, field 14 is stored as the voucher.
    if (!challanNo.empty())
        r.setText(Field(f, 37) == "Y" ? cTVOUCHER : cCHALLAN, challanNo);
    else
        r.setText(cTVOUCHER, Field(f, 14));

    const Bytes deposited = Field(f, 18);
    if (!IsBlank(deposited))
        r.setDate(cCHLNDT, tds::DayMonthYear(deposited, false));
    if (!IsBlank(Field(f, 16)))
        r.setText(cBSRCode, f[15]);
    r.setNumber(cCHQNO, Number(Field(f, 36)));
    if (!Field(f, 37).empty())
        r.setText(cPAIDBY, f[36]);

    // The expected line number and the matching indicator are stored only from a downloaded
    // statement.
    if (m_downloaded) {
        if (!IsBlank(Field(f, 8))) r.setText(cExpectedDedLineNumber, f[7]);
        if (!IsBlank(Field(f, 9))) r.setText(cChallanMatchingIndicator, f[8]);
    }
    if (!IsBlank(Field(f, 38))) r.setText(cPendingBalance, f[37]);
    if (!IsBlank(Field(f, 29))) r.setText(cDeducteeAnnexAmt, f[28]);
    // Fees are read from 2012 and MinorHead from 2013, so earlier, shorter records do not fail on
    // fields 40 and 41.
    if (m_period.from(2012) && !IsBlank(Field(f, 40))) r.setText(cFees, f[39]);
    if (m_period.from(2013) && !IsBlank(Field(f, 41))) r.setText(cMinorHead, f[40]);
    r.store();
}

// --- DD --------------------------------------------------------------------------------------

void StatementReader::readDeductee(const QStringList& texts)
{
    m_texts.assign(texts);
    readDeductee(m_texts);
}

void StatementReader::readDeductee(const tds::Fields& f)
{
    // The Tran statement is built by FiledTranRows from the columns the table has, in place of a
    // plain TypedInsert.
    if (!m_tran)
        m_tran = std::make_unique<RowSink>(m_db, QStringLiteral("Tran"), kTranColumns, false, FiledTranRows);
    RowSink& r = *m_tran;
    r.begin();
    const bool is24Q = m_is24Q, is27Q = m_is27Q, is27EQ = m_is27EQ;

    // The rate is field 7 in Form 24Q and field 26 in the other forms.
    r.setNumber(tTdsRate, Number(Field(f, is24Q ? 7 : 26)));
    r.setNumber(tGlcd, 1);
    r.setText(tPeriod, Field(f, 4));
    const double docNo = Number(Field(f, 1));
    r.setNumber(tDocNo, docNo);
    m_lineNumbers.take(docNo);
    r.setNumber(tDDSrNo, Number(Field(f, 5)));
    r.setNumber(tStatus, Number(Field(f, 8)));
    // UpdMode stays Null when field 6 trims to exactly "O".
    if (!tds::TrimmedIs(Field(f, 6), "O"))
        r.setText(tUpdMode, f[5]);

    r.setNumber(tDocAmt, Number(Field(f, 22)));
    if (!Field(f, 23).empty())   // the column reads the text day first; a text that makes no date fails
        r.setDate(tDocDt, tds::DayMonthYear(f[22].substr(0, 8), false));
    // 27EQ stores field 21 as PostedTds and reads no grossing-up; the other forms store field 27
    // as GrossingUp when it is not empty.
    if (is27EQ)
        r.setNumber(tPostedTds, Number(Field(f, 21)));
    else if (!Field(f, 27).empty())
        r.setText(tGrossingUp, f[26]);

    r.setNumber(tGrossAmt, Number(Field(f, 14)));
    r.setNumber(tSurAmt, Number(Field(f, 15)));
    r.setNumber(tEduCess, Number(Field(f, 16)));
    r.setNumber(tTdsAmt, Number(Field(f, 17)));
    r.setNumber(tTaxAllot, Number(Field(f, 19)));

    const Bytes deducted = Field(f, 24);
    // An empty field, or exactly eight spaces, means there is no deduction date.
    if (!deducted.empty() && deducted != "        ")
        r.setDate(tDedDt, tds::DayMonthYear(deducted.substr(0, 8), false));
    const Bytes bookEntry = Field(f, 28);
    // Field 28 is stored unless it is empty or trims to NULL in any case.
    if (!bookEntry.empty() && !tds::TrimmedIsUpper(bookEntry, "NULL"))
        r.setText(tPaidCr, bookEntry);
    if (!Field(f, 30).empty())
        r.setText(tSplSection, f[29]);

    r.setText(tPartyName, Field(f, 13));
    if (!IsBlank(Field(f, 10))) r.setText(tPan, f[9]);
    if (!IsBlank(Field(f, 12))) r.setText(tPanRef, f[11]);

    bool panValid = false;
    // IsPanValid is always set: true only when field 31 trims to Y or y, and false when it is
    // blank.
    if (!IsBlank(Field(f, 31)))
        panValid = tds::TrimmedIsUpper(f[30], "Y");
    r.setYesNo(tIsPanValid, panValid);
    if (!IsBlank(Field(f, 32))) r.setText(tPanChangedCounter, f[31]);

    // Section and certificate number exist from 2013 on; in 27Q, fields 36 to 39 also fill the
    // four remittance columns in order.
    if (m_period.from(2013)) {
        if (!IsBlank(Field(f, 34))) r.setText(tSection, f[33]);
        if (!IsBlank(Field(f, 35))) r.setText(tCertNo, f[34]);
        if (is27Q)
            for (int i = 0; i < 4; ++i)
                if (!IsBlank(Field(f, 36 + i))) r.setText(tItTdsRate + i, f[35 + i]);
    }
    // In 27Q the four deductee contact fields, 40 to 43, are read only in periods that have the
    // additional details.
    if (is27Q && m_period.hasAdditionalDetails())
        for (int i = 0; i < 4; ++i)
            if (!IsBlank(Field(f, 40 + i))) r.setText(tEmailIdDeductee + i, f[39 + i]);
    if (is27EQ && m_period.hasAdditionalDetails()) {
        if (!IsBlank(Field(f, 44))) r.setText(tIsNRI_TCS, f[43]);
        if (!IsBlank(Field(f, 45))) r.setText(tIsPE_NRI_TCS, f[44]);
    }
    // Fields 44 to 46 fill different columns by form and period: 27EQ's NRI flags, or the crore
    // flags of the 26Q and 27Q periods these checks name.
    if (m_period.is26Q27QFrom2019Q2() && !IsBlank(Field(f, 44))) r.setText(tExcess1cr, f[43]);
    if (m_period.is26Q27QFrom2020Q2()) {
        if (!IsBlank(Field(f, 45))) r.setText(tLess1Crore, f[44]);
        if (!IsBlank(Field(f, 46))) r.setText(tMore1Crore, f[45]);
    }
    r.store();
}

// --- SD --------------------------------------------------------------------------------------

void StatementReader::readSalaryDetail(const QStringList& texts)
{
    m_texts.assign(texts);
    readSalaryDetail(m_texts);
}

void StatementReader::readSalaryDetail(const tds::Fields& f)
{
    // Field 1 must be a whole number in the 32-bit range, or the record fails.
    m_LastSdLineNo = qint32(tds::WholeNumber(Field(f, 1), -2147483648LL, 2147483647LL));
    if (!m_salary) {
        // holdsRow is set because this row is stored only when a later record arrives.
        m_salary = std::make_unique<RowSink>(m_db, QStringLiteral("Salary"), kSalaryColumns, true);
        // Field 81 has a column only from 2023; earlier statements do not read it.
        m_salaryHasOtherSplAllowance = m_db.columnExists(QStringLiteral("Salary"), QStringLiteral("OtherSplAllowance"));
    }
    // The previous SD row is stored only now, after the S16 and C6A records that followed it have
    // set its columns, and before this row's values are bound.
    storePendingSalaryRow();
    RowSink& r = *m_salary;
    r.begin();
    // col walks kSalaryColumns in order; every branch must advance it by one per column, whether
    // set or not, or later values land in the wrong columns.
    int col = 0;
    auto setText = [&](Bytes v) { r.setText(col++, v); };

    // Field(f, 1) was already checked by the line number read above.
    setText(f[0]);                      // LineNo
    setText(Field(f, 2));               // RecType
    setText(Field(f, 3));               // BatchNo
    setText(Field(f, 4));               // SalRecNo
    // Mode is set only when field 5 is exactly "F".
    if (Field(f, 5) == "F") r.setText(col, "F");   // Mode
    ++col;
    for (int k = 7; k <= 10; ++k, ++col)   // EmpPan, PanRefNo, EmpName, EmpCategory
        if (!IsBlank(Field(f, k))) r.setText(col, f[k - 1]);
    // The employment dates use yearToEnd, so every character after the fourth belongs to the year.
    r.setDate(col++, tds::DayMonthYear(Field(f, 11), true));
    r.setDate(col++, tds::DayMonthYear(Field(f, 12), true));
    setText(Field(f, 13));                                  // TolSalary
    // Fields 14, 15, 20 and 21 have no column and are skipped.
    for (int k = 16; k <= 19; ++k) setText(Field(f, k));    // IncomeCharge .. GrossTotIncome
    for (int k = 22; k <= 30; ++k) setText(Field(f, k));    // TotalVIA .. SortfallTax
    bool panValid = false;
    if (!IsBlank(Field(f, 31)))
        panValid = tds::TrimmedIsUpper(f[30], "Y");
    r.setYesNo(col++, panValid);
    if (!IsBlank(Field(f, 32))) r.setText(col, f[31]);
    ++col;
    // Fields 33 and 34 are skipped; fields 35 to 38 are always stored as numbers, so an empty
    // field gives 0.
    for (int k = 35; k <= 38; ++k) r.setNumber(col++, Number(Field(f, k)));   // taxableAmt .. RepAmtTaxDed
    setText(Field(f, 39));                                                      // TaxDedHigerRate

    // From 2016 the superannuation fields (61 to 66) come before the landlord and lender fields in
    // the columns, though they follow them in the record; earlier statements skip all 22 columns.
    if (m_period.from(2016)) {
        setText(Field(f, 61));                              // SuperAnnuationName
        // Each date is set only when its field is not empty.
        for (int k = 62; k <= 63; ++k, ++col)
            if (!Field(f, k).empty()) r.setDate(col, tds::DayMonthYear(f[k - 1], true));
        for (int k = 64; k <= 66; ++k) r.setNumber(col++, Number(Field(f, k)));
        for (int k = 42; k <= 49; ++k) setText(Field(f, k));    // landlords
        for (int k = 52; k <= 59; ++k) setText(Field(f, k));    // lenders
    } else {
        col += 22;
    }

    // From 2018 an empty field leaves its column Null.
    if (m_period.from(2018)) {
        auto numberIfNotEmpty = [&](int k) {
            if (!Field(f, k).empty()) r.setNumber(col, Number(f[k - 1]));
            ++col;
        };
        for (int k = 68; k <= 75; ++k) numberIfNotEmpty(k);   // GrossSalaryA .. HRA
        // Field 81 fills OtherSplAllowance, between HRA and AmtOtherExemption, only when the table
        // has that column; otherwise the column is skipped.
        if (m_salaryHasOtherSplAllowance) numberIfNotEmpty(81);
        else ++col;
        for (int k = 76; k <= 79; ++k) numberIfNotEmpty(k);   // AmtOtherExemption .. Rebate87
    }
    // Every value is converted as it is set, so a value the row cannot take fails this line, not a later one.
    m_salaryPending = true;
    // The row is not stored here; it waits for storePendingSalaryRow, and m_pendingLineNo names
    // its line until then.
    m_pendingLineNo = m_LastSdLineNo;
}

void StatementReader::storePendingSalaryRow()
{
    if (!m_salaryPending) return;
    m_salary->store();
    m_salaryPending = false;
    // Only the first row stored under a line number is remembered, so a repeated line number sends
    // later sub-records to that first row.
    if (!m_storedSalaryRow.contains(m_pendingLineNo))
        m_storedSalaryRow.insert(m_pendingLineNo, m_db.lastInsertRowId());
}

// Before a row with the last SD line number is stored, the value is bound to the pending row.
// After that, it is converted as the row would take it and written by an update of that rowid.
void StatementReader::setSalarySubText(int column, Bytes value)
{
    auto stored = m_storedSalaryRow.constFind(m_LastSdLineNo);
    if (stored == m_storedSalaryRow.constEnd()) {
        m_salary->setText(column, value);
        return;
    }
    const QVariant converted = m_salary->converted(column, tds::Text(value));
    m_db.update(QStringLiteral("Salary"), {{m_salary->name(column), converted}}, QStringLiteral("rowid = ?"), {*stored});
}

// Same choice as setSalarySubText, for a number.
void StatementReader::setSalarySubNumber(int column, double value)
{
    auto stored = m_storedSalaryRow.constFind(m_LastSdLineNo);
    if (stored == m_storedSalaryRow.constEnd()) {
        m_salary->setNumber(column, value);
        return;
    }
    const QVariant converted = m_salary->converted(column, value);
    m_db.update(QStringLiteral("Salary"), {{m_salary->name(column), converted}}, QStringLiteral("rowid = ?"), {*stored});
}

// --- S16, C6A ---------------------------------------------------------------------------------

void StatementReader::readSalarySubRecord(const QStringList& texts)
{
    m_texts.assign(texts);
    readSalarySubRecord(m_texts);
}

void StatementReader::readSalarySubRecord(const tds::Fields& f)
{
    // The row of the last SD record: the first row with its line number.
    const bool found = m_storedSalaryRow.contains(m_LastSdLineNo) || (m_salaryPending && m_pendingLineNo == m_LastSdLineNo);
    // Without a row for the current line number the record fails; the message names the record
    // type from field 2 when there is one.
    if (!found)
        throw RecordError(QStringLiteral("No salary detail record before this %1 record.").arg(f.size() >= 2 ? tds::Text(f[1]) : QString()));

    // Anything other than exactly "S16" in field 2 is matched against the C6A codes.
    const bool isS16 = Field(f, 2) == "S16";
    const Bytes code = Field(f, 6);
    const SubRecordColumns* match = nullptr;
    for (const SubRecordColumns& c : isS16 ? S16Columns() : C6AColumns())
        if (code == c.code) { match = &c; break; }
    // An unknown section code is ignored and does not fail the record.
    if (!match) return;

    // Every field first, so that a short record changes nothing.
    const Bytes amount = Field(f, 7);
    // Gross and qualifying amounts are read only for C6A from 2018, and only for codes that have
    // those columns.
    const bool amounts = !isS16 && m_period.from(2018);
    const double gross = amounts && match->gross >= 0 ? Number(Field(f, 8)) : 0.0;
    const double qualifying = amounts && match->qualifying >= 0 ? Number(Field(f, 9)) : 0.0;
    // The text is bound or converted through the Salary column's type, so a text code stores field
    // 7 as written.
    if (match->asText)
        setSalarySubText(match->deductible, amount);
    else
        setSalarySubNumber(match->deductible, Number(amount));
    if (amounts && match->gross >= 0)
        setSalarySubNumber(match->gross, gross);
    if (amounts && match->qualifying >= 0)
        setSalarySubNumber(match->qualifying, qualifying);
}

// Stores the last salary row still waiting; it has to be called after the last record, or that row
// is never written.
void StatementReader::finish() { storePendingSalaryRow(); }

} // namespace mendora
