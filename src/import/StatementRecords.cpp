#include "import/StatementRecords.h"
#include "platform/Vb.h"

#include <cmath>
#include <sqlite3.h>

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
    if (!(r >= double(min) && r <= double(max)))
        throw RecordError(QStringLiteral("\"%1\" is out of range.").arg(field));
    return qint64(r);
}

// The parts joined as "dd/mm/yyyy", read the way a date column reads a text.
static QString DayMonthYearText(const QString& field, bool yearToEnd)
{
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

using tds::Field;
using tds::IsBlank;
using tds::Number;

namespace detail {

// The columns a reader may fill in one table, inserted with one prepared statement. A column the
// table lacks is left out of the statement; giving it a value fails the record.
class RowSink {
public:
    RowSink(Database& db, const QString& table, const QStringList& wanted) : m_db(db), m_table(table)
    {
        QStringList present;
        for (const QString& c : wanted) {
            const bool exists = db.columnExists(table, c);
            m_slot.append(exists ? int(present.size()) : -1);
            m_names.append(c);
            if (exists) {
                present.append(c);
                m_types.append(ParseJetType(db.declaredType(table, c)));
            }
        }
        m_insert = std::make_unique<TypedInsert>(db, table, present);
        m_values.resize(present.size());
    }
    void begin() { for (QVariant& v : m_values) v = QVariant(); }
    void set(int column, const QVariant& value)
    {
        const int slot = m_slot[column];
        if (slot < 0) {
            if (value.isNull()) return;
            throw RecordError(QStringLiteral("Table %1 has no column %2.").arg(m_table, m_names[column]));
        }
        m_values[slot] = value;
    }
    bool has(int column) const { return m_slot[column] >= 0; }
    // Converts a value for a column the way the insert will, so that it fails at the record that gives it.
    QVariant converted(int column, const QVariant& value)
    {
        if (m_slot[column] < 0) {
            if (value.isNull()) return value;
            throw RecordError(QStringLiteral("Table %1 has no column %2.").arg(m_table, m_names[column]));
        }
        return convert(column, m_slot[column], value);
    }
    void convertAll()
    {
        for (int c = 0; c < m_slot.size(); ++c) {
            const int slot = m_slot[c];
            if (slot >= 0 && !m_values[slot].isNull())
                m_values[slot] = convert(c, slot, m_values[slot]);
        }
    }
    // Sets an already converted value.
    void setConverted(int column, const QVariant& value) { m_values[m_slot[column]] = value; }
    void store() { m_insert->run(m_values); }
    const QString& name(int column) const { return m_names[column]; }

private:
    QVariant convert(int column, int slot, const QVariant& value) const
    {
        QVariant out;
        QString reason;
        if (!ConvertToJetType(m_types[slot], value, &out, &reason))
            throw DbError(QStringLiteral("%1.%2: cannot store \"%3\" (%4)").arg(m_table, m_names[column], value.toString(), reason));
        return out;
    }

    Database& m_db;
    QString m_table;
    QStringList m_names;
    QList<int> m_slot;
    QList<JetType> m_types;   // by slot
    std::unique_ptr<TypedInsert> m_insert;
    QVariantList m_values;
};

} // namespace detail

using detail::RowSink;

namespace {

// --- Challan -------------------------------------------------------------------------------
enum ChallanCol {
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
    const char* code;
    const char* deductible;
    bool asText;
    const char* gross;
    const char* qualifying;
};
const SubRecordCode kS16Codes[] = {
    {"16(ii)", "EntnAllowance", true, nullptr, nullptr},
    {"16(iii)", "PTax16", true, nullptr, nullptr},
    {"16(ia)", "StdDed", true, nullptr, nullptr},
};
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

QVariant Null() { return QVariant(); }

} // namespace

StatementReader::StatementReader(Session& session, Database& db, bool downloaded, const QString& statementFileDate)
    : s(session), m_db(db), m_downloaded(downloaded), m_StatementFileDate(statementFileDate), m_form(session.g_FormNo)
{
    m_period = session.period();
    m_is24Q = m_form == QLatin1String("24Q");
    m_is26Q = m_form == QLatin1String("26Q");
    m_is27Q = m_form == QLatin1String("27Q");
    m_is27EQ = m_form == QLatin1String("27EQ");
}

StatementReader::~StatementReader() = default;

// --- BH --------------------------------------------------------------------------------------

void StatementReader::readBatchHeader(const QStringList& f)
{
    if (m_downloaded) {
        m_rrrNo = Field(f, 8);
        m_prevRrrNo = Field(f, 9);
        const qint64 rows = m_db.scalar(QStringLiteral("SELECT count(*) FROM VersionInfo")).toLongLong();
        const ColumnValues prns = {{QStringLiteral("OrgRRRNo"), m_rrrNo},
                                   {QStringLiteral("PrevRRRNo"), m_prevRrrNo},
                                   {QStringLiteral("DateCreation"), m_StatementFileDate}};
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

    const QString& fy = Field(f, 17);
    const QString first = fy.left(4);
    const auto opening = ParseDayFirst(QStringLiteral("01/04/") + first);
    const auto closing = ParseDayFirst(QStringLiteral("31/03/20") + fy.mid(4, 2));
    if (!opening || !closing)
        throw RecordError(QStringLiteral("Financial year \"%1\" gives no dates.").arg(fy));
    put("cocode", first);
    put("Year", first + u'-' + QString::number(Val(first) + 1, 'g', 15));
    put("adddt", *closing);
    put("opdt", *opening);
    put("cldt", *closing);
    put("tan", Field(f, 13));
    put("coname", Field(f, 19));

    if (m_downloaded) {
        if (!IsBlank(Field(f, 14)))
            s.g_ChallanSerialFloor = tds::WholeNumber(f[13], -32768, 32767);
        if (!IsBlank(Field(f, 43)))
            s.g_SalRecFloor = tds::WholeNumber(f[42], -2147483648LL, 2147483647LL);
    }

    static const char* const kDeductor[] = {"branch", "add1", "add2", "add3", "add4", "add5",
                                            "state", "pin", "Coemailid", "Costdcode", "Cotelno"};
    for (int i = 0; i < 11; ++i)
        putIfNotBlank(kDeductor[i], 20 + i);

    put("status", Field(f, 32));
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

void StatementReader::readChallan(const QStringList& f)
{
    if (!m_challan)
        m_challan = std::make_unique<RowSink>(m_db, QStringLiteral("Challan"), kChallanColumns);
    RowSink& r = *m_challan;
    r.begin();
    r.set(cPeriod, tds::Number(Field(f, 4)));
    r.set(cIntAllot, Number(Field(f, 34)));
    r.set(cOthsAllot, Number(Field(f, 35)));
    const QString& nil = Field(f, 6);
    r.set(cNILChln, nil.isEmpty() ? QStringLiteral("N") : nil);

    r.set(cTDSCD, Field(f, 21));
    for (int i = 0; i < 6; ++i)
        r.set(cTdsAmt + i, Number(Field(f, 22 + i)));

    const QString& challanNo = Field(f, 12);
    if (!challanNo.isEmpty())
        r.set(Field(f, 37) == QLatin1String("Y") ? cTVOUCHER : cCHALLAN, challanNo);
    else
        r.set(cTVOUCHER, Field(f, 14));

    const QString& deposited = Field(f, 18);
    if (!IsBlank(deposited))
        r.set(cCHLNDT, tds::DayMonthYear(deposited, false));
    if (!IsBlank(Field(f, 16)))
        r.set(cBSRCode, f[15]);
    r.set(cCHQNO, Number(Field(f, 36)));
    if (!Field(f, 37).isEmpty())
        r.set(cPAIDBY, f[36]);

    if (m_downloaded) {
        if (!IsBlank(Field(f, 8))) r.set(cExpectedDedLineNumber, f[7]);
        if (!IsBlank(Field(f, 9))) r.set(cChallanMatchingIndicator, f[8]);
    }
    if (!IsBlank(Field(f, 38))) r.set(cPendingBalance, f[37]);
    if (!IsBlank(Field(f, 29))) r.set(cDeducteeAnnexAmt, f[28]);
    if (m_period.from(2012) && !IsBlank(Field(f, 40))) r.set(cFees, f[39]);
    if (m_period.from(2013) && !IsBlank(Field(f, 41))) r.set(cMinorHead, f[40]);
    r.store();
}

// --- DD --------------------------------------------------------------------------------------

void StatementReader::readDeductee(const QStringList& f)
{
    if (!m_tran)
        m_tran = std::make_unique<RowSink>(m_db, QStringLiteral("Tran"), kTranColumns);
    RowSink& r = *m_tran;
    r.begin();
    const bool is24Q = m_is24Q, is27Q = m_is27Q, is27EQ = m_is27EQ;

    r.set(tTdsRate, Number(Field(f, is24Q ? 7 : 26)));
    r.set(tGlcd, 1);
    r.set(tPeriod, Field(f, 4));
    r.set(tDocNo, tds::Number(Field(f, 1)));
    r.set(tDDSrNo, Number(Field(f, 5)));
    r.set(tStatus, Number(Field(f, 8)));
    if (VbTrim(Field(f, 6)) != QLatin1String("O"))
        r.set(tUpdMode, f[5]);

    r.set(tDocAmt, Number(Field(f, 22)));
    if (!Field(f, 23).isEmpty())   // the column reads the text day first; a text that makes no date fails
        r.set(tDocDt, tds::DayMonthYear(f[22].left(8), false));
    if (is27EQ)
        r.set(tPostedTds, Number(Field(f, 21)));
    else if (!Field(f, 27).isEmpty())
        r.set(tGrossingUp, f[26]);

    r.set(tGrossAmt, Number(Field(f, 14)));
    r.set(tSurAmt, Number(Field(f, 15)));
    r.set(tEduCess, Number(Field(f, 16)));
    r.set(tTdsAmt, Number(Field(f, 17)));
    r.set(tTaxAllot, Number(Field(f, 19)));

    const QString& deducted = Field(f, 24);
    if (!deducted.isEmpty() && deducted != QLatin1String("        "))
        r.set(tDedDt, tds::DayMonthYear(deducted.left(8), false));
    const QString& bookEntry = Field(f, 28);
    if (!bookEntry.isEmpty() && VbTrim(bookEntry).toUpper() != QLatin1String("NULL"))
        r.set(tPaidCr, bookEntry);
    if (!Field(f, 30).isEmpty())
        r.set(tSplSection, f[29]);

    r.set(tPartyName, Field(f, 13));
    if (!IsBlank(Field(f, 10))) r.set(tPan, f[9]);
    if (!IsBlank(Field(f, 12))) r.set(tPanRef, f[11]);

    bool panValid = false;
    if (!IsBlank(Field(f, 31)))
        panValid = VbTrim(f[30]).toUpper() == QLatin1String("Y");
    r.set(tIsPanValid, panValid);
    if (!IsBlank(Field(f, 32))) r.set(tPanChangedCounter, f[31]);

    if (m_period.from(2013)) {
        if (!IsBlank(Field(f, 34))) r.set(tSection, f[33]);
        if (!IsBlank(Field(f, 35))) r.set(tCertNo, f[34]);
        if (is27Q)
            for (int i = 0; i < 4; ++i)
                if (!IsBlank(Field(f, 36 + i))) r.set(tItTdsRate + i, f[35 + i]);
    }
    if (is27Q && m_period.hasAdditionalDetails())
        for (int i = 0; i < 4; ++i)
            if (!IsBlank(Field(f, 40 + i))) r.set(tEmailIdDeductee + i, f[39 + i]);
    if (is27EQ && m_period.hasAdditionalDetails()) {
        if (!IsBlank(Field(f, 44))) r.set(tIsNRI_TCS, f[43]);
        if (!IsBlank(Field(f, 45))) r.set(tIsPE_NRI_TCS, f[44]);
    }
    if (m_period.is26Q27QFrom2019Q2() && !IsBlank(Field(f, 44))) r.set(tExcess1cr, f[43]);
    if (m_period.is26Q27QFrom2020Q2()) {
        if (!IsBlank(Field(f, 45))) r.set(tLess1Crore, f[44]);
        if (!IsBlank(Field(f, 46))) r.set(tMore1Crore, f[45]);
    }
    r.store();
}

// --- SD --------------------------------------------------------------------------------------

void StatementReader::readSalaryDetail(const QStringList& f)
{
    m_LastSdLineNo = qint32(tds::WholeNumber(Field(f, 1), -2147483648LL, 2147483647LL));
    if (!m_salary) {
        m_salary = std::make_unique<RowSink>(m_db, QStringLiteral("Salary"), kSalaryColumns);
        // Field 81 has a column only from 2023; earlier statements do not read it.
        m_salaryHasOtherSplAllowance = m_db.columnExists(QStringLiteral("Salary"), QStringLiteral("OtherSplAllowance"));
    }
    storePendingSalaryRow();
    RowSink& r = *m_salary;
    r.begin();
    int col = 0;
    auto setText = [&](const QString& v) { r.set(col++, v); };

    setText(f[0]);                      // LineNo
    setText(Field(f, 2));               // RecType
    setText(Field(f, 3));               // BatchNo
    setText(Field(f, 4));               // SalRecNo
    r.set(col++, Field(f, 5) == QLatin1String("F") ? QVariant(QStringLiteral("F")) : Null());
    for (int k = 7; k <= 10; ++k, ++col)   // EmpPan, PanRefNo, EmpName, EmpCategory
        if (!IsBlank(Field(f, k))) r.set(col, f[k - 1]);
    r.set(col++, tds::DayMonthYear(Field(f, 11), true));
    r.set(col++, tds::DayMonthYear(Field(f, 12), true));
    setText(Field(f, 13));                                  // TolSalary
    for (int k = 16; k <= 19; ++k) setText(Field(f, k));    // IncomeCharge .. GrossTotIncome
    for (int k = 22; k <= 30; ++k) setText(Field(f, k));    // TotalVIA .. SortfallTax
    bool panValid = false;
    if (!IsBlank(Field(f, 31)))
        panValid = VbTrim(f[30].toUpper()) == QLatin1String("Y");
    r.set(col++, panValid);
    if (!IsBlank(Field(f, 32))) r.set(col, f[31]);
    ++col;
    for (int k = 35; k <= 38; ++k) r.set(col++, Number(Field(f, k)));   // taxableAmt .. RepAmtTaxDed
    setText(Field(f, 39));                                                // TaxDedHigerRate

    if (m_period.from(2016)) {
        setText(Field(f, 61));                              // SuperAnnuationName
        for (int k = 62; k <= 63; ++k, ++col)
            if (!Field(f, k).isEmpty()) r.set(col, tds::DayMonthYear(f[k - 1], true));
        for (int k = 64; k <= 66; ++k) r.set(col++, Number(Field(f, k)));
        for (int k = 42; k <= 49; ++k) setText(Field(f, k));    // landlords
        for (int k = 52; k <= 59; ++k) setText(Field(f, k));    // lenders
    } else {
        col += 22;
    }

    if (m_period.from(2018)) {
        auto numberIfNotEmpty = [&](int k) {
            if (!Field(f, k).isEmpty()) r.set(col, Number(f[k - 1]));
            ++col;
        };
        for (int k = 68; k <= 75; ++k) numberIfNotEmpty(k);   // GrossSalaryA .. HRA
        if (m_salaryHasOtherSplAllowance) numberIfNotEmpty(81);
        else ++col;
        for (int k = 76; k <= 79; ++k) numberIfNotEmpty(k);   // AmtOtherExemption .. Rebate87
    }
    // Convert now so that a value the row cannot take fails this line, not a later one.
    r.convertAll();
    m_salaryPending = true;
    m_pendingLineNo = m_LastSdLineNo;
}

void StatementReader::storePendingSalaryRow()
{
    if (!m_salaryPending) return;
    m_salary->store();
    m_salaryPending = false;
    if (!m_storedSalaryRow.contains(m_pendingLineNo))
        m_storedSalaryRow.insert(m_pendingLineNo, sqlite3_last_insert_rowid(m_db.handle()));
}

void StatementReader::setSalarySubValue(const QString& column, const QVariant& value)
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        for (int i = 0; i < kSalaryColumns.size(); ++i) h.insert(kSalaryColumns[i], i);
        return h;
    }();
    const int c = index.value(column, -1);
    const QVariant converted = m_salary->converted(c, value);
    auto stored = m_storedSalaryRow.constFind(m_LastSdLineNo);
    if (stored != m_storedSalaryRow.constEnd())
        m_db.update(QStringLiteral("Salary"), {{column, converted}}, QStringLiteral("rowid = ?"), {*stored});
    else
        m_salary->setConverted(c, converted);
}

// --- S16, C6A ---------------------------------------------------------------------------------

void StatementReader::readSalarySubRecord(const QStringList& f)
{
    // The row of the last SD record: the first row with its line number.
    const bool found = m_storedSalaryRow.contains(m_LastSdLineNo) || (m_salaryPending && m_pendingLineNo == m_LastSdLineNo);
    if (!found)
        throw RecordError(QStringLiteral("No salary detail record before this %1 record.").arg(FieldAt(f, 2)));

    const bool isS16 = f[1] == QLatin1String("S16");
    const QString& code = Field(f, 6);
    const SubRecordCode* match = nullptr;
    if (isS16) {
        for (const SubRecordCode& c : kS16Codes)
            if (code == QLatin1String(c.code)) { match = &c; break; }
    } else {
        for (const SubRecordCode& c : kC6ACodes)
            if (code == QLatin1String(c.code)) { match = &c; break; }
    }
    if (!match) return;

    // Every field first, so that a short record changes nothing.
    const QString& amount = Field(f, 7);
    const bool amounts = !isS16 && m_period.from(2018);
    const double gross = amounts && match->gross ? Number(Field(f, 8)) : 0.0;
    const double qualifying = amounts && match->qualifying ? Number(Field(f, 9)) : 0.0;
    setSalarySubValue(QString::fromLatin1(match->deductible), match->asText ? QVariant(amount) : QVariant(Number(amount)));
    if (amounts && match->gross)
        setSalarySubValue(QString::fromLatin1(match->gross), gross);
    if (amounts && match->qualifying)
        setSalarySubValue(QString::fromLatin1(match->qualifying), qualifying);
}

void StatementReader::finish() { storePendingSalaryRow(); }

} // namespace mendora
