// Workbooks saved by real writers (tests/data/workbook/writers, made by make_writers.py there): every
// cell of every sheet read and compared with expected.txt beside them, which the generator writes from
// what it gave the writers (what each cell holds, as the spreadsheet shows it), never from what the
// reader gave. Damaged copies of real writers' workbooks (tests/data/workbook/damaged, made by
// make_damaged.py there) against outcomes.txt: each refusal, in the user's words, and the cells read
// just before it. `tst_workbook_writers --dump` (or --dump-damaged) prints what the reader makes of
// the files now: the damaged files' outcomes to review and commit; the writers' cells to compare.
#include "platform/Workbook.h"
#include "TestHome.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextStream>
#include <cstdio>

using namespace mendora;
using namespace mendora::test;

namespace {

// A corpus: its folder and the file of what its workbooks are to give.
struct Corpus {
    QString folder, dump;
};
const Corpus kWriters{QStringLiteral("workbook/writers"), QStringLiteral("expected.txt")};
const Corpus kDamaged{QStringLiteral("workbook/damaged"), QStringLiteral("outcomes.txt")};

QString FolderOf(const Corpus& corpus) { return TestDataPath(corpus.folder); }
QString DumpPath(const Corpus& corpus) { return FolderOf(corpus) + u'/' + corpus.dump; }

QStringList CorpusFiles(const Corpus& corpus)
{
    return QDir(FolderOf(corpus)).entryList({QStringLiteral("*.xls"), QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name);
}

// A text on one line: backslash, tab and line breaks escaped, other control characters by code.
QString Escaped(QStringView text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0) || c.isSurrogate()
                 || c == QChar::ReplacementCharacter)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

// A text as the dump shows it: whole when short; a long one by its length and checksum, then its
// runs of one character when it has few, else its start and end.
QString Shown(const QString& text)
{
    constexpr qsizetype kWhole = 100;
    constexpr int kRuns = 12;
    if (text.size() <= kWhole)
        return Escaped(text);
    const QByteArray sum = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    QStringList runs;
    for (qsizetype k = 0; k < text.size() && runs.size() <= kRuns;) {
        qsizetype end = k;
        while (end < text.size() && text[end] == text[k])
            ++end;
        runs += Escaped(text.mid(k, 1)) + u'*' + QString::number(end - k);
        k = end;
    }
    const QString body = runs.size() <= kRuns ? runs.join(u' ') : Escaped(text.left(30)) + QChar(0x2026) + Escaped(text.right(30));
    return QStringLiteral("{%1 chars, sha1 %2} %3").arg(text.size()).arg(QString::fromLatin1(sum), body);
}

QString TypeName(const Cell& cell)
{
    QString name;
    switch (cell.type()) {
    case Cell::Type::Empty: name = QStringLiteral("empty"); break;
    case Cell::Type::Text: name = QStringLiteral("text"); break;
    case Cell::Type::Number: name = QStringLiteral("number"); break;
    case Cell::Type::Date: name = QStringLiteral("date"); break;
    case Cell::Type::Boolean: name = QStringLiteral("boolean"); break;
    case Cell::Type::Error: name = QStringLiteral("error"); break;
    }
    return cell.isFormula() ? u'=' + name : name;
}

// The dump of one file: a line for each cell that holds a value or a formula (file, sheet, row,
// column, type, value), a line for a refusal, where the reading stopped (what exactly, and what
// the user is told), and after them a line for each sheet skipped (its name, "skipped", what it is).
QStringList Dump(const Corpus& corpus, const QString& file)
{
    QStringList lines;
    auto line = [&](const QString& sheet, const QString& row, const QString& column, const QString& type, const QString& value) {
        lines += QStringList{file, Escaped(sheet), row, column, type, value}.join(u'\t');
    };
    auto refused = [](const WorkbookError& error) { return Escaped(error.detail) + u'\t' + Escaped(error.reason); };
    WorkbookError error;
    auto book = Workbook::open(FolderOf(corpus) + u'/' + file, error);
    if (!book) {
        line({}, {}, {}, QStringLiteral("refused"), refused(error));
        return lines;
    }
    for (int s = 0; s < book->sheetCount(); ++s) {
        const QString name = book->sheetNames().value(s);
        auto sheet = book->sheet(s, error);
        if (!sheet) {
            line(name, {}, {}, QStringLiteral("refused"), refused(error));
            continue;
        }
        while (const SheetRow* row = sheet->nextRow()) {
            for (int c = 1; c <= row->size(); ++c) {
                const Cell& cell = row->cell(c);
                if (!cell.isEmpty() || cell.isFormula())
                    line(name, QString::number(row->number()), QString::number(c), TypeName(cell), Shown(cell.text()));
            }
        }
        if (sheet->error())
            line(name, {}, {}, QStringLiteral("refused"), refused(sheet->error()));
    }
    for (const Workbook::SkippedSheet& skipped : book->skippedSheets())
        line(skipped.name, {}, {}, QStringLiteral("skipped"), skipped.kind);
    return lines;
}

// The committed dump's lines by file.
QMap<QString, QStringList> Reviewed(const Corpus& corpus)
{
    QMap<QString, QStringList> byFile;
    QFile file(DumpPath(corpus));
    if (!file.open(QIODevice::ReadOnly))
        return byFile;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    QString line;
    while (in.readLineInto(&line))
        if (!line.isEmpty() && !line.startsWith(u'#'))
            byFile[line.section(u'\t', 0, 0)] += line;
    return byFile;
}

void AddCorpusRows(const Corpus& corpus)
{
    QTest::addColumn<QString>("file");
    for (const QString& file : CorpusFiles(corpus))
        QTest::newRow(qPrintable(file)) << file;
}

// Of a damaged file's lines, each refusal and the cells read just before it in its sheet: what the
// damage changes. The cells read far before it are any file's cells, which the writers' corpus holds
// against what was written. A file read without a refusal keeps all its cells.
QStringList NearRefusals(const QStringList& lines)
{
    constexpr int kNearest = 3;
    auto isRefusal = [](const QString& line) { return line.section(u'\t', 4, 4) == u"refused"; };
    QStringList kept;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        if (!isRefusal(lines[k]))
            continue;
        const QString sheet = lines[k].section(u'\t', 1, 1);
        qsizetype from = k;
        while (from > 0 && k - from < kNearest && !isRefusal(lines[from - 1]) && lines[from - 1].section(u'\t', 1, 1) == sheet)
            --from;
        kept += lines.mid(from, k - from + 1);
    }
    return kept.isEmpty() ? lines : kept;
}

