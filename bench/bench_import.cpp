// Imports a consolidated statement and, beside it, bulk-inserts the same rows into the same
// schema with the SQLite C API directly (the baseline); prints rows per second and peak memory.
//   bench_import <file.tds>            runs both, each in a process of its own, and compares
//   bench_import import <file.tds>     the import alone
//   bench_import baseline <file.tds>   the baseline alone
// Generate the statements with bench_tds_generator. Aim: import within 2x of the baseline,
// peak memory under 300 MB.
#include "import/ImportDriver.h"
#include "import/ImportSchema.h"
#include "platform/Database.h"
#include "platform/Services.h"
#include "session/Session.h"
#include "session/WorkingDatabase.h"
#include "Fakes.h"
#include "TestHome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using namespace mendora;
using namespace mendora::test;

namespace {

long PeakMemoryKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

qint64 RowCount(Database& db)
{
    qint64 n = 0;
    for (const char* t : {"Parameter", "Challan", "Tran", "Salary"})
        n += db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(t))).toLongLong();
    return n;
}

void Report(const char* what, qint64 rows, qint64 ms)
{
    std::printf("%s rows=%lld ms=%lld rows_per_s=%.0f peak_kb=%ld\n", what, static_cast<long long>(rows),
                static_cast<long long>(ms), ms > 0 ? rows * 1000.0 / ms : 0.0, PeakMemoryKb());
}

int RunImport(const QString& path)
{
    TestHome home;
    FakeServices fakes;
    Session s;
    ImportRequest r;
    r.path = path;
    qint64 lastLine = 0;
    r.progress = [&lastLine](qint64 n, qint64, const QString&) { lastLine = n; };
    QElapsedTimer t;
    t.start();
    const ImportResult result = ImportConsolidatedStatement(s, r);
    const qint64 ms = t.elapsed();
    if (result.outcome != ImportOutcome::Imported) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(result.failure));
        return 1;
    }
    Report("import", RowCount(s.g_WorkDb), ms);
    return 0;
}

// --- baseline ----------------------------------------------------------------------------------

enum Kind { Text, TextNotBlank, TextNotEmpty, Num, NumNotEmpty, Date, DateNotEmpty, DateNotBlank, YesIfY, One,
            IntNotBlank, NotO, NotNull, NilN, Amount, AmountNotBlank, DocNo };
struct Col { const char* name; int field; Kind kind; };

bool Blank(std::string_view v) { return v.find_first_not_of(' ') == std::string_view::npos; }

class Table {
public:
    Table(sqlite3* db, const char* table, std::vector<Col> cols) : m_cols(std::move(cols))
    {
        std::string sql = std::string("INSERT INTO ") + table + " (";
        std::string marks;
        for (size_t i = 0; i < m_cols.size(); ++i) {
            sql += (i ? ",\"" : "\"") + std::string(m_cols[i].name) + "\"";
            marks += i ? ",?" : "?";
        }
        sql += ") VALUES (" + marks + ")";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &m_stmt, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sql.c_str(), sqlite3_errmsg(db));
            std::exit(1);
        }
    }
    ~Table() { sqlite3_finalize(m_stmt); }
    int columnOf(const char* name) const
    {
        for (size_t i = 0; i < m_cols.size(); ++i) if (std::strcmp(m_cols[i].name, name) == 0) return int(i) + 1;
        return 0;
    }
    sqlite3_stmt* stmt() const { return m_stmt; }
    void bind(const std::vector<std::string_view>& f)
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        for (size_t i = 0; i < m_cols.size(); ++i) {
            const Col& c = m_cols[i];
            const int k = int(i) + 1;
            const std::string_view v = c.field > 0 && size_t(c.field) <= f.size() ? f[c.field - 1] : std::string_view();
            switch (c.kind) {
            case One: sqlite3_bind_int(m_stmt, k, 1); break;
            case Text: bindText(k, v); break;
            case TextNotBlank: if (!Blank(v)) bindText(k, v); break;
            case TextNotEmpty: if (!v.empty()) bindText(k, v); break;
            case NotO: if (v != "O") bindText(k, v); break;
            case NotNull: if (!v.empty() && v != "NULL") bindText(k, v); break;
            case NilN: if (v.empty()) bindText(k, "N"); else bindText(k, v); break;
            case Num: case Amount: sqlite3_bind_double(m_stmt, k, std::strtod(std::string(v).c_str(), nullptr)); break;
            case NumNotEmpty: if (!v.empty()) sqlite3_bind_double(m_stmt, k, std::strtod(std::string(v).c_str(), nullptr)); break;
            case AmountNotBlank: case IntNotBlank:
                if (!Blank(v)) sqlite3_bind_double(m_stmt, k, std::strtod(std::string(v).c_str(), nullptr));
                break;
            case DocNo: bindText(k, std::to_string(std::atol(std::string(v).c_str()))); break;
            case Date: bindDate(k, v); break;
            case DateNotEmpty: if (!v.empty()) bindDate(k, v); break;
            case DateNotBlank: if (!Blank(v)) bindDate(k, v); break;
            case YesIfY: sqlite3_bind_int(m_stmt, k, v == "Y" ? 1 : 0); break;
            }
        }
    }
    void step(sqlite3* db)
    {
        if (sqlite3_step(m_stmt) != SQLITE_DONE) {
            std::fprintf(stderr, "insert: %s\n", sqlite3_errmsg(db));
            std::exit(1);
        }
    }

