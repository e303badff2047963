// Imports each input as a consolidated statement into a program folder deep inside a sandbox,
// and stops on any broken invariant:
// - nothing is created, changed or removed in the sandbox outside the program folder;
// - an import that does not take the file leaves no working database (".data") behind.
#include "import/ImportDriver.h"
#include "FuzzOutcome.h"
#include "session/Session.h"
#include "Fakes.h"
#include "TestHome.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace mendora;
using namespace mendora::test;

namespace {

struct Sandbox {
    QTemporaryDir outer;
    std::unique_ptr<TestHome> home;   // lies five folders below the sandbox
    std::unique_ptr<FakeServices> fakes;
};

Sandbox* sandbox = nullptr;

// Every path under root except the program folder, with size and modification time.
QStringList Listing(const QString& root, const QString& programFolder)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.startsWith(programFolder))
            continue;
        const QFileInfo info(path);
        out << path + QLatin1Char(' ') + QString::number(info.size()) + QLatin1Char(' ')
                + QString::number(info.lastModified().toMSecsSinceEpoch());
    }
    out.sort();
    return out;
}

// What the import made of the input, for the replay's expected outcomes: its outcome, the messages
// it showed, and each table of the working database it left open by its rows.
QString Outcome(const ImportResult& result, const QStringList& messages, Database& db)
{
    QStringList lines{QStringLiteral("outcome %1").arg(int(result.outcome)), QStringLiteral("failure ") + fuzz::OneLine(result.failure)};
    // The sandbox's folders are made anew each run: named by what they are.
    for (QString message : messages)
        lines += QStringLiteral("message ")
                 + fuzz::OneLine(message.replace(sandbox->home->path(), QStringLiteral("<program folder>"))
                                     .replace(sandbox->outer.path(), QStringLiteral("<sandbox>")));
    if (result.outcome == ImportOutcome::Imported && db.isOpen()) {
        RowCursor tables(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        while (tables.next()) {
            const QString table = tables.value(0).toString();
            RowCursor rows(db, QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
            QCryptographicHash sum(QCryptographicHash::Sha1);
            int count = 0;
            while (rows.next()) {
                for (int k = 0; k < rows.columnCount(); ++k)
                    sum.addData((rows.value(k).isNull() ? QStringLiteral("\x01") : rows.value(k).toString() + u'\x02').toUtf8());
                ++count;
            }
            if (count > 0)
                lines += QStringLiteral("table %1 %2 rows %3").arg(table).arg(count).arg(QString::fromLatin1(sum.result().toHex().left(16)));
        }
    }
    return lines.join(u'\n') + u'\n';
}

void Fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "invariant broken: %s: %s\n", what, qPrintable(detail));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    sandbox = new Sandbox;
    const QString deep = sandbox->outer.filePath(QStringLiteral("a/b/c/d/e"));
    QDir().mkpath(deep);
    // TestHome makes its own temporary folder; place it deep inside the sandbox.
    qputenv("TMPDIR", deep.toLocal8Bit());
    sandbox->home = std::make_unique<TestHome>();
    sandbox->fakes = std::make_unique<FakeServices>();
    sandbox->fakes->messages.defaultYesNo = MsgAnswer::No;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString program = sandbox->home->path();
    const QString root = sandbox->outer.path();
    const QStringList before = Listing(root, program);

    const QString input = sandbox->home->writeFile(QStringLiteral("input.tds"),
                                                   QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    Session session;
    ImportRequest request;
    request.path = input;
    request.reset = true;
    request.askBeforeReset = false;
    const qsizetype shown = sandbox->fakes->messages.shown.size();
    const ImportResult result = ImportConsolidatedStatement(session, request);
    SayImportOutcome(result);
    if (fuzz::WantsOutcome())
        fuzz::TellOutcome(Outcome(result, sandbox->fakes->messages.texts().mid(shown), session.g_WorkDb));
    session.g_WorkDb.close();

    if (Listing(root, program) != before)
        Fail("the import touched the sandbox outside the program folder", input);

    const QStringList dataFiles = QDir(program).entryList({QStringLiteral("*.data"), QStringLiteral("*.data.part")}, QDir::Files);
    const bool taken = result.outcome == ImportOutcome::Imported || result.outcome == ImportOutcome::Reused;
    if (!taken && !dataFiles.isEmpty())
        Fail("a refused import left a working database", dataFiles.join(QLatin1Char(' ')));

    // The next input starts from an empty program folder.
    for (const QString& f : QDir(program).entryList({QStringLiteral("*.data*")}, QDir::Files))
        QFile::remove(QDir(program).filePath(f));
    QDir(QDir(program).filePath(QStringLiteral("Backup"))).removeRecursively();
    return 0;
}
