// A sheet read on a thread of its own gives what the plain reader gives, row for row, failure
// included, and the progress calls the plain reader makes, between the same rows, counted by the
// reading's work; its progress call runs on the taking thread alone, also while the reading crosses
// a long stretch without rows, and cancels from there; stopping early lets everything go.
#include "platform/SheetReadAhead.h"
#include "platform/Workbook.h"
#include "WorkbookFiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace mendora;
using namespace mendora::test;
using Kind = WorkbookError::Kind;

namespace {

// `rows` rows of a few cells, numbers, texts and shared strings (one of them long), set out of column order on every third row; every
// seventh row number is left out, and a run of them past the middle.
QByteArray RowsWithGaps(int rows)
{
    QByteArray data;
    for (int r = 1; r <= rows; ++r) {
        if (r % 7 == 0 || (r > rows / 2 && r < rows / 2 + 300))
            continue;
        const QByteArray n = QByteArray::number(r);
        const QByteArray a = "<c r=\"A" + n + "\" t=\"inlineStr\"><is><t>row " + n + "</t></is></c>";
        const QByteArray c = "<c r=\"C" + n + "\"><v>" + QByteArray::number(r * 0.25) + "</v></c>";
        const QByteArray d = "<c r=\"D" + n + "\" t=\"s\"><v>" + QByteArray::number(r % 3) + "</v></c>";
        const QByteArray f = "<c r=\"F" + n + "\" t=\"inlineStr\"><is><t>" + QByteArray(r % 40, 'x') + "</t></is></c>";
        data += "<row r=\"" + n + "\">" + (r % 3 == 0 ? f + d + a + c : a + c + d + f) + "</row>";
    }
    return data;
}

// The shared strings of RowsWithGaps.
QByteArray SharedStrings()
{
    return "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<si><t>alpha</t></si><si><t>beta</t></si><si><t>" + QByteArray(300, 'g') + "</t></si></sst>";
}

bool MakeXlsx(const QString& path, int rows, const QByteArray& after = {})
{
    return WriteXlsxParts(path, Worksheet(RowsWithGaps(rows) + after), SharedStrings());
}

// `rows` rows with gaps (RowsWithGaps) and, before row `at`, a stretch of `paces` times the work
// between two progress calls without a row (every byte of the sheet costs a unit of work at least).
bool MakeXlsxWithStretch(const QString& path, int rows, int at, int paces)
{
    QByteArray data = RowsWithGaps(rows);
    const qsizetype where = data.indexOf("<row r=\"" + QByteArray::number(at) + "\"");
    if (where < 0)
        return false;
    data.insert(where, QByteArray("<x/>").repeated(paces * WorkMeter::kPace / 4));
    return WriteXlsxParts(path, Worksheet(data), SharedStrings());
}

// `rows` rows with gaps (RowsWithGaps), row `at` (one of them) holding a number that is none.
bool MakeXlsxWithBadNumber(const QString& path, int rows, int at)
{
    QByteArray data = RowsWithGaps(rows);
    const QByteArray row = "<row r=\"" + QByteArray::number(at) + "\">";
    const qsizetype where = data.indexOf(row);
    if (where < 0)
        return false;
    data.insert(where + row.size(), "<c r=\"B" + QByteArray::number(at) + "\"><v>1x5</v></c>");
    return WriteXlsxParts(path, Worksheet(data), SharedStrings());
}

// `rows` rows with gaps; with `cutShortAt`, that row's text cell states more characters than its
// record holds, and no record carries it on.
bool MakeXls(const QString& path, int rows, int cutShortAt = -1)
{
    QByteArray cells;
    for (int r = 0; r < rows; ++r) {
        if (r % 5 == 3)
            continue;
        if (r + 1 == cutShortAt) {
            QByteArray label = BiffLabel(r, 0, "a text cut short").mid(4);
            label.chop(6);
            cells += BiffRecord(0x0204, label);
        } else {
            cells += BiffLabel(r, 0, "row " + QByteArray::number(r));
        }
        cells += BiffNumber(r, 2 + r % 4, r * 1.5);
    }
    return WriteFile(path, CompoundFile(BiffWorkbook(QStringLiteral("Sheet1"), cells)));
}

std::unique_ptr<Workbook> Open(const QString& path)
{
    WorkbookError error;
    auto book = Workbook::open(path, error);
    if (!book)
        qWarning("%s: %s", qPrintable(path), qPrintable(error.detail));
    return book;
}

std::unique_ptr<SheetReader> Sheet(Workbook& book)
{
    WorkbookError error;
    auto sheet = book.sheet(0, error);
    if (!sheet)
        qWarning("%s", qPrintable(error.detail));
    return sheet;
}

// One sheet of a workbook opened twice: to read plainly, and to read ahead.
struct TwoReaders {
    explicit TwoReaders(const QString& path) : plainBook(Open(path)), aheadBook(Open(path))
    {
        if (plainBook && aheadBook) {
            plain = Sheet(*plainBook);
            ahead = Sheet(*aheadBook);
        }
    }
    std::unique_ptr<Workbook> plainBook, aheadBook;
    std::unique_ptr<SheetReader> plain, ahead;
};

QString Describe(const SheetRow& row)
{
    QStringList cells;
    for (int c = 1; c <= row.size(); ++c)
        cells << row.cell(c).text();
    return QStringLiteral("%1: %2").arg(row.number()).arg(cells.join(u'|'));
}

} // namespace