// What of a file's lines is compared: all of a writer's file; of a damaged one, what is near its
// refusals.
QStringList Compared(const Corpus& corpus, const QStringList& lines)
{
    return &corpus == &kDamaged ? NearRefusals(lines) : lines;
}

// Every cell of `file` reads as the corpus's file has it, in order; so does any refusal.
void CompareWithReviewed(const Corpus& corpus, const QString& file)
{
    const QStringList reviewed = Compared(corpus, Reviewed(corpus).value(file));
    const QStringList read = Compared(corpus, Dump(corpus, file));
    for (qsizetype k = 0; k < std::min(read.size(), reviewed.size()); ++k)
        QCOMPARE(read[k], reviewed[k]);
    QCOMPARE(read.size(), reviewed.size());
}

void PrintDump(const Corpus& corpus, const char* values)
{
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    out << "# file\tsheet\trow\tcolumn\ttype (= a formula)\t" << values << '\n';
    for (const QString& file : CorpusFiles(corpus))
        for (const QString& line : Compared(corpus, Dump(corpus, file)))
            out << line << '\n';
}

} // namespace

class TstWorkbookWriters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each dump names every workbook of its corpus, and only those.
    void dumpCoversTheCorpus_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("writers") << kWriters.folder;
        QTest::newRow("damaged") << kDamaged.folder;
    }
    void dumpCoversTheCorpus()
    {
        QFETCH(QString, folder);
        const Corpus& corpus = folder == kWriters.folder ? kWriters : kDamaged;
        QVERIFY2(QFile::exists(DumpPath(corpus)), qPrintable(DumpPath(corpus)));
        const QStringList files = CorpusFiles(corpus);
        QVERIFY(!files.isEmpty());
        QCOMPARE(Reviewed(corpus).keys(), files);
    }

    // Every cell of every sheet reads as what its writer was given, as the spreadsheet shows it, in
    // order; where a writer's file holds something else, as the file holds it (make_writers.py says
    // why).
    void cellsAsReviewed_data() { AddCorpusRows(kWriters); }
    void cellsAsReviewed()
    {
        QFETCH(QString, file);
        CompareWithReviewed(kWriters, file);
    }

    // A damaged workbook gives what its outcome says: a refusal naming the place, after the cells
    // just before it.
    void damagedAsReviewed_data() { AddCorpusRows(kDamaged); }
    void damagedAsReviewed()
    {
        QFETCH(QString, file);
        CompareWithReviewed(kDamaged, file);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 2 && qstrcmp(argv[1], "--dump") == 0) {
        PrintDump(kWriters, "value as the reader gives it (a long text by its runs), to compare with expected.txt");
        return 0;
    }
    if (argc == 2 && qstrcmp(argv[1], "--dump-damaged") == 0) {
        PrintDump(kDamaged, "value as the reader gives it, or the refusal: what exactly, then what the user is told"
                            " (each refusal and the cells just before it)");
        return 0;
    }
    TstWorkbookWriters test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_workbook_writers.moc"
