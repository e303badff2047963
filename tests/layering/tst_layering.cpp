// Reads every #include under src/ and checks it against the layers, bottom-up:
//   platform <- session <- areas (in the order of kAreas) <- hub <- app
// An include never runs upward, between layers or between areas, and no two folders include each
// other, however many folders the loop runs through. An area's windows and widget helpers are included only inside
// the area itself and by app, whose wiring registers them with the hub; so one area reaches
// another only through its core headers. Core files (every file that is not in mendora_gui)
// include no window, no widget helper and no Qt Widgets header, and no window is built into
// mendora_core.
#include "TestHome.h"
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <optional>

using namespace mendora::test;

namespace {

// --- the rules, on paths relative to src/ ("deductee/frmTransFVU3.cpp") ---------------------------

QString folderOf(const QString& path) { return path.section(QLatin1Char('/'), 0, 0); }

// "deductee/frmTransFVU3.cpp" -> "deductee/frmTransFVU3": a header and its source share it.
QString stemOf(const QString& path)
{
    QString stem = path;
    if (stem.endsWith(QLatin1String(".in")))
        stem.chop(3);
    const int dot = stem.lastIndexOf(QLatin1Char('.'));
    return dot > stem.lastIndexOf(QLatin1Char('/')) ? stem.left(dot) : stem;
}

enum Layer { Platform = 0, SessionLayer = 1, Area = 2, Hub = 3, App = 4 };

// The areas, one folder per subsystem, bottom-up: an area includes only the areas before it.
// Challan's figures read deductee's totals; exchange imports into and exports deductee rows.
const QStringList kAreas = {QStringLiteral("import"), QStringLiteral("deductee"), QStringLiteral("challan"),
                            QStringLiteral("deductor"), QStringLiteral("pan"),     QStringLiteral("salary"),
                            QStringLiteral("exchange"), QStringLiteral("writer"),  QStringLiteral("wizard")};

Layer layerOf(const QString& folder)
{
    if (folder == QLatin1String("platform")) return Platform;
    if (folder == QLatin1String("session")) return SessionLayer;
    if (folder == QLatin1String("hub")) return Hub;
    if (folder == QLatin1String("app")) return App;
    return Area;
}

// Every loop of the folder graph, each written "a -> b -> a" from its first folder in sorted order;
// `edges` maps a folder to the folders it includes.
QStringList folderLoops(const QMap<QString, QSet<QString>>& edges)
{
    QStringList loops;
    QSet<QString> seen;
    for (auto it = edges.cbegin(); it != edges.cend(); ++it) {
        const QString& start = it.key();
        // Paths from `start` through folders after it only, so that each loop is found once.
        QList<QStringList> paths{{start}};
        while (!paths.isEmpty()) {
            const QStringList path = paths.takeLast();
            QStringList next = edges.value(path.last()).values();
            next.sort();
            for (const QString& to : next) {
                if (to == start) {
                    const QString loop = (path + QStringList{start}).join(QLatin1String(" -> "));
                    if (!seen.contains(loop)) {
                        seen.insert(loop);
                        loops << loop;
                    }
                } else if (to > start && !path.contains(to)) {
                    paths.append(path + QStringList{to});
                }
            }
        }
    }
    loops.sort();
    return loops;
}

const char* layerName(Layer l)
{
    switch (l) {
    case Platform: return "platform";
    case SessionLayer: return "session";
    case Area: return "an area";
    case Hub: return "hub";
    case App: return "app";
    }
    return "";
}

class Layering {
public:
    Layering(QSet<QString> guiStems, QStringList widgetDirs)
        : m_gui(std::move(guiStems)), m_widgetDirs(std::move(widgetDirs))
    {}

    static bool isWindow(const QString& path)
    {
        return QFileInfo(path).fileName().startsWith(QLatin1String("frm"));
    }
    bool isGui(const QString& path) const { return isWindow(path) || m_gui.contains(stemOf(path)); }
    bool isCore(const QString& path) const { return !isGui(path) && layerOf(folderOf(path)) != App; }

