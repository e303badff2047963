// Times the deductee correction workbook import against reading the same workbook's cells alone,
// and against its floor: the same changes made to the same statement through the SQLite C API.
//   bench_correction_import [rows [filed [copy]]]   a 26Q statement of `filed` deductee rows (200,000 by
//                                            default) in ten challans and a workbook of `rows`
//                                            correction rows (50,000 by default): six in ten
//                                            Modify, three Add, one Delete
//   bench_correction_import floor <statement> <rows> <filed>   the floor alone, on a copy of the statement
// Reports the reading alone (every row of the active sheet down to the first blank operation word,
// the text of each cell of the layout), the floor, the first import, a second import of the same
// workbook (which adds nothing), each import's ratio to the reading and to the reading and the
// floor together, and the peak memory; with `copy`, the statement after both imports is written
// there (to compare the stored rows of two builds).
// The floor runs after the imports in a process of its own (its memory is not the import's), on a
// copy of the statement as the imports found it, and applies the workbook's rows twice, each time
// in one transaction with the import's page cache: the statement's own indexes, each row looked up
// and written with statements prepared once, the values bound as the import stores them
// (converted before the clock starts). Its Tran and RTran rows are then compared with the import's.
// Aim: each import within twice the reading, and within 1.5 times the reading and the floor
// together, by wall time and by processor time alike; the floor stores the import's rows. The exit status is 1 when the aim is missed.
#include "BenchSupport.h"
#include "exchange/CorrectionImport.h"
#include "platform/Database.h"
#include "platform/WorkbookWriter.h"
#include "session/Session.h"
#include "Fakes.h"
#include "FixtureDb.h"
#include "MemoryGrowth.h"
#include "TestHome.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

using namespace mendora;
using namespace mendora::bench;
using namespace mendora::test;