private:
    void bindText(int k, std::string_view v) { sqlite3_bind_text(m_stmt, k, v.data(), int(v.size()), SQLITE_TRANSIENT); }
    void bindDate(int k, std::string_view v)
    {
        if (v.size() < 8) return;
        char iso[11] = {v[4], v[5], v[6], v[7], '-', v[2], v[3], '-', v[0], v[1], 0};
        sqlite3_bind_text(m_stmt, k, iso, 10, SQLITE_TRANSIENT);
    }
    std::vector<Col> m_cols;
    sqlite3_stmt* m_stmt = nullptr;
};

int RunBaseline(const QString& path)
{
    TestHome home;
    FakeServices fakes;
    Session s;
    // The same schema the import builds (not timed).
    s.setIdentity(QStringLiteral("26Q"), QStringLiteral("2023-2024"), QStringLiteral("Q3"));
    FILE* in = std::fopen(path.toLocal8Bit().constData(), "rb");
    if (!in) { std::perror("open"); return 1; }
    char buf[8192];
    std::fgets(buf, sizeof buf, in);
    std::fgets(buf, sizeof buf, in);
    const bool is24Q = std::strstr(buf, "^24Q^") != nullptr;
    if (is24Q) s.setIdentity(QStringLiteral("24Q"), QStringLiteral("2023-2024"), QStringLiteral("Q4"));
    std::rewind(in);
    if (!CreateWorkingDatabase(s, home.file(QStringLiteral("baseline.data")))) return 1;
    RunImportSchemaUpgrades(s);
    sqlite3* db = s.g_WorkDb.handle();

    Table parameter(db, "Parameter", {{"cocode", 17, Text}, {"Year", 17, Text}, {"adddt", 0, Text}, {"opdt", 0, Text},
                                      {"cldt", 0, Text}, {"tan", 13, Text}, {"coname", 19, Text}, {"add1", 21, TextNotBlank},
                                      {"add2", 22, TextNotBlank}, {"state", 26, TextNotBlank}, {"pin", 27, TextNotBlank},
                                      {"Coemailid", 28, TextNotBlank}, {"status", 32, Text}, {"pan", 15, TextNotBlank},
                                      {"person", 33, Text}, {"desig", 34, TextNotBlank}, {"padd1", 35, TextNotBlank},
                                      {"pstate", 40, TextNotBlank}, {"ppin", 41, TextNotBlank}, {"PMobileNo", 48, TextNotBlank}});
    Table challan(db, "Challan", {{"Period", 4, DocNo}, {"IntAllot", 34, Num}, {"OthsAllot", 35, Num}, {"NILChln", 6, NilN},
                                  {"TDSCD", 21, Text}, {"TdsAmt", 22, Num}, {"TDSSUR", 23, Num}, {"EduCess", 24, Num},
                                  {"TDSINT", 25, Num}, {"TDSOTH", 26, Num}, {"AMTPAID", 27, Num}, {"CHALLAN", 12, TextNotEmpty},
                                  {"CHLNDT", 18, DateNotBlank}, {"BSRCode", 16, TextNotBlank}, {"CHQNO", 36, Num},
                                  {"PAIDBY", 37, TextNotEmpty}, {"ExpectedDedLineNumber", 8, IntNotBlank},
                                  {"ChallanMatchingIndicator", 9, TextNotBlank}, {"PendingBalance", 38, AmountNotBlank},
                                  {"DeducteeAnnexAmt", 29, AmountNotBlank}, {"Fees", 40, AmountNotBlank},
                                  {"MinorHead", 41, TextNotBlank}});
    std::vector<Col> tranCols = {{"Glcd", 0, One}, {"Period", 4, Text}, {"DocNo", 1, DocNo}, {"DDSrNo", 5, Num},
                                 {"Status", 8, Num}, {"UpdMode", 6, NotO}, {"TdsRate", is24Q ? 7 : 26, Num},
                                 {"DocAmt", 22, Num}, {"DocDt", 23, DateNotEmpty}, {"GrossingUp", 27, TextNotEmpty},
                                 {"GrossAmt", 14, Num}, {"SurAmt", 15, Num}, {"EduCess", 16, Num}, {"TdsAmt", 17, Num},
                                 {"TaxAllot", 19, Num}, {"DedDt", 24, DateNotBlank}, {"PaidCr", 28, NotNull},
                                 {"SplSection", 30, TextNotEmpty}, {"PartyName", 13, Text}, {"Pan", 10, TextNotBlank},
                                 {"PanRef", 12, TextNotBlank}, {"IsPanValid", 31, YesIfY}, {"PanChangedCounter", 32, IntNotBlank},
                                 {"Section", 34, TextNotBlank}, {"CertNo", 35, TextNotBlank}};
    if (!is24Q)
        for (Col c : {Col{"Excess1cr", 44, AmountNotBlank}, Col{"Less1Crore", 45, AmountNotBlank}, Col{"More1Crore", 46, AmountNotBlank}})
            tranCols.push_back(c);
    Table tran(db, "Tran", tranCols);
    std::vector<Col> salaryCols = {{"LineNo", 1, Num}, {"RecType", 2, Text}, {"BatchNo", 3, Num}, {"SalRecNo", 4, Num},
                                   {"Mode", 5, TextNotEmpty}, {"EmpPan", 7, TextNotBlank}, {"PanRefNo", 8, TextNotBlank},
                                   {"EmpName", 9, TextNotBlank}, {"EmpCategory", 10, TextNotBlank}, {"EmpFromDate", 11, Date},
                                   {"EmpToDate", 12, Date}, {"TolSalary", 13, Amount}, {"IncomeCharge", 16, Amount},
                                   {"IncomeFromSalary", 17, Amount}, {"IncomeOther", 18, Amount}, {"GrossTotIncome", 19, Amount},
                                   {"TotalVIA", 22, Amount}, {"TotTaxIncome", 23, Amount}, {"IncomeTax", 24, Amount},
                                   {"Surcharge", 25, Amount}, {"EduCess", 26, Amount}, {"IncomeTaxRel", 27, Amount},
                                   {"NetIncome", 28, Amount}, {"TotAmtOfTax", 29, Amount}, {"SortfallTax", 30, Amount},
                                   {"IsPanValid", 31, YesIfY}, {"PanChangedCounter", 32, IntNotBlank}, {"taxableAmt", 35, Num},
                                   {"reportedAmt", 36, Num}, {"TotAmtTaxDed", 37, Num}, {"RepAmtTaxDed", 38, Num},
                                   {"TaxDedHigerRate", 39, Text}, {"SuperAnnuationName", 61, Text},
                                   {"SuperAnnuationContributionFrom", 62, DateNotEmpty}, {"SuperAnnuationContributionTo", 63, DateNotEmpty},
                                   {"PrincipalAndIntfrmSuperAnnuation", 64, Num}, {"SuperAnnuationAverageRate", 65, Num},
                                   {"SuperAnnuationAmtTaxDeducted", 66, Num}};
    const char* landlords[] = {"LandLordPAN1", "LandLordName1", "LandLordPAN2", "LandLordName2", "LandLordPAN3",
                               "LandLordName3", "LandLordPAN4", "LandLordName4", "LenderPAN1", "LenderName1", "LenderPAN2",
                               "LenderName2", "LenderPAN3", "LenderName3", "LenderPAN4", "LenderName4"};
    for (int i = 0; i < 16; ++i) salaryCols.push_back({landlords[i], i < 8 ? 42 + i : 44 + i, Text});
    const char* breakdown[] = {"GrossSalaryA", "ValueOfPerquisitesB", "ProfitsInLieuOfSalaryC", "TravelConcession", "Gratuity",
                               "CommutedValuePension", "LeaveEncashment", "HRA", "AmtOtherExemption", "TotAmtOfExemption",
                               "OtherIncome", "Rebate87"};
    for (int i = 0; i < 12; ++i) salaryCols.push_back({breakdown[i], 68 + i, NumNotEmpty});
    salaryCols.push_back({"OtherSplAllowance", 81, NumNotEmpty});
    const int firstSub = int(salaryCols.size()) + 1;
    const char* subColumns[] = {"StdDed", "PTax16", "80C", "80C_Gross", "80D", "80D_Gross", "80CCD1B", "80CCD1B_Gross",
                                "80TTA", "80TTA_Gross", "80TTA_Qualifying"};
    for (const char* c : subColumns) salaryCols.push_back({c, 0, Text});   // bound from the sub-records
    Table salary(db, "Salary", salaryCols);
    bool salaryPending = false;
    auto storeSalary = [&] { if (salaryPending) salary.step(db); salaryPending = false; };
    auto setSub = [&](const char* column, std::string_view amount) {
        sqlite3_bind_double(salary.stmt(), salary.columnOf(column), std::strtod(std::string(amount).c_str(), nullptr));
    };
    (void)firstSub;

    QElapsedTimer t;
    t.start();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    std::vector<std::string_view> f;
    std::string line;
    char chunk[8192];
    qint64 lines = 0;
    while (std::fgets(chunk, sizeof chunk, in)) {
        line = chunk;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        ++lines;
        f.clear();
        size_t start = 0;
        for (;;) {
            const size_t caret = line.find('^', start);
            f.emplace_back(line.data() + start, (caret == std::string::npos ? line.size() : caret) - start);
            if (caret == std::string::npos) break;
            start = caret + 1;
        }
        const std::string_view type = f.size() > 1 ? f[1] : std::string_view();
        if (type == "BH") {
            parameter.bind(f);
            sqlite3_bind_text(parameter.stmt(), 3, "2024-03-31", -1, SQLITE_STATIC);
            sqlite3_bind_text(parameter.stmt(), 4, "2023-04-01", -1, SQLITE_STATIC);
            sqlite3_bind_text(parameter.stmt(), 5, "2024-03-31", -1, SQLITE_STATIC);
            parameter.step(db);
        } else if (type == "CD") {
            challan.bind(f);
            challan.step(db);
        } else if (type == "DD") {
            tran.bind(f);
            tran.step(db);
        } else if (type == "SD") {
            storeSalary();
            salary.bind(f);
            salaryPending = true;
        } else if (type == "S16") {
            setSub(f[5] == "16(ia)" ? "StdDed" : "PTax16", f[6]);
        } else if (type == "C6A") {
            const std::string code(f[5]);
            const char* col = code == "80C" ? "80C" : code == "80D" ? "80D" : code == "80CCD(1B)" ? "80CCD1B" : "80TTA";
            setSub(col, f[6]);
            setSub((std::string(col) + "_Gross").c_str(), f[7]);
            if (code == "80TTA") setSub("80TTA_Qualifying", f[8]);
        }
    }
    storeSalary();
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const qint64 ms = t.elapsed();
    std::fclose(in);
    Report("baseline", RowCount(s.g_WorkDb), ms);
    std::printf("lines=%lld\n", static_cast<long long>(lines));
    return 0;
}