    // Why `from` may not include the project header `target` ("x/y.h"); empty when it may.
    QString projectInclude(const QString& from, const QString& target) const
    {
        if (!target.contains(QLatin1Char('/')))
            return QStringLiteral("names no folder: write \"<folder>/%1\"").arg(target);
        const QString fromFolder = folderOf(from);
        const QString toFolder = folderOf(target);
        const Layer fromLayer = layerOf(fromFolder);
        const Layer toLayer = layerOf(toFolder);
        if (toLayer > fromLayer)
            return QStringLiteral("runs upward, from %1 to %2").arg(QLatin1String(layerName(fromLayer)),
                                                                 QLatin1String(layerName(toLayer)));
        if (fromLayer == Area && toLayer == Area && toFolder != fromFolder) {
            if (!kAreas.contains(fromFolder) || !kAreas.contains(toFolder))
                return QStringLiteral("%1 has no place in the areas' order")
                    .arg(kAreas.contains(fromFolder) ? toFolder : fromFolder);
            if (kAreas.indexOf(toFolder) > kAreas.indexOf(fromFolder))
                return QStringLiteral("runs upward in the areas' order, from %1 to %2").arg(fromFolder, toFolder);
        }
        if (isCore(from) && isGui(target))
            return QStringLiteral("core file includes a window or widget header");
        if (toLayer == Area && toFolder != fromFolder && isGui(target) && fromLayer != App)
            return QStringLiteral("reaches into %1's windows; only app's wiring includes another area's windows")
                .arg(toFolder);
        return {};
    }

    // Why `from` may not include the library header <target>; empty when it may.
    QString libraryInclude(const QString& from, const QString& target) const
    {
        if (!isCore(from))
            return {};
        if (target.startsWith(QLatin1String("QtWidgets/")))
            return QStringLiteral("core file includes Qt Widgets");
        for (const QString& dir : m_widgetDirs) {
            if (QFileInfo::exists(QDir(dir).filePath(target)))
                return QStringLiteral("core file includes Qt Widgets");
        }
        return {};
    }

private:
    QSet<QString> m_gui;
    QStringList m_widgetDirs;
};

// --- the build's lists ------------------------------------------------------------------------

QString srcDir() { return SourcePath(QStringLiteral("src")); }

// An absolute path of the source tree relative to src/; empty for files elsewhere (generated ones).
QString underSrc(const QString& absolute)
{
    const QString prefix = QDir(srcDir()).absolutePath() + QLatin1Char('/');
    const QString path = QDir::cleanPath(absolute);
    return path.startsWith(prefix) ? path.mid(prefix.size()) : QString();
}

// Sections "[gui]", "[core]" and "[widgets]" of the file the build writes, one entry a line.
QHash<QString, QStringList> readInputs()
{
    QHash<QString, QStringList> out;
    QFile f(QStringLiteral(MENDORA_LAYERING_INPUTS));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    QString section;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
            section = line.mid(1, line.size() - 2);
        else if (!line.isEmpty())
            out[section] << line;
    }
    return out;
}

QSet<QString> stemsUnderSrc(const QStringList& absolutePaths)
{
    QSet<QString> out;
    for (const QString& p : absolutePaths) {
        const QString rel = underSrc(p);
        if (!rel.isEmpty())
            out.insert(stemOf(rel));
    }
    return out;
}

QStringList widgetHeaderDirs(const QStringList& includeDirs)
{
    QStringList out;
    for (const QString& d : includeDirs) {
        if (QDir(d).dirName() == QLatin1String("QtWidgets"))
            out << d;
    }
    return out;
}

// Every file under src/, relative to it.
QStringList sourceFiles()
{
    QStringList out;
    QDirIterator it(srcDir(), {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.h.in")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << underSrc(it.next());
    out.sort();
    return out;
}

// The text of a file under src/, relative to it; nothing when it cannot be read.
std::optional<QString> textOf(const QString& relative)
{
    QFile f(QDir(srcDir()).filePath(relative));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    return QString::fromUtf8(f.readAll());
}

struct Include {
    int line;
    bool quoted;
    QString target;
};

QList<Include> includesOf(const QString& relative)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*#\s*include\s*(["<])([^">]+)[">])"));
    QList<Include> out;
    QFile f(QDir(srcDir()).filePath(relative));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    int n = 0;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        ++n;
        const auto m = re.match(QString::fromUtf8(raw));
        if (m.hasMatch())
            out.append({n, m.captured(1) == QLatin1String("\""), m.captured(2)});
    }
    return out;
}