namespace {

constexpr int kChallans = 10;
constexpr int kLastColumn = 19;   // the 26Q layout ends with the reason in column 19
const QDate kFirstDay(2023, 4, 1);

// The cells of workbook row r (from row 2 on), columns 1 to kLastColumn.
QVariantList RowCells(int r, int filed)
{
    const int kind = r % 10;   // 0-5 Modify, 6-8 Add, 9 Delete
    const QString word = kind < 6 ? QStringLiteral("Modify") : kind < 9 ? QStringLiteral("Add") : QStringLiteral("Delete");
    const QDate day = kFirstDay.addDays(r % 90);
    return {word, 1 + (r / kChallans) % (filed / kChallans), QString::number(1 + r % kChallans),
            QStringLiteral("REF%1").arg(r), QVariant(), QVariant(),
            QStringLiteral("ABCPE%1K").arg(r % 10000, 4, 10, QLatin1Char('0')),
            QStringLiteral("Deductee number %1").arg(r), QVariant(), day,
            // every fifth amount typed as text with separators
            r % 5 == 0 ? QVariant(QStringLiteral("1,%1.50").arg(r % 1000, 3, 10, QLatin1Char('0'))) : QVariant(1000.5 + r),
            100.05, 0.0, 4.0, QVariant(), 104.05, day, 10.0, r % 50 == 0 ? QStringLiteral("A") : QString()};
}

bool WriteWorkbook(const QString& path, int rows, int filed)
{
    WorkbookWriter out(path);
    out.addSheet(QStringLiteral("Welcome"));
    out.write(3, 7, QStringLiteral("26Q deductee corrections"));
    out.addSheet(QStringLiteral("Deductee"));
    QStringList headings;
    for (int c = 1; c <= kLastColumn; ++c)
        headings.append(QStringLiteral("Column %1").arg(c));
    out.writeHeading(headings);
    for (int r = 0; r < rows; ++r)
        if (!out.writeRow(r + 2, RowCells(r, filed)))
            return false;
    out.setActiveSheet(1);
    return out.close();
}

// --- the floor ---------------------------------------------------------------------------------

// One workbook row as the import stores it.
struct Change {
    char mode = 0;   // 'A', 'U', 'D'
    std::string challan;
    long long serial = 0;
    std::string panRef, pan, name, payDate, dedDate, reason;   // reason empty: a blank cell
    double paid = 0, tds = 0, surcharge = 0, cess = 0, deposited = 0, rate = 0, taxDeducted = 0;
};

std::string Utf8(const QString& s) { return s.toStdString(); }

std::vector<Change> Changes(int rows, int filed)
{
    auto stored = [](const QVariant& v) {   // an amount cell as the import reads it
        if (v.typeId() == QMetaType::QString) {
            QString plain = v.toString();
            plain.remove(QLatin1Char(','));
            return Money::parse(plain)->toDouble();
        }
        return Money::fromDouble(v.toDouble()).toDouble();
    };
    std::vector<Change> out;
    for (int r = 0; r < rows; ++r) {
        const QVariantList cells = RowCells(r, filed);
        Change c;
        c.mode = cells[0].toString() == QLatin1String("Modify") ? 'U' : cells[0].toString().at(0).toLatin1();
        c.challan = Utf8(cells[2].toString());
        c.serial = cells[1].toLongLong();
        c.panRef = Utf8(cells[3].toString());
        c.pan = Utf8(cells[6].toString());
        c.name = Utf8(cells[7].toString());
        c.payDate = Utf8(cells[9].toDate().toString(Qt::ISODate));
        c.paid = stored(cells[10]);
        c.tds = stored(cells[11]);
        c.surcharge = stored(cells[12]);
        c.cess = stored(cells[13]);
        c.deposited = stored(cells[15]);
        c.dedDate = Utf8(cells[16].toDate().toString(Qt::ISODate));
        c.rate = stored(cells[17]);
        c.reason = Utf8(cells[18].toString());
        c.taxDeducted = (Money::fromDouble(c.tds) + Money::fromDouble(c.surcharge) + Money::fromDouble(c.cess)).toDouble();
        out.push_back(std::move(c));
    }
    return out;
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
            std::exit(2);
        }
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& text(int k, const std::string& v)
    {
        sqlite3_bind_text(m_stmt, k, v.data(), int(v.size()), SQLITE_STATIC);
        return *this;
    }
    Statement& number(int k, double v)
    {
        sqlite3_bind_double(m_stmt, k, v);
        return *this;
    }
    Statement& whole(int k, long long v)
    {
        sqlite3_bind_int64(m_stmt, k, v);
        return *this;
    }
    bool row() { return sqlite3_step(m_stmt) == SQLITE_ROW; }
    void run()
    {
        if (sqlite3_step(m_stmt) != SQLITE_DONE) {
            std::fprintf(stderr, "floor: %s\n", sqlite3_errmsg(m_db));
            std::exit(2);
        }
        sqlite3_reset(m_stmt);
    }
    void reset() { sqlite3_reset(m_stmt); }
    sqlite3_stmt* get() const { return m_stmt; }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// The values that make an added row the same row again, as one text: texts as they are, amounts
// in ten-thousandths, dates as stored.
std::string SameRowKey(const Change& c)
{
    auto amount = [](double v) { return std::to_string(std::llround(v * 10000)); };
    return c.panRef + '\x1f' + c.pan + '\x1f' + c.name + '\x1f' + c.payDate + '\x1f' + amount(c.paid) + '\x1f'
           + amount(c.tds) + '\x1f' + amount(c.surcharge) + '\x1f' + amount(c.cess) + '\x1f' + amount(c.deposited)
           + '\x1f' + c.dedDate + '\x1f' + amount(c.rate) + '\x1f' + c.reason;
}

std::string SameRowKey(sqlite3_stmt* q)
{
    std::string key;
    const bool amount[] = {false, false, false, false, true, true, true, true, true, false, true, false};
    for (int k = 0; k < 12; ++k) {
        if (k)
            key += '\x1f';
        if (amount[k])
            key += std::to_string(std::llround(sqlite3_column_double(q, k) * 10000));
        else if (const unsigned char* t = sqlite3_column_text(q, k))
            key += reinterpret_cast<const char*>(t);
    }
    return key;
}

// Applies the changes in one transaction, as the import applies them.
void ApplyFloor(sqlite3* db, const std::vector<Change>& changes)
{
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    Statement target(db, "SELECT t.DocNo, r.rowid, r.Mode, r.Status FROM Tran t"
                         " LEFT JOIN RTran r ON r.rowid = (SELECT rowid FROM RTran WHERE DDSrNo = t.DDSrNo"
                         " AND Period = t.Period ORDER BY rowid LIMIT 1)"
                         " WHERE t.DDSrNo = ? AND t.Period = ? ORDER BY t.rowid LIMIT 1");
    Statement corrections(db, "SELECT rowid, Mode, DocNo FROM RTran WHERE DDSrNo = ? AND Period = ? ORDER BY rowid");
    Statement challanExists(db, "SELECT 1 FROM Challan WHERE Period = ?");
    Statement lastSerial(db, "SELECT MAX(DDSrNo) FROM Tran WHERE Period = ?");
    Statement addedRows(db, "SELECT PanRef, Pan, PartyName, DocDt, DocAmt, GrossAmt, SurAmt, EduCess, TaxAllot, DedDt,"
                            " TdsRate, SplSection FROM RTran WHERE Period = ? AND Mode = 'A'");
    Statement placeholder(db, "INSERT INTO Tran (Glcd, DocNo, PartyName, DedDt, DDSrNo, Period) VALUES (1, ?, ?, ?, ?, ?)");
    Statement added(db, "INSERT INTO RTran (Glcd, Period, DocNo, DDSrNo, DocAmt, DocDt, TdsRate, GrossAmt, SurAmt, EduCess,"
                        " TdsAmt, TaxAllot, DedDt, SplSection, PartyName, Pan, PanRef, PostedTds, REmailIdDeductee,"
                        " RContactDeductee, RAddressDeductee, RTINDeductee, IsRNRI_TCS, IsRPE_NRI_TCS, PaidCr, Mode)"
                        " VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, '', '', '', '', '', '', 'N', 'A')");
    const char* modifiedColumns = "PanRef, Pan, PartyName, DocDt, DocAmt, GrossAmt, SurAmt, EduCess, TaxAllot, DedDt, TdsRate";
    Statement modified[2] = {
        {db, (std::string("INSERT INTO RTran (Glcd, Period, DocNo, DDSrNo, ") + modifiedColumns
              + ", Mode, PaidCr) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'U', 'N')").c_str()},
        {db, (std::string("INSERT INTO RTran (Glcd, Period, DocNo, DDSrNo, ") + modifiedColumns
              + ", SplSection, Mode, PaidCr) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'U', 'N')").c_str()}};
    const char* modifiedSets = "Glcd = 1, Period = ?, DocNo = ?, DDSrNo = ?, PanRef = ?, Pan = ?, PartyName = ?, DocDt = ?,"
                               " DocAmt = ?, GrossAmt = ?, SurAmt = ?, EduCess = ?, TaxAllot = ?, DedDt = ?, TdsRate = ?";
    Statement remodified[2] = {
        {db, (std::string("UPDATE RTran SET ") + modifiedSets + ", Mode = 'U' WHERE rowid = ?").c_str()},
        {db, (std::string("UPDATE RTran SET ") + modifiedSets + ", SplSection = ?, Mode = 'U' WHERE rowid = ?").c_str()}};
    Statement clear(db, "DELETE FROM RTran WHERE DocNo = ?");
    Statement deleted(db, "INSERT INTO RTran (Glcd, Period, DocNo, DDSrNo, Mode, DocAmt, TdsRate, GrossAmt, SurAmt, EduCess,"
                          " TdsAmt, TaxAllot) VALUES (1, ?, ?, ?, 'D', 0, 0, 0, 0, 0, 0, 0)");
    Statement keepCode(db, "UPDATE RTran SET Status = ? WHERE DDSrNo = ? AND Period = ?");

    long long nextDocNo = 0;
    {
        Statement q(db, "SELECT MAX(CAST(DocNo AS INTEGER)) FROM Tran");
        nextDocNo = q.row() ? sqlite3_column_int64(q.get(), 0) + 1 : 1;
    }
    struct ChallanState {
        bool exists = false;
        long long nextSerial = 0;
        std::unordered_map<std::string, int> added;
    };
    std::unordered_map<std::string, ChallanState> challans;
    auto challanOf = [&](const std::string& challan) -> ChallanState& {
        auto it = challans.find(challan);
        if (it != challans.end())
            return it->second;
        ChallanState& s = challans[challan];
        s.exists = challanExists.text(1, challan).row();
        challanExists.reset();
        s.nextSerial = lastSerial.text(1, challan).row() ? sqlite3_column_int64(lastSerial.get(), 0) + 1 : 1;
        lastSerial.reset();
        addedRows.text(1, challan);
        while (addedRows.row())
            ++s.added[SameRowKey(addedRows.get())];
        addedRows.reset();
        return s;
    };
    auto bindValues = [](Statement& s, int k, const Change& c) {
        s.text(k, c.panRef).text(k + 1, c.pan).text(k + 2, c.name).text(k + 3, c.payDate).number(k + 4, c.paid);
        s.number(k + 5, c.tds).number(k + 6, c.surcharge).number(k + 7, c.cess).number(k + 8, c.deposited);
        s.text(k + 9, c.dedDate).number(k + 10, c.rate);
        return k + 11;
    };

    for (const Change& c : changes) {
        if (c.mode == 'A') {
            ChallanState& s = challanOf(c.challan);
            if (!s.exists)
                continue;
            auto same = s.added.find(SameRowKey(c));
            if (same != s.added.end() && same->second > 0) {
                --same->second;
                continue;
            }
            const long long serial = s.nextSerial++;
            const std::string docNo = std::to_string(nextDocNo++);
            placeholder.text(1, docNo).text(2, c.name).text(3, c.dedDate).whole(4, serial).text(5, c.challan).run();
            added.text(1, c.challan).text(2, docNo).whole(3, serial).number(4, c.paid).text(5, c.payDate).number(6, c.rate);
            added.number(7, c.tds).number(8, c.surcharge).number(9, c.cess).number(10, c.taxDeducted).number(11, c.deposited);
            added.text(12, c.dedDate).text(13, c.reason).text(14, c.name).text(15, c.pan).text(16, c.panRef).run();
            continue;
        }
        target.whole(1, c.serial).text(2, c.challan);
        if (!target.row()) {
            target.reset();
            continue;
        }
        const std::string docNo = reinterpret_cast<const char*>(sqlite3_column_text(target.get(), 0));
        const bool existing = sqlite3_column_type(target.get(), 1) != SQLITE_NULL;
        const long long rowId = sqlite3_column_int64(target.get(), 1);
        const bool code = sqlite3_column_type(target.get(), 3) != SQLITE_NULL;
        const long long status = sqlite3_column_int64(target.get(), 3);
        target.reset();
        // The bench's workbook neither modifies a deleted row nor deletes an added one, and no
        // deletion goes over a correction of another line number.
        if (c.mode == 'U') {
            const int withReason = c.reason.empty() ? 0 : 1;
            Statement& s = existing ? remodified[withReason] : modified[withReason];
            int k = bindValues(s.text(1, c.challan).text(2, docNo).whole(3, c.serial), 4, c);
            if (withReason)
                s.text(k++, c.reason);
            if (existing)
                s.whole(k, rowId);
            s.run();
            continue;
        }
        if (existing) {
            corrections.whole(1, c.serial).text(2, c.challan);
            while (corrections.row()) {
            }
            corrections.reset();
        }
        clear.text(1, docNo).run();
        deleted.text(1, c.challan).text(2, docNo).whole(3, c.serial).run();
        if (code)
            keepCode.whole(1, status).whole(2, c.serial).text(3, c.challan).run();
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

int RunFloor(const QString& path, int rows, int filed)
{
    const std::vector<Change> changes = Changes(rows, filed);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "floor: cannot open %s\n", qPrintable(path));
        return 2;
    }
    sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    for (const char* run : {"first", "second"}) {
        QElapsedTimer t;
        t.start();
        const qint64 cpu = CpuMs();
        ApplyFloor(db, changes);
        std::printf("%s_ms=%lld %s_cpu=%lld\n", run, static_cast<long long>(t.elapsed()), run,
                    static_cast<long long>(CpuMs() - cpu));
    }
    sqlite3_close(db);
    return 0;
}

qint64 Field(const QString& report, const QString& key)
{
    for (const QString& part : report.split(QLatin1Char('\n')).join(QLatin1Char(' ')).split(QLatin1Char(' ')))
        if (part.startsWith(key + QLatin1Char('=')))
            return part.mid(key.size() + 1).toLongLong();
    return -1;
}

// Rows of `table` that one of the two statements holds and the other does not.
qint64 Differences(Database& db, const QString& table)
{
    qint64 n = 0;
    for (const QString& sql : {QStringLiteral("SELECT count(*) FROM (SELECT * FROM main.%1 EXCEPT SELECT * FROM floor.%1)"),
                               QStringLiteral("SELECT count(*) FROM (SELECT * FROM floor.%1 EXCEPT SELECT * FROM main.%1)"),
                               QStringLiteral("SELECT abs((SELECT count(*) FROM main.%1) - (SELECT count(*) FROM floor.%1))")})
        n += db.scalar(sql.arg(table)).toLongLong();
    return n;
}

double Ratio(qint64 a, qint64 b) { return double(a) / double(std::max<qint64>(b, 1)); }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 4 && args[0] == QLatin1String("floor"))
        return RunFloor(args[1], args[2].toInt(), args[3].toInt());
    const int rows = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int filed = argc > 2 ? std::atoi(argv[2]) : 200000;
    FakeServices services;
    TestHome home;
    Session session;
    FixtureDb fx(home, session, QStringLiteral("26Q"), QStringLiteral("2023-2024"), QStringLiteral("Q1"));
    FillDeducteeStatement(fx.db(), filed, kChallans);
    const QString path = home.file(QStringLiteral("corrections.xlsx"));
    if (!WriteWorkbook(path, rows, filed)) {
        std::fprintf(stderr, "cannot write the workbook\n");
        return 2;
    }
    // A copy of the file as it is (no transaction is open), which leaves the import's memory alone.
    const QString floorPath = home.file(QStringLiteral("floor.data"));
    if (!fx.db().readableBeside() || !QFile::copy(fx.db().path(), floorPath)) {
        std::fprintf(stderr, "cannot copy the statement for the floor\n");
        return 2;
    }

    int read = 0;
    qint64 cpu = CpuMs();
    const qint64 readMs = ReadSheetOnly(path, QString(), kLastColumn, &read);
    const qint64 readCpu = CpuMs() - cpu;

    QElapsedTimer t;
    t.start();
    cpu = CpuMs();
    const CorrectionImportResult first = ImportCorrectionWorkbook(fx.db(), session.period(), path);
    const qint64 firstMs = t.elapsed();
    const qint64 firstCpu = CpuMs() - cpu;
    t.restart();
    cpu = CpuMs();
    const MemoryGrowth secondGrowth;
    const CorrectionImportResult second = ImportCorrectionWorkbook(fx.db(), session.period(), path);
    const qint64 secondMs = t.elapsed();
    const qint64 secondCpu = CpuMs() - cpu;
    const long secondPeakMb = secondGrowth.mb();
    const long peakKb = PeakMemoryKb();

    // The floor after the imports, so that starting it leaves their memory alone.
    QProcess floorRun;
    floorRun.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    floorRun.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("floor"), floorPath, QString::number(rows), QString::number(filed)});
    floorRun.waitForFinished(-1);
    const QString floor = QString::fromLocal8Bit(floorRun.readAllStandardOutput());
    const qint64 floorMs[2] = {Field(floor, QStringLiteral("first_ms")), Field(floor, QStringLiteral("second_ms"))};
    const qint64 floorCpu[2] = {Field(floor, QStringLiteral("first_cpu")), Field(floor, QStringLiteral("second_cpu"))};

    if (argc > 3 && !fx.db().backupTo(QString::fromLocal8Bit(argv[3])))
        std::fprintf(stderr, "cannot write the copy\n");
    fx.db().attach(floorPath, QStringLiteral("floor"));
    const qint64 differences = Differences(fx.db(), QStringLiteral("Tran")) + Differences(fx.db(), QStringLiteral("RTran"));
    fx.db().detach(QStringLiteral("floor"));

    const qint64 importMs[2] = {firstMs, secondMs};
    std::printf("workbook of %d rows, statement of %d filed deductee rows\n", rows, filed);
    std::printf("reading alone:  %6lld ms (%d rows)\n", static_cast<long long>(readMs), read);
    std::printf("floor:          %6lld ms first, %6lld ms second; %s\n", static_cast<long long>(floorMs[0]),
                static_cast<long long>(floorMs[1]),
                differences == 0 ? "it stores the import's rows" : "its rows DIFFER from the import's");
    std::printf("first import:   %6lld ms (%.1fx) added %d, modified %d, deleted %d, refused %lld\n",
                static_cast<long long>(firstMs), Ratio(firstMs, readMs), first.added, first.modified, first.deleted,
                static_cast<long long>(first.refused.size()));
    std::printf("second import:  %6lld ms (%.1fx) added %d, already added %d\n", static_cast<long long>(secondMs),
                Ratio(secondMs, readMs), second.added, second.alreadyAdded);
    std::printf("import / (reading + floor): first %.2fx, second %.2fx\n", Ratio(firstMs, readMs + floorMs[0]),
                Ratio(secondMs, readMs + floorMs[1]));
    std::printf("CPU time: reading %lld ms, floor %lld and %lld ms, first import %lld ms (%.1fx, %.2fx), second import"
                " %lld ms (%.1fx, %.2fx)\n",
                static_cast<long long>(readCpu), static_cast<long long>(floorCpu[0]), static_cast<long long>(floorCpu[1]),
                static_cast<long long>(firstCpu), Ratio(firstCpu, readCpu), Ratio(firstCpu, readCpu + floorCpu[0]),
                static_cast<long long>(secondCpu), Ratio(secondCpu, readCpu), Ratio(secondCpu, readCpu + floorCpu[1]));
    std::printf("peak memory:    %6ld MB (%ld KB); the second import's peak over its start: %ld MB\n", peakKb / 1024,
                peakKb, secondPeakMb);
    // Judged on both clocks: the processor time counts the reading thread's too, so an import that
    // only keeps pace with its reading on a machine of many cores does not pass.
    const qint64 importCpu[2] = {firstCpu, secondCpu};
    bool met = first.rowsRead == read && differences == 0 && floorMs[0] >= 0 && floorMs[1] >= 0;
    for (int k = 0; k < 2; ++k)
        met = met && importMs[k] <= 2 * readMs && Ratio(importMs[k], readMs + floorMs[k]) <= 1.5
              && importCpu[k] <= 2 * readCpu && Ratio(importCpu[k], readCpu + floorCpu[k]) <= 1.5;
    std::printf(met ? "aim met\n" : "aim missed\n");
    return met ? 0 : 1;
}