class TestSheetReadAhead : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Row by row from row 1 to past the end, or to the failure: the same rows, numbers and cells,
    // and the same failure after the same last good row.
    void sameRowsAsReader_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<int>("goodRows");   // rows asked for before the end or the failure, at least
        QTest::addColumn<bool>("fails");
        QTest::newRow(".xlsx, 3,000 rows with gaps") << 0 << 3000 << false;
        QTest::newRow(".xlsx, damaged after 2,500 rows") << 1 << 2500 << true;
        QTest::newRow(".xls, 4,000 rows with gaps") << 2 << 4000 << false;
    }
    void sameRowsAsReader()
    {
        QFETCH(int, shape);
        QFETCH(int, goodRows);
        QFETCH(bool, fails);
        QTemporaryDir dir;
        const QString path = dir.filePath(shape == 2 ? "rows.xls" : "rows.xlsx");
        QVERIFY(shape == 0   ? MakeXlsx(path, 3000)
                : shape == 1 ? MakeXlsx(path, 2500, "<row r=\"2600\"><c r=\"A2600\"><v>1</v></c></wrong>")
                             : MakeXls(path, 4000));
        TwoReaders two(path);
        QVERIFY(two.plain && two.ahead);
        auto& plain = two.plain;
        SheetReadAhead ahead(std::move(two.ahead), {});
        int r = 1;
        for (; r <= goodRows + 500; ++r) {
            const SheetRow* want = plain->row(r);
            const SheetRow* got = ahead.row(r);
            QCOMPARE(bool(got), bool(want));
            if (!want)
                break;
            QCOMPARE(Describe(*got), Describe(*want));
            for (int c = 1; c <= want->size(); ++c)
                QVERIFY(got->cell(c) == want->cell(c));
            // Asked again, the same row.
            if (r % 97 == 0)
                QCOMPARE(Describe(*ahead.row(r)), Describe(*want));
        }
        QVERIFY(r > goodRows);
        QCOMPARE(r <= goodRows + 500, fails);
        QCOMPARE(ahead.error().kind, plain->error().kind);
        QCOMPARE(ahead.error().detail, plain->error().detail);
        if (fails)
            QCOMPARE(ahead.error().kind, Kind::Damaged);
    }

    // Asked row by row and finished, the read-ahead calls progress where the plain reader would:
    // the same calls, with the same share read, between the same rows, however fast either thread
    // runs; a long stretch without rows gives its calls while the taker waits, one for each pace
    // of its work. Finished before the end, it makes the calls of the plain reader's finish, not
    // those of the rows it read ahead, and what it found past the last row asked for (a long
    // stretch, damage in a row) does not count; damage to the part (its checksum) does.
    void callsAsTheReaderMakesThem_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<int>("taken");   // the last row asked for before finish()
        QTest::addColumn<bool>("finished");
        QTest::addColumn<int>("calls");   // the plain reader's calls, at least
        QTest::newRow(".xlsx, 20,000 rows with gaps") << 0 << 20002 << true << 3;
        QTest::newRow(".xlsx, 3 paces without rows before row 1") << 1 << 602 << true << 3;
        QTest::newRow(".xlsx, 5 paces without rows before row 500") << 2 << 2002 << true << 3;
        QTest::newRow(".xlsx, damaged after 2,500 rows") << 3 << 2602 << false << 3;
        QTest::newRow(".xls, 4,000 rows with gaps") << 4 << 4002 << true << 3;
        // Row 233 is the 200th with cells: the reader's call before its 256th row, which the
        // plain reader never reaches, follows the batch that holds it.
        QTest::newRow(".xlsx, finished at row 233 of 20,000") << 0 << 233 << true << 0;
        QTest::newRow(".xlsx, finished at row 233, 5 paces without rows after row 259") << 8 << 233 << true << 5;
        QTest::newRow(".xlsx, finished 10 rows before a bad number") << 5 << 2001 << true << 3;
        QTest::newRow(".xlsx, finished at row 100, the part's checksum wrong") << 6 << 100 << false << 0;
        QTest::newRow(".xls, finished 10 rows before a text cut short") << 7 << 1001 << true << 3;
    }
    void callsAsTheReaderMakesThem()
    {
        QFETCH(int, shape);
        QFETCH(int, taken);
        QFETCH(bool, finished);
        QFETCH(int, calls);
        QTemporaryDir dir;
        const QString path = dir.filePath(shape == 4 || shape == 7 ? "rows.xls" : "rows.xlsx");
        switch (shape) {
        case 0: QVERIFY(MakeXlsx(path, 20000)); break;
        case 1: QVERIFY(MakeXlsxWithStretch(path, 600, 1, 3)); break;
        case 2: QVERIFY(MakeXlsxWithStretch(path, 2000, 500, 5)); break;
        case 3: QVERIFY(MakeXlsx(path, 2500, "<row r=\"2600\"><c r=\"A2600\"><v>1</v></c></wrong>")); break;
        case 4: QVERIFY(MakeXls(path, 4000)); break;
        case 5: QVERIFY(MakeXlsxWithBadNumber(path, 3000, 2011)); break;
        case 6:
            QVERIFY(MakeXlsx(path, 200, "<ignoredAfterData width=\"1.5\"/>"));
            QVERIFY(XlsxPartChanged(path, "xl/worksheets/sheet1.xml", "<ignoredAfterData", "1.5", "1.9"));
            break;
        case 7: QVERIFY(MakeXls(path, 4000, 1011)); break;
        case 8: QVERIFY(MakeXlsxWithStretch(path, 2000, 260, 5)); break;
        }
        // What a reading hears, in order: "row n" for each row given with cells, "call p" for each
        // progress call, "failed" where the rows end on a failure, and how finish() ends.
        auto readAll = [taken](auto&& row, auto&& finish, QStringList& heard) {
            for (int r = 1; r <= taken; ++r) {
                const SheetRow* got = row(r);
                if (!got) {
                    heard << QStringLiteral("failed");
                    break;
                }
                if (got->size() > 0)
                    heard << QStringLiteral("row %1").arg(r);
            }
            heard << QStringLiteral("finish %1").arg(finish());
        };
        TwoReaders two(path);
        QVERIFY(two.plain && two.ahead);
        auto& plain = two.plain;
        QStringList want, got;
        plain->setProgress([&want](int permille) {
            want << QStringLiteral("call %1").arg(permille);
            return true;
        });
        readAll([&](int r) { return plain->row(r); }, [&] { return plain->finish(); }, want);
        SheetReadAhead ahead(std::move(two.ahead), [&got](int permille) {
            got << QStringLiteral("call %1").arg(permille);
            return true;
        });
        readAll([&](int r) { return ahead.row(r); }, [&] { return ahead.finish(); }, got);
        QVERIFY(want.filter(QStringLiteral("call ")).size() >= calls);
        if (taken > 600 && (shape == 1 || shape == 2)) {
            // The stretch's calls come between the rows around it, without a row between them.
            const int before = int(want.indexOf(shape == 1 ? QStringLiteral("row 1") : QStringLiteral("row 500")));
            QVERIFY(before >= 3);
            QVERIFY(want.mid(before - 3, 3).filter(QStringLiteral("call ")).size() == 3);
        }
        if (shape == 8) {
            // The stretch after the last row asked for is read by finish(), one call for each pace.
            QVERIFY(want.mid(want.indexOf(QStringLiteral("row 233"))).filter(QStringLiteral("call ")).size() >= 5);
        }
        QCOMPARE(got, want);
        QCOMPARE(want.last(), QStringLiteral("finish %1").arg(finished));
        QCOMPARE(ahead.error().kind, plain->error().kind);
        QCOMPARE(ahead.error().detail, plain->error().detail);
    }

    // Cancel from the progress call while the reading thread is mid-sheet, or crossing a sheet part
    // of tens of megabytes without a row, where the call must keep coming while the taker waits:
    // the row asked for then is nothing, Cancelled, well before the end, and the call ran on the
    // taking thread alone.
    void cancelFromProgress_data()
    {
        QTest::addColumn<bool>("rows");
        QTest::addColumn<int>("cancelAt");   // the call that cancels
        QTest::newRow("20,000 rows, the second call") << true << 2;
        QTest::newRow("60 MiB without rows, the fourth call") << false << 4;
    }
    void cancelFromProgress()
    {
        QFETCH(bool, rows);
        QFETCH(int, cancelAt);
        QTemporaryDir dir;
        const QString path = dir.filePath("sheet.xlsx");
        QVERIFY(rows ? MakeXlsx(path, 20000) : XlsxSheetWithoutRows(path, qint64(60) << 20));
        auto book = Open(path);
        QVERIFY(book);
        auto sheet = Sheet(*book);
        QVERIFY(sheet);
        const qint64 workBefore = book->workMeter().used();
        int calls = 0;
        bool elsewhere = false;
        const auto self = std::this_thread::get_id();
        SheetReadAhead ahead(std::move(sheet), [&](int) {
            elsewhere = elsewhere || std::this_thread::get_id() != self;
            return ++calls < cancelAt;
        });
        int r = 2;
        while (r < 30000 && ahead.row(r))
            ++r;
        QCOMPARE(ahead.error().kind, Kind::Cancelled);
        QCOMPARE(calls, cancelAt);
        QVERIFY2(r < 2000, qPrintable(QString::number(r)));
        QVERIFY(!ahead.row(r + 1));
        QVERIFY(!elsewhere);
        // The reading went no more than a few calls past the one that cancelled: it waits for the
        // taker once it has filled every batch, and stops at its next call.
        const qint64 work = book->workMeter().used() - workBefore;
        QVERIFY2(work < (cancelAt + SheetReadAhead::kBatches + 2) * WorkMeter::kPace, qPrintable(QString::number(work)));
    }

    // Stopping after a few hundred rows of many thousands, the reading thread mid-sheet: what its
    // rows held goes back to the workbook's budget, and nothing is left behind (ASan).
    void stopEarly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("rows.xlsx");
        QVERIFY(MakeXlsx(path, 20000));
        auto book = Open(path);
        QVERIFY(book);
        const qint64 before = book->memoryBudget().used();
        {
            auto sheet = Sheet(*book);
            QVERIFY(sheet);
            SheetReadAhead ahead(std::move(sheet), [](int) { return true; });
            for (int r = 2; r < 300; ++r)
                QVERIFY(ahead.row(r));
            QVERIFY(book->memoryBudget().used() > before);
        }
        QCOMPARE(book->memoryBudget().used(), before);
    }

    // Finishing after a few hundred rows of many thousands, the reading thread mid-sheet: the rest
    // of the part is read for its checksum, so that a byte changed near its end, far past the rows
    // read (the part stored, its checksum kept), fails it; the same part unchanged finishes.
    void finishMidSheet_data()
    {
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<bool>("finished");
        QTest::newRow("a byte near the end changed") << QByteArray("1.9") << false;
        QTest::newRow("nothing changed") << QByteArray("1.5") << true;
    }
    void finishMidSheet()
    {
        QFETCH(QByteArray, to);
        QFETCH(bool, finished);
        QTemporaryDir dir;
        const QString path = dir.filePath("rows.xlsx");
        QVERIFY(MakeXlsx(path, 20000, "<ignoredAfterData width=\"1.5\"/>"));
        QVERIFY(XlsxPartChanged(path, "xl/worksheets/sheet1.xml", "<ignoredAfterData", "1.5", to));
        auto book = Open(path);
        QVERIFY(book);
        auto sheet = Sheet(*book);
        QVERIFY(sheet);
        SheetReadAhead ahead(std::move(sheet), [](int) { return true; });
        for (int r = 2; r < 300; ++r)
            QVERIFY(ahead.row(r));
        QCOMPARE(ahead.finish(), finished);
        QCOMPARE(ahead.error().kind, finished ? WorkbookError::Kind::None : WorkbookError::Kind::Damaged);
    }
};

QTEST_GUILESS_MAIN(TestSheetReadAhead)
#include "tst_sheetreadahead.moc"