// A quoted include that names a file of the tree (or one the build generates from a .in file).
bool existsUnderSrc(const QString& target)
{
    const QDir src(srcDir());
    return QFileInfo::exists(src.filePath(target)) || QFileInfo::exists(src.filePath(target + QLatin1String(".in")));
}

} // namespace

class TstLayering : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rules themselves, on a fixed set of widget helpers.
    void rules_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("include");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("session on platform") << "session/Session.h" << "platform/Database.h" << true;
        QTest::newRow("platform on session") << "platform/Vb.cpp" << "session/Session.h" << false;
        QTest::newRow("area on session") << "writer/CreateFile.cpp" << "session/Session.h" << true;
        QTest::newRow("session on an area") << "session/Session.cpp" << "deductee/PickLists.h" << false;
        QTest::newRow("area on a lower area's core") << "challan/ChallanAllocation.cpp" << "deductee/DeducteeLookups.h" << true;
        QTest::newRow("area on a higher area's core") << "deductee/DeducteeSave.cpp" << "exchange/TemplateRules.h" << false;
        QTest::newRow("area out of the order") << "deductee/DeducteeSave.cpp" << "newarea/Thing.h" << false;
        QTest::newRow("area on another area's window") << "writer/frmCSIFile.cpp" << "deductee/frmTransFVU3.h" << false;
        QTest::newRow("area on another area's widget helper")
            << "writer/frmCSIFile.cpp" << "deductee/DeducteeListModel.h" << false;
        QTest::newRow("area on the hub") << "deductee/PickLists.cpp" << "hub/HubRouting.h" << false;
        QTest::newRow("hub on an area's core") << "hub/frmRMain.cpp" << "import/ImportDriver.h" << true;
        QTest::newRow("hub on an area's window") << "hub/frmRMain.cpp" << "writer/frmCSIFile.h" << false;
        QTest::newRow("app on an area's window") << "app/HubWiring.cpp" << "writer/frmCSIFile.h" << true;
        QTest::newRow("hub on app") << "hub/HubRouting.cpp" << "app/Wiring.h" << false;
        QTest::newRow("window on its own area's window") << "deductee/frmTransFVU3.cpp" << "deductee/frmTransFVU3.h" << true;
        QTest::newRow("window on a session widget helper")
            << "writer/frmCSIFile.cpp" << "session/SharedWidgets.h" << true;
        QTest::newRow("core on its own area's window") << "deductee/PickLists.cpp" << "deductee/frmTransFVU3.h" << false;
        QTest::newRow("core on a widget helper") << "session/SharedRoutines.cpp" << "session/SharedWidgets.h" << false;
        QTest::newRow("core on a platform widget helper") << "platform/Services.cpp" << "platform/DateBox.h" << false;
        QTest::newRow("no folder") << "writer/CreateFile.cpp" << "CreateFile.h" << false;
    }
    void rules()
    {
        QFETCH(QString, from);
        QFETCH(QString, include);
        QFETCH(bool, allowed);
        const Layering rules({QStringLiteral("deductee/DeducteeListModel"), QStringLiteral("session/SharedWidgets"),
                              QStringLiteral("platform/DateBox")},
                             {});
        const QString why = rules.projectInclude(from, include);
        QVERIFY2(why.isEmpty() == allowed, qPrintable(why.isEmpty() ? QStringLiteral("allowed") : why));
    }

    void loopsBetweenFolders_data()
    {
        QTest::addColumn<QStringList>("includes");   // "from>to", one folder to another
        QTest::addColumn<QStringList>("loops");
        QTest::newRow("none") << QStringList{"challan>deductee", "exchange>deductee", "exchange>challan"}
                              << QStringList{};
        QTest::newRow("two folders") << QStringList{"deductee>exchange", "exchange>deductee"}
                                     << QStringList{"deductee -> exchange -> deductee"};
        QTest::newRow("three folders")
            << QStringList{"deductee>pan", "pan>salary", "salary>deductee", "salary>import"}
            << QStringList{"deductee -> pan -> salary -> deductee"};
        QTest::newRow("two loops through one folder")
            << QStringList{"a>b", "b>a", "b>c", "c>a"} << QStringList{"a -> b -> a", "a -> b -> c -> a"};
    }
    void loopsBetweenFolders()
    {
        QFETCH(QStringList, includes);
        QFETCH(QStringList, loops);
        QMap<QString, QSet<QString>> edges;
        for (const QString& inc : includes)
            edges[inc.section(QLatin1Char('>'), 0, 0)].insert(inc.section(QLatin1Char('>'), 1, 1));
        QCOMPARE(folderLoops(edges), loops);
    }

    // Each folder of src/ is a layer or an area with its place in the order.
    void everyFolderHasItsPlace()
    {
        QStringList wrong;
        for (const QString& folder : QDir(srcDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (layerOf(folder) == Area && !kAreas.contains(folder))
                wrong << folder;
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("no place in the areas' order: ") + wrong.join(QLatin1String(", "))));
    }

    void noLoopBetweenFolders()
    {
        QMap<QString, QSet<QString>> edges;
        QHash<QString, QString> example;   // "from>to" -> one include that makes the edge
        for (const QString& file : sourceFiles()) {
            for (const Include& inc : includesOf(file)) {
                if (!inc.quoted || !inc.target.contains(QLatin1Char('/')))
                    continue;
                const QString from = folderOf(file);
                const QString to = folderOf(inc.target);
                if (from == to)
                    continue;
                edges[from].insert(to);
                example.insert(from + QLatin1Char('>') + to, QStringLiteral("src/%1:%2").arg(file).arg(inc.line));
            }
        }
        const QStringList loops = folderLoops(edges);
        QStringList report;
        for (const QString& loop : loops) {
            report << loop;
            const QStringList folders = loop.split(QLatin1String(" -> "));
            for (int i = 0; i + 1 < folders.size(); ++i)
                report << QStringLiteral("    %1 -> %2 at %3")
                              .arg(folders[i], folders[i + 1], example.value(folders[i] + QLatin1Char('>') + folders[i + 1]));
        }
        QVERIFY2(loops.isEmpty(), qPrintable(QLatin1Char('\n') + report.join(QLatin1Char('\n'))));
    }

    void includesFollowTheLayers()
    {
        const QHash<QString, QStringList> inputs = readInputs();
        QVERIFY2(!inputs.value(QStringLiteral("gui")).isEmpty(), "the build wrote no list of mendora_gui's files");
        const QStringList widgetDirs = widgetHeaderDirs(inputs.value(QStringLiteral("widgets")));
        QVERIFY2(!widgetDirs.isEmpty(), "the build named no Qt Widgets header folder");
        const Layering rules(stemsUnderSrc(inputs.value(QStringLiteral("gui"))), widgetDirs);

        const QStringList files = sourceFiles();
        QVERIFY(files.size() > 20);
        QStringList wrong;
        for (const QString& file : files) {
            for (const Include& inc : includesOf(file)) {
                QString why;
                if (!inc.quoted)
                    why = rules.libraryInclude(file, inc.target);
                else if (!existsUnderSrc(inc.target))
                    why = QStringLiteral("names no file under src/");
                else
                    why = rules.projectInclude(file, inc.target);
                if (!why.isEmpty())
                    wrong << QStringLiteral("src/%1:%2: #include %3: %4")
                                 .arg(file)
                                 .arg(inc.line)
                                 .arg(inc.quoted ? QLatin1Char('"') + inc.target + QLatin1Char('"')
                                                 : QLatin1Char('<') + inc.target + QLatin1Char('>'),
                                      why);
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(QLatin1Char('\n') + wrong.join(QLatin1Char('\n'))));
    }

    // Every RTran row is written by the correction writer alone, whatever the area; the deductee
    // areas write their Tran rows through it as well.
    void oneWriterOfDeducteeCorrections()
    {
        static const QRegularExpression correctionWrites(
            QStringLiteral(R"((INSERT\s+INTO|UPDATE|DELETE\s+(\*\s+)?FROM)\s+RTran\b|)"
                           R"(\b(insert|update)\(\s*(L|QStringLiteral)\("RTran"\)|TypedInsert\b[^;]*"RTran")"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression tranWrites(
            QStringLiteral(R"((INSERT\s+INTO|UPDATE)\s+Tran\b|\b(insert|update)\(\s*(L|QStringLiteral)\("Tran"\)|)"
                           R"(TypedInsert\b[^;]*"Tran")"),
            QRegularExpression::CaseInsensitiveOption);
        QStringList wrong;
        for (const QString& file : sourceFiles()) {
            if (stemOf(file) == QLatin1String("deductee/CorrectionWriter"))
                continue;
            const QString folder = folderOf(file);
            const bool deducteeArea = folder == QLatin1String("deductee") || folder == QLatin1String("exchange");
            QFile f(QDir(srcDir()).filePath(file));
            QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
            int n = 0;
            for (const QByteArray& bytes : f.readAll().split('\n')) {
                ++n;
                const QString line = QString::fromUtf8(bytes);
                if (correctionWrites.match(line).hasMatch() || (deducteeArea && tranWrites.match(line).hasMatch()))
                    wrong << QStringLiteral("src/%1:%2 writes a correction row itself").arg(file).arg(n);
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(QLatin1Char('\n') + wrong.join(QLatin1Char('\n'))));
    }

    void windowsStayOutOfCore()
    {
        QStringList wrong;
        for (const QString& p : readInputs().value(QStringLiteral("core"))) {
            const QString rel = underSrc(p);
            if (!rel.isEmpty() && Layering::isWindow(rel))
                wrong << QStringLiteral("src/%1 is a window but is built into mendora_core").arg(rel);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(QLatin1Char('\n') + wrong.join(QLatin1Char('\n'))));
    }

    // Dates are parsed, formatted and counted in platform/Dates alone: no other file writes a date
    // by a Qt pattern, reads one through Qt or counts days. Each rule shows a line it catches.
    void datesStayInTheirUnit_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("caught");
        QTest::newRow("written by a pattern") << R"(\.toString\(\s*(QStringLiteral\(|QLatin1String\(|u)?\x22)"
                                              << R"(setText(d.toString(QStringLiteral("dd/MM/yyyy")));)";
        QTest::newRow("written in a format kept aside") << R"(\.toString\(\s*[a-z]\w*\s*\))" << "fyStart.toString(dateFormat)";
        QTest::newRow("written by a locale") << R"(QLocale\b[^;]*\.toString\()" << "return QLocale::c().toString(today, format);";
        QTest::newRow("Qt's date forms") << R"(\bQt::(ISODate|ISODateWithMs|TextDate|RFC2822Date)\b)"
                                         << "QVariant(v.toDate().toString(Qt::ISODate))";
        QTest::newRow("read by Qt") << R"(\b(QDate|QDateTime|QTime)::fromString\b)"
                                    << "QDateTime dt = QDateTime::fromString(s, Qt::ISODate);";
        QTest::newRow("days counted") << R"(\b(daysTo|addDays|addMonths|addYears|toJulianDay|fromJulianDay)\s*\()"
                                      << "const qint64 n = start.daysTo(end);";
        QTest::newRow("the count's day zero") << R"(QDate\(\s*1899\b|\b(25569|1462|86400|86400000)\b)"
                                              << "dt.date() != QDate(1899, 12, 30)";
    }
    void datesStayInTheirUnit()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, caught);
        const QRegularExpression rule(pattern);
        QVERIFY2(rule.isValid(), qPrintable(rule.errorString()));
        QVERIFY(rule.match(caught).hasMatch());
        QStringList wrong;
        for (const QString& file : sourceFiles()) {
            if (stemOf(file) == QLatin1String("platform/Dates"))
                continue;
            const std::optional<QString> text = textOf(file);
            QVERIFY2(text, qPrintable(file));
            if (!rule.match(*text).hasMatch())
                continue;
            const QStringList lines = text->split(QLatin1Char('\n'));
            for (int i = 0; i < lines.size(); ++i) {
                const QString line = lines[i].trimmed();
                if (!line.startsWith(QLatin1String("//")) && rule.match(line).hasMatch())
                    wrong << QStringLiteral("src/%1:%2: %3").arg(file).arg(i + 1).arg(line);
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(QLatin1Char('\n') + wrong.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TstLayering)
#include "tst_layering.moc"