QString RunChild(const QString& mode, const QString& path)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {mode, path});
    p.waitForFinished(-1);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

double Field(const QString& report, const QString& key)
{
    for (const QString& part : report.split(QRegularExpression(QStringLiteral("\\s+"))))
        if (part.startsWith(key + QLatin1Char('='))) return part.mid(key.size() + 1).toDouble();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("import")) return RunImport(QFileInfo(args[1]).absoluteFilePath());
    if (args.size() == 2 && args[0] == QLatin1String("baseline")) return RunBaseline(QFileInfo(args[1]).absoluteFilePath());
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: bench_import [import|baseline] <file.tds>\n");
        return 2;
    }
    const QString path = QFileInfo(args[0]).absoluteFilePath();
    const QString baseline = RunChild(QStringLiteral("baseline"), path);
    const QString import = RunChild(QStringLiteral("import"), path);
    std::printf("%s%s", qPrintable(baseline), qPrintable(import));
    const double ratio = Field(import, QStringLiteral("ms")) / std::max(1.0, Field(baseline, QStringLiteral("ms")));
    const double peakMb = Field(import, QStringLiteral("peak_kb")) / 1024.0;
    std::printf("import/baseline time: %.2fx (aim <= 2x)  import peak memory: %.0f MB (aim < 300 MB)\n", ratio, peakMb);
    return 0;
}
