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
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <functional>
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

// Each line `found` finds in a file under src/ (but those `passed`), named with `what`; a file that
// cannot be read is named too.
QStringList foundInSources(const std::function<bool(const QString& file)>& passed,
                           const std::function<QList<int>(const QString& text)>& found, const QString& what)
{
    QStringList wrong;
    for (const QString& file : sourceFiles()) {
        if (passed(file))
            continue;
        const std::optional<QString> text = textOf(file);
        if (!text) {
            wrong << QStringLiteral("src/%1 could not be read").arg(file);
            continue;
        }
        for (int n : found(*text))
            wrong << QStringLiteral("src/%1:%2 %3").arg(file).arg(n).arg(what);
    }
    return wrong;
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


// The SQL that writes a table's rows, and what the correction writer alone does to RTran rows and,
// in the deductee areas, to Tran rows.
const QString kInsert = QStringLiteral(R"((?:INSERT|REPLACE)\s+(?:OR\s+\w+\s+)?INTO)");
const QString kUpdate = QStringLiteral(R"(UPDATE(?:\s+OR\s+\w+)?)");
const QString kDelete = QStringLiteral(R"(DELETE\s+(?:\*\s+)?FROM)");
const QStringList kCorrectionVerbs = {kInsert, kUpdate, kDelete};
const QStringList kFiledVerbs = {kInsert, kUpdate};

// --- writes of a table's rows, in the code's statements ---------------------------------------------

// A statement of C++ code: the text up to its ';', comments dropped. `code` keeps its string
// literals as written; `bare` has their contents blanked; `sql` joins the literals' contents, a
// '\x01' standing wherever code that names something comes between two of them or after the last
// (a table given by a variable or a call). Each character of `code` and `sql` has its line.
struct CodeStatement {
    QString code, bare, sql;
    QList<int> codeLines, sqlLines;
    QStringList literals;
};

// Whether code between two literals names nothing but a literal's wrappers.
bool onlyJoins(QStringView between)
{
    static const QRegularExpression names(QStringLiteral(R"([A-Za-z_]\w*)"));
    static const QSet<QString> wrappers = {QStringLiteral("L"), QStringLiteral("QStringLiteral"),
                                           QStringLiteral("QLatin1String"), QStringLiteral("QString"),
                                           QStringLiteral("u"), QStringLiteral("u8"), QStringLiteral("R")};
    auto it = names.globalMatch(between);
    while (it.hasNext()) {
        if (!wrappers.contains(it.next().captured()))
            return false;
    }
    return true;
}

// Whether the quote at `i` follows a number's digits (a digit separator: 1'000).
bool inNumber(const QString& text, qsizetype i)
{
    qsizetype start = i;
    while (start > 0 && (text[start - 1].isLetterOrNumber() || text[start - 1] == QLatin1Char('_')))
        --start;
    return start < i && text[start].isDigit();
}

QList<CodeStatement> statementsOf(const QString& text)
{
    QList<CodeStatement> out;
    CodeStatement current;
    QString between;   // code since the last literal
    int line = 1;
    auto addCode = [&](QChar c) {
        current.code += c;
        current.codeLines << line;
        current.bare += c;
        between += c;
        if (c == QLatin1Char('\n'))
            ++line;
    };
    auto addSql = [&](QStringView t, int at) {
        current.sql += t;
        for (const QChar c : t) {
            current.sqlLines << at;
            at += c == QLatin1Char('\n');
        }
    };
    auto finish = [&] {
        if (!onlyJoins(between))
            addSql(u" \x01", line);
        if (!current.code.trimmed().isEmpty())
            out.append(current);
        current = CodeStatement();
        between.clear();
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            while (i + 1 < n && text[i + 1] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            addCode(QLatin1Char(' '));
            for (i += 2; i < n && !(text[i] == QLatin1Char('*') && i + 1 < n && text[i + 1] == QLatin1Char('/')); ++i)
                line += text[i] == QLatin1Char('\n');
            ++i;
            continue;
        }
        if (c == QLatin1Char('\'') && !inNumber(text, i)) {   // a character, not a digit separator
            addCode(c);
            for (++i; i < n && text[i] != QLatin1Char('\''); ++i) {
                if (text[i] == QLatin1Char('\\') && i + 1 < n)
                    addCode(text[i++]);
                addCode(text[i]);
            }
            if (i < n)
                addCode(text[i]);
            continue;
        }
        if (c == QLatin1Char('"')) {
            QString content;
            if (i > 0 && text[i - 1] == QLatin1Char('R')) {   // R"delimiter( ... )delimiter"
                const qsizetype open = text.indexOf(QLatin1Char('('), i);
                const QString end = open < 0 ? QString() : QLatin1Char(')') + text.mid(i + 1, open - i - 1) + QLatin1Char('"');
                const qsizetype close = open < 0 ? -1 : text.indexOf(end, open);
                content = open < 0 ? QString() : text.mid(open + 1, (close < 0 ? n : close) - open - 1);
                i = close < 0 ? n : close + end.size() - 1;
            } else {
                for (++i; i < n && text[i] != QLatin1Char('"') && text[i] != QLatin1Char('\n'); ++i) {
                    if (text[i] == QLatin1Char('\\') && i + 1 < n)
                        content += text[i++];
                    content += text[i];
                }
            }
            current.code += QLatin1Char('"') + content + QLatin1Char('"');
            for (qsizetype k = 0; k < content.size() + 2; ++k)
                current.codeLines << line + int(content.left(k).count(QLatin1Char('\n')));
            current.bare += QLatin1String("\"\"");
            addSql(onlyJoins(between) ? u" " : u" \x01 ", line);
            addSql(content, line);
            current.literals << content;
            line += int(content.count(QLatin1Char('\n')));
            between.clear();
            continue;
        }
        if (c == QLatin1Char(';')) {
            finish();
            continue;
        }
        addCode(c);
    }
    finish();
    return out;
}

// The names a file binds to the table's name: assigned it, declared with it, or running over a list
// that holds it ("for (const char* table : {"Tran", "RTran"})").
QSet<QString> namesOfTable(const QList<CodeStatement>& statements, const QString& table)
{
    const QString literal = QLatin1Char('"') + QRegularExpression::escape(table) + QLatin1Char('"');
    // Assigned the name, running over a list that holds it, declared with it.
    const QRegularExpression binding(
        QStringLiteral(R"((?:\b(\w+)\s*=(?!=)[^;=]*|\bfor\s*\([^;:]*?\b(\w+)\s*:\s*\{[^}]*|)"
                       R"(\b(?:QString|QStringView|QLatin1String|auto|char\s*\*|char)\s*&?\s*(\w+)\s*[({][^;]*?))")
            + literal,
        QRegularExpression::CaseInsensitiveOption);
    QSet<QString> names;
    for (const CodeStatement& s : statements) {
        auto it = binding.globalMatch(s.code);
        while (it.hasNext()) {
            const auto m = it.next();
            for (int k = 1; k <= 3; ++k) {
                if (!m.captured(k).isEmpty())
                    names.insert(m.captured(k));
            }
        }
    }
    return names;
}

// The lines of `text` on which a statement writes rows of `table` with one of the SQL `verbs`,
// whatever its spelling: the SQL in one literal or over several, the table given to the SQL by
// .arg() or by joining texts, or to the typed writer (insert, update, keptInsert, keptStatement,
// TypedInsert, TypedStatement) by its name or by a variable that holds it.
QList<int> tableWrites(const QString& text, const QString& table, const QStringList& verbs,
                       const std::function<bool(const CodeStatement&)>& only = {})
{
    const QString verb = QStringLiteral("\\b(?:%1)").arg(verbs.join(QLatin1Char('|')));
    const auto ci = QRegularExpression::CaseInsensitiveOption;
    const QString name = QRegularExpression::escape(table);
    const QRegularExpression namedInSql(verb + QStringLiteral(R"(\s+[\["`]?%1[\]"`]?(?!\w))").arg(name), ci);
    const QRegularExpression givenToSql(verb + QStringLiteral(R"(\s+(?:%\d|\x01))"), ci);
    const QRegularExpression literalOfTable(QStringLiteral("^%1$").arg(name), ci);

    const QList<CodeStatement> statements = statementsOf(text);
    const QSet<QString> names = namesOfTable(statements, table);
    QStringList tableArgs{QStringLiteral(R"("%1")").arg(name)};
    for (const QString& n : names)
        tableArgs << QStringLiteral(R"(\b%1\b)").arg(QRegularExpression::escape(n));
    const QString arg = QStringLiteral(R"((?:[\w:]+\s*\(\s*)?(?:%1)\s*\)?)").arg(tableArgs.join(QLatin1Char('|')));
    // The typed writer's entries that write whatever they are given, and the typed statements,
    // which write unless their SQL is seen to read.
    const QRegularExpression typedWriter(
        QStringLiteral(R"(\b(?:insert|update|keptInsert)\s*\(\s*%1\s*,|\bTypedInsert\b[^;]*?[({]\s*[^,;(){}]+,\s*%1\s*,)")
            .arg(arg),
        ci);
    const QRegularExpression typedStatement(
        QStringLiteral(R"(\bkeptStatement\s*\(\s*%1\s*,|\bTypedStatement\b[^;]*?[({]\s*[^,;(){}]+,\s*%1\s*,)")
            .arg(arg),
        ci);
    const QRegularExpression reads(QStringLiteral(R"(\bSELECT\b)"), ci);
    const QRegularExpression anyWrite(verb, ci);
    QRegularExpression namesTable;
    if (!names.isEmpty()) {
        QStringList escaped;
        for (const QString& n : names)
            escaped << QRegularExpression::escape(n);
        namesTable = QRegularExpression(QStringLiteral(R"(\b(?:%1)\b)").arg(escaped.join(QLatin1Char('|'))));
    }

    QList<int> lines;   // the line of the SQL's verb, or of the typed writer's call
    for (const CodeStatement& s : statements) {
        if (only && !only(s))
            continue;
        const bool holdsTable = std::any_of(s.literals.cbegin(), s.literals.cend(), [&](const QString& l) {
            return literalOfTable.match(l).hasMatch();
        }) || (!names.isEmpty() && namesTable.match(s.bare).hasMatch());
        if (const auto m = namedInSql.match(s.sql); m.hasMatch())
            lines << s.sqlLines[m.capturedStart()];
        else if (const auto g = givenToSql.match(s.sql); holdsTable && g.hasMatch())
            lines << s.sqlLines[g.capturedStart()];
        else if (const auto t = typedWriter.match(s.code); t.hasMatch())
            lines << s.codeLines[t.capturedStart()];
        else if (const auto q = typedStatement.match(s.code);
                 q.hasMatch() && !(reads.match(s.sql).hasMatch() && !anyWrite.match(s.sql).hasMatch()))
            lines << s.codeLines[q.capturedStart()];
    }
    return lines;
}

// Whether a statement's rows are found by their line number alone: its SQL's WHERE is "DocNo = ?"
// and nothing more, or a typed writer is given that alone.
bool keyedByDocNoAlone(const CodeStatement& s)
{
    const auto ci = QRegularExpression::CaseInsensitiveOption;
    static const QRegularExpression where(
        QStringLiteral(R"(\bWHERE\s+(?:\w+\.)?[\["`]?DocNo[\]"`]?\s*=\s*(?:\?\d*|:\w+|'[^']*')\s*(?:;\s*)?(?:\x01\s*)?$)"), ci);
    static const QRegularExpression alone(QStringLiteral(R"(^\s*[\["`]?DocNo[\]"`]?\s*=\s*(?:\?\d*|:\w+)\s*$)"), ci);
    // One literal that is a whole such statement, among others (a table of statements).
    static const QRegularExpression whole(
        QStringLiteral(R"(^\s*(?:UPDATE|DELETE\s+FROM)\s+[\["`]?R?Tran\b[\s\S]*\bWHERE\s+(?:\w+\.)?[\["`]?DocNo[\]"`]?\s*=\s*(?:\?\d*|:\w+)\s*;?\s*$)"), ci);
    if (where.match(s.sql).hasMatch())
        return true;
    return std::any_of(s.literals.cbegin(), s.literals.cend(),
                       [](const QString& l) { return alone.match(l).hasMatch() || whole.match(l).hasMatch(); });
}

// The lines of `text` that write or remove Tran or RTran rows found by their line number alone.
QList<int> docNoAloneWrites(const QString& text)
{
    QList<int> lines;
    for (const char* table : {"Tran", "RTran"})
        lines += tableWrites(text, QString::fromLatin1(table), {kUpdate, kDelete}, keyedByDocNoAlone);
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

// --- rows read around the database layer ---------------------------------------------------------

// Whether a file is of the database layer, which alone holds Qt Sql's queries.
bool inDatabaseLayer(const QString& path) { return path.startsWith(QLatin1String("platform/Database")); }

// The lines of `text` that read rows without the database layer's reads: Qt Sql's query classes,
// its connection or driver named, or a query kept from an exec and stepped (the exec's line and
// the step's).
// The names a text gives Qt Sql's classes: by using, typedef or #define.
QStringList sqlAliases(const QString& text)
{
    static const QRegularExpression declared(QStringLiteral(
        R"(\busing\s+(\w+)\s*=\s*[^;]*\bQSql\w+|\btypedef\s+[^;]*\bQSql\w+[^;]*?\b(\w+)\s*;|#\s*define\s+(\w+)[ \t]+[^\n]*\bQSql\w+)"));
    QStringList out;
    auto it = declared.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        for (int k = 1; k <= 3; ++k)
            if (!m.captured(k).isEmpty())
                out << m.captured(k);
    }
    return out;
}

QList<int> queryUses(const QString& text, const QStringList& aliases = {})
{
    static const QRegularExpression named(QStringLiteral(
        R"(\bQSql(?:Query|QueryModel|TableModel|RelationalTableModel|Database|Driver|Result)\b|\.\s*connection\s*\(\s*\))"));
    QRegularExpression alias;
    if (!aliases.isEmpty()) {
        QStringList escaped;
        for (const QString& a : aliases)
            escaped << QRegularExpression::escape(a);
        alias.setPattern(QStringLiteral(R"(\b(?:%1)\b)").arg(escaped.join(QLatin1Char('|'))));
    }
    static const QRegularExpression kept(QStringLiteral(R"(\bauto\s*&{0,2}\s*(\w+)\s*=[^;]*\.\s*exec\s*\()"));
    QList<int> out;
    QHash<QString, int> keptAt;   // a name given an exec's result, and the line
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].section(QLatin1String("//"), 0, 0);
        bool hit = named.match(line).hasMatch() || (!aliases.isEmpty() && alias.match(line).hasMatch());
        for (auto it = keptAt.cbegin(); it != keptAt.cend(); ++it) {
            const QRegularExpression step(
                QStringLiteral(R"(\b%1\s*(?:\.|->)\s*(?:next|previous|first|last|seek)\s*\()").arg(it.key()));
            if (step.match(line).hasMatch()) {
                hit = true;
                if (!out.contains(it.value()))
                    out << it.value();
            }
        }
        if (const auto m = kept.match(line); m.hasMatch())
            keptAt.insert(m.captured(1), i + 1);
        if (hit && !out.contains(i + 1))
            out << i + 1;
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The lines of src/ outside the unit `home` (a file's path without its extension; one that ends
// in '*' is every unit whose path starts so) that `rule` matches; comment lines are passed over.
QStringList linesOutsideHome(const QRegularExpression& rule, const QString& home)
{
    QStringList wrong;
    for (const QString& file : sourceFiles()) {
        if (stemOf(file) == home || (home.endsWith(QLatin1Char('*')) && stemOf(file).startsWith(home.chopped(1))))
            continue;
        const std::optional<QString> text = textOf(file);
        if (!text) {
            wrong << QStringLiteral("src/%1 could not be read").arg(file);
            continue;
        }
        if (!rule.match(*text).hasMatch())
            continue;
        const QStringList lines = text->split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            const QString line = lines[i].trimmed();
            if (!line.startsWith(QLatin1String("//")) && rule.match(line).hasMatch())
                wrong << QStringLiteral("src/%1:%2: %3").arg(file).arg(i + 1).arg(line);
        }
    }
    return wrong;
}

// No line of code outside `home` matches `rule`.
void NoLineOutsideItsHome(const QRegularExpression& rule, const QString& home)
{
    const QStringList wrong = linesOutsideHome(rule, home);
    QVERIFY2(wrong.isEmpty(), qPrintable(QLatin1Char('\n') + wrong.join(QLatin1Char('\n'))));
}

// The calls that size or place a widget, made without an object (on the widget whose code it is)
// or through `this`; and those that size or place whatever window holds a widget, or that only a
// window answers, on any object.
const QString kSizing = QStringLiteral(
    R"((resize|adjustSize|setFixedSize|setFixedWidth|setFixedHeight|setMinimumSize|setMaximumSize|setMinimumWidth|)"
    R"(setMinimumHeight|setMaximumWidth|setMaximumHeight|setGeometry|move|setBaseSize|setSizeIncrement))");
const QRegularExpression& SizingItself()
{
    static const QRegularExpression rule(QStringLiteral(R"((^|[^\w.>:~])(this\s*->\s*|\(\s*\*\s*this\s*\)\s*\.\s*|)"
                                                        R"((QWidget|QDialog)\s*::\s*)?%1\s*\()")
                                             .arg(kSizing));
    return rule;
}
const QRegularExpression& SizingAWindow()
{
    static const QRegularExpression rule(
        QStringLiteral(R"(\b(window|topLevelWidget|nativeParentWidget)\s*\(\s*\)\s*->\s*%1\s*\(|)"
                       R"(\b(showMaximized|showFullScreen|showMinimized|setWindowState)\s*\()")
            .arg(kSizing));
    return rule;
}
// A unit that builds a window: it declares a dialog class, or gives a widget the flags of a window.
bool BuildsAWindow(const QString& text)
{
    static const QRegularExpression rule(QStringLiteral(
        R"(\bpublic\s+(QDialog|QMainWindow|QWizard)\b|\bQ(Widget|Dialog)\s*\([^;{]*\bQt::(Window|Dialog)\b|)"
        R"(\bsetWindowFlags?\s*\([^;]*\bQt::(Window|Dialog)\b)"));
    return rule.match(text).hasMatch();
}
// Whether a line of a unit (a window's, or another's) sizes or places a window.
bool SizesAWindow(const QString& line, bool windowUnit)
{
    return SizingAWindow().match(line).hasMatch() || (windowUnit && SizingItself().match(line).hasMatch());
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

    // Each spelling of a write the tree scan looks for, shown on a sample, and what it must pass.
    void tableWritesFound_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QList<int>>("lines");
        const QString rtran = QStringLiteral("RTran");
        QTest::newRow("SQL in one literal")
            << R"(db.exec(L("UPDATE RTran SET Mode = 'D' WHERE rowid = ?"), {id});)" << rtran << QList<int>{1};
        QTest::newRow("SQL over two lines")
            << "int n = 0;\ndb.exec(QStringLiteral(\"DELETE FROM\"\n  \" RTran WHERE DocNo = ?\"), {doc});" << rtran
            << QList<int>{2};
        QTest::newRow("SQL joined over two lines")
            << "db.exec(L(\"INSERT INTO\") +\n    L(\" [RTran] (DocNo) VALUES (?)\"), {doc});" << rtran << QList<int>{1};
        QTest::newRow("a count of the party buckets")
            << R"(db.exec(QStringLiteral("UPDATE TranPartyBuckets SET Parties = Parties + 1 WHERE rowid = ?"), {b});)"
            << QStringLiteral("TranPartyBuckets") << QList<int>{1};
        QTest::newRow("table given by .arg()")
            << R"(db.exec(QStringLiteral("UPDATE %1 SET Period = ? WHERE Period = ?").arg(L("RTran")), {to, from});)"
            << rtran << QList<int>{1};
        QTest::newRow("table from a list, by .arg()")
            << "for (const char* table : {\"Tran\", \"RTran\"})\n"
               "    db.exec(QStringLiteral(\"UPDATE %1 SET Period = ?\").arg(L(table)), {to});"
            << rtran << QList<int>{2};
        QTest::newRow("table joined into the SQL")
            << "const QString target = L(\"RTran\");\nint k = 0;\n"
               "db.exec(L(\"DELETE FROM \") + target + L(\" WHERE DocNo = ?\"), {doc});"
            << rtran << QList<int>{3};
        QTest::newRow("keptInsert given a variable")
            << "const QString table = L(\"RTran\");\nauto s = db.keptInsert(table, names);" << rtran << QList<int>{2};
        QTest::newRow("keptInsert given a parameter")
            << "void put(Database& db, const QString& into = L(\"RTran\"))\n{\n    auto s = db.keptInsert(into, names);\n}"
            << rtran << QList<int>{3};
        QTest::newRow("keptStatement given the name")
            << "auto s = m_db.keptStatement(\n    QStringLiteral(\"RTran\"), sql, columns);" << rtran << QList<int>{1};
        QTest::newRow("typed writer")
            << R"(db.update(L("RTran"), values, L("rowid = ?"), {id});)" << rtran << QList<int>{1};
        QTest::newRow("typed statement")
            << "auto q = std::make_unique<TypedStatement>(m_db, L(\"Challan\"),\n    L(\"UPDATE RTran SET Status = ?\"), cols);"
            << rtran << QList<int>{2};
        QTest::newRow("typed statement of the table")
            << "auto q = std::make_unique<TypedStatement>(\n    m_db, L(\"RTran\"), sql, cols);" << rtran << QList<int>{1};
        QTest::newRow("typed insert")
            << R"(TypedInsert ins(db, QStringLiteral("RTran"), columns);)" << rtran << QList<int>{1};
        QTest::newRow("Tran in a deductee area")
            << R"(db.exec(L("UPDATE Tran SET PartyRef = ? WHERE DocNo = ?"), {pan, doc});)" << QStringLiteral("Tran")
            << QList<int>{1};
        // What no rule takes for a write.
        QTest::newRow("a read") << R"(db.scalar(L("SELECT count(*) FROM RTran WHERE Mode = ?"), {mode});)" << rtran
                                << QList<int>{};
        QTest::newRow("another table by .arg()")
            << R"(db.exec(QStringLiteral("UPDATE %1 SET Period = ?").arg(L("Challan")), {to});)" << rtran << QList<int>{};
        QTest::newRow("Tran is not RTran") << R"(db.exec(L("UPDATE Tran SET IsPanValid = 1"));)" << rtran << QList<int>{};
        QTest::newRow("RTran is not Tran") << R"(db.exec(L("UPDATE RTran SET Mode = ?"), {m});)" << QStringLiteral("Tran")
                                           << QList<int>{};
        QTest::newRow("typed statement that reads")
            << "TypedStatement q(m_db, L(\"RTran\"),\n    QStringLiteral(\"SELECT \") + columns + where, {QString()});" << rtran
            << QList<int>{};
        QTest::newRow("columns of the table")
            << R"x(AddMissingColumns(db, {{"RTran", "RSection", "TEXT(3)"}});)x" << rtran << QList<int>{};
        QTest::newRow("comments") << "// UPDATE RTran SET Mode = 'D'\n/* DELETE FROM\n RTran */ int x = 1'000;" << rtran
                                  << QList<int>{};
        QTest::newRow("a quote in a character")
            << "char q = '\"'; db.exec(L(\"SELECT 1 FROM RTran\"));\nchar r = '\"';" << rtran << QList<int>{};
    }
    void tableWritesFound()
    {
        QFETCH(QString, code);
        QFETCH(QString, table);
        QFETCH(QList<int>, lines);
        QCOMPARE(tableWrites(code, table, table == QLatin1String("Tran") ? kFiledVerbs : kCorrectionVerbs), lines);
    }

    // Every RTran row is written by the correction writer alone, whatever the area; the deductee
    // areas write their Tran rows through it as well.
    void oneWriterOfDeducteeCorrections()
    {
        QStringList wrong;
        for (const QString& file : sourceFiles()) {
            if (stemOf(file) == QLatin1String("deductee/CorrectionWriter"))
                continue;
            const QString folder = folderOf(file);
            const bool deducteeArea = folder == QLatin1String("deductee") || folder == QLatin1String("exchange");
            const std::optional<QString> text = textOf(file);
            QVERIFY2(text, qPrintable(file));
            QList<int> lines = tableWrites(*text, QStringLiteral("RTran"), kCorrectionVerbs);
            if (deducteeArea)
                lines += tableWrites(*text, QStringLiteral("Tran"), kFiledVerbs);
            for (int n : lines)
                wrong << QStringLiteral("src/%1:%2 writes a correction row itself").arg(file).arg(n);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(QLatin1Char('\n') + wrong.join(QLatin1Char('\n'))));
    }

    // Each spelling of a write found by the line number alone, and what passes.
    void docNoAloneWritesFound_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QList<int>>("lines");
        QTest::newRow("update of Tran") << R"(db.exec(L("UPDATE Tran SET Is115BAC = ? WHERE DocNo = ?"), {f, doc});)"
                                        << QList<int>{1};
        QTest::newRow("delete of RTran")
            << "int n = 0;\ndb.exec(QStringLiteral(\"DELETE FROM RTran\"\n  \" WHERE DocNo = ?\"), {doc});" << QList<int>{2};
        QTest::newRow("kept statement") << "auto q = db.keptStatement(L(\"RTran\"), L(\"DELETE FROM RTran WHERE DocNo = ?\"), cols);"
                                        << QList<int>{1};
        QTest::newRow("typed update") << R"(db.update(L("RTran"), values, L("DocNo = ?"), {doc});)" << QList<int>{1};
        QTest::newRow("in a table of statements")
            << "constexpr Text kTexts[] = {\n    {\"RTran\", \"SELECT 1 FROM RTran WHERE rowid = ?\", 1},\n"
               "    {\"Tran\", \"UPDATE Tran SET Is115BAC = ? WHERE DocNo = ?\", 2},\n};"
            << QList<int>{3};
        QTest::newRow("by the row's identity")
            << R"(db.exec(L("DELETE FROM RTran WHERE DocNo = ? AND Period = ? AND DDSrNo = ?"), {d, p, s});)" << QList<int>{};
        QTest::newRow("by rowid, found by identity")
            << R"x(db.exec(L("UPDATE Tran SET Is115BAC = ? WHERE rowid = (SELECT rowid FROM Tran WHERE DocNo = ? AND Period = ?)"), {f, d, p});)x"
            << QList<int>{};
        QTest::newRow("a read") << R"(db.scalar(L("SELECT TaxAllot FROM Tran WHERE DocNo = ?"), {doc});)" << QList<int>{};
    }
    void docNoAloneWritesFound()
    {
        QFETCH(QString, code);
        QFETCH(QList<int>, lines);
        QCOMPARE(docNoAloneWrites(code), lines);
    }

    // A write of one deductee's row finds it by its identity (its rowid, or challan, serial and
    // line number together): a line number more than one row holds would reach them all.
    void writesFindTheRowByItsIdentity()
    {
        const QStringList wrong = foundInSources([](const QString& file) { return folderOf(file) == QLatin1String("wizard"); },
                                                 docNoAloneWrites,
                                                 QStringLiteral("writes deductee rows found by their line number alone"));
        QVERIFY2(wrong.isEmpty(), qPrintable(QLatin1Char('\n') + wrong.join(QLatin1Char('\n'))));
    }

    // Tran's rows and the records kept beside them are written by one writer, a rule the database
    // engine keeps where statements are prepared (tests/session/tst_tranwriter.cpp plants the
    // spellings of a write around it). The right it opens is named by that writer's files alone
    // (and the making of a database from the master's script, which lays the records out): no
    // other file of the program, no test and no benchmark opens it. Each spelling of a name of
    // the right shows a line it catches.
    void oneWriterRightStaysInItsUnit_data()
    {
        QTest::addColumn<QString>("caught");
        QTest::newRow("the writer's scope") << "const TranWriting writing(m_db);";
        QTest::newRow("its header") << "#include \"session/TranWriting.h\"";
        QTest::newRow("the key") << "const Database::WriterScope open(db, TranRowsKey::key());";
        QTest::newRow("the database's scope") << "Database::WriterScope scope(db, key);";
        QTest::newRow("a key of one's own") << "struct TranRowsKey { static WriterKey key() { return {}; } };";
    }
    void oneWriterRightStaysInItsUnit()
    {
        QFETCH(QString, caught);
        const QRegularExpression rule(QStringLiteral(R"(\b(TranWriting|TranRowsKey|WriterKey|WriterScope)\b)"));
        QVERIFY(rule.match(caught).hasMatch());
        QVERIFY(!rule.match(QStringLiteral("TranBulk bulk(db); // the records follow at its end")).hasMatch());
        const QSet<QString> homes = {QStringLiteral("session/TranWriting.h"), QStringLiteral("session/TranRows.cpp"),
                                     QStringLiteral("session/LineNumbers.cpp"), QStringLiteral("session/PartyBuckets.cpp"),
                                     QStringLiteral("platform/SqlScript.cpp")};
        QStringList wrong = foundInSources(
            [&](const QString& file) { return homes.contains(file) || inDatabaseLayer(file); },
            [&](const QString& text) {
                QList<int> lines;
                const QStringList all = text.split(QLatin1Char('\n'));
                for (int i = 0; i < all.size(); ++i)
                    if (rule.match(all[i]).hasMatch())
                        lines << i + 1;
                return lines;
            },
            QStringLiteral("names the one writer's right"));
        // Nor a test or a benchmark: they reach Tran through the writer's API or as another program.
        for (const char* folder : {"tests", "bench"}) {
            QDirIterator it(SourcePath(QString::fromLatin1(folder)), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                if (path.contains(QLatin1String("/tests/layering/")))
                    continue;
                QFile f(path);
                QVERIFY2(f.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(path));
                const QStringList all = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
                for (int i = 0; i < all.size(); ++i)
                    if (rule.match(all[i]).hasMatch())
                        wrong << QStringLiteral("%1:%2 names the one writer's right").arg(path).arg(i + 1);
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(QLatin1Char('\n') + wrong.join(QLatin1Char('\n'))));
    }

    // The wizard's database alone is opened as a layout of its own, out of the one writer's rule:
    // no other file opens a database so.
    void wizardLayoutStaysInTheWizard()
    {
        const QRegularExpression rule(QStringLiteral(R"(\bLayout\s*::\s*Wizard\b)"));
        QVERIFY(rule.match(QStringLiteral("db.open(path, &error, &fault, Database::Layout::Wizard)")).hasMatch());
        NoLineOutsideItsHome(rule, QStringLiteral("wizard/ChallanSheet"));
    }

    // Each spelling of a query read around the database layer, shown on a sample, and what passes.
    void queryUsesFound_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QList<int>>("lines");
        QTest::newRow("Qt Sql's header") << "#include <QSqlQuery>" << QList<int>{1};
        QTest::newRow("a query on the connection")
            << "QSqlQuery q(db.connection());\nq.exec(sql);\nwhile (q.next())" << QList<int>{1};
        QTest::newRow("a query model") << "auto* model = new QSqlQueryModel(this);" << QList<int>{1};
        QTest::newRow("the connection's own exec") << "auto rows = QSqlDatabase::database(name).exec(sql);" << QList<int>{1};
        QTest::newRow("the connection taken") << "const auto c = m_db.connection();" << QList<int>{1};
        QTest::newRow("an exec kept and stepped") << "auto q = db.exec(sql, {period});\nint n = 0;\nwhile (q.next())\n    ++n;"
                                                  << QList<int>{1, 3};
        QTest::newRow("an exec kept and moved")
            << "auto&& rows = m_db.exec(sql);\nif (rows.first())\n    rows.seek(3);\nrows.last();\nrows.previous();"
            << QList<int>{1, 2, 3, 4, 5};
        // What no rule takes for a query.
        QTest::newRow("a cursor stepped") << "RowCursor q(db, sql);\nwhile (q.next())\n    ids << q.cell(0).integer;"
                                          << QList<int>{};
        QTest::newRow("a statement run") << "db.exec(sql, {period});\nconst int answer = dialog.exec();" << QList<int>{};
        QTest::newRow("a list's first") << "auto ids = ReadIds(db);\nreturn ids.first();" << QList<int>{};
        QTest::newRow("a comment") << "// QSqlQuery q(db.connection());" << QList<int>{};
    }
    void queryUsesFound()
    {
        QFETCH(QString, code);
        QFETCH(QList<int>, lines);
        QCOMPARE(queryUses(code), lines);
    }

    // A name given to a Qt Sql class, wherever it is declared (the database layer's header
    // included), is a query's name: each way of declaring one, and a use of it.
    void queryAliasesFound_data()
    {
        QTest::addColumn<QString>("declared");   // in platform/Database.h, say
        QTest::addColumn<QStringList>("aliases");
        QTest::addColumn<QString>("code");        // in a file outside the layer
        QTest::addColumn<QList<int>>("lines");
        QTest::newRow("using") << "using Query = QSqlQuery;" << QStringList{"Query"} << "int n = 0;\nQuery q;\nq.exec(sql);"
                               << QList<int>{2};
        QTest::newRow("typedef") << "typedef QSqlQuery Rows;" << QStringList{"Rows"} << "Rows r(sql);" << QList<int>{1};
        QTest::newRow("#define") << "#define SQL_QUERY QSqlQuery" << QStringList{"SQL_QUERY"} << "SQL_QUERY q;" << QList<int>{1};
        QTest::newRow("a template's") << "using KeptQueries = QHash<QString, QSqlQuery>;" << QStringList{"KeptQueries"}
                                      << "KeptQueries kept;" << QList<int>{1};
        QTest::newRow("no alias") << "using Rows = QList<QVariantMap>;" << QStringList{} << "Rows r;" << QList<int>{};
    }
    void queryAliasesFound()
    {
        QFETCH(QString, declared);
        QFETCH(QStringList, aliases);
        QFETCH(QString, code);
        QFETCH(QList<int>, lines);
        QCOMPARE(sqlAliases(declared), aliases);
        QCOMPARE(queryUses(code, sqlAliases(declared)), lines);
    }

    // Rows are read through the database layer's reads alone, which tell a failed read from the
    // last row: no other file holds a query of Qt Sql.
    void rowsReadThroughTheDatabaseLayer()
    {
        QStringList wrong;
        // The names given to Qt Sql's classes anywhere, the database layer's own included.
        QStringList aliases;
        for (const QString& file : sourceFiles()) {
            const std::optional<QString> text = textOf(file);
            QVERIFY2(text, qPrintable(file));
            aliases << sqlAliases(*text);
        }
        for (const QString& file : sourceFiles()) {
            if (inDatabaseLayer(file))
                continue;
            const std::optional<QString> text = textOf(file);
            QVERIFY2(text, qPrintable(file));
            const QStringList lines = text->split(QLatin1Char('\n'));
            for (int n : queryUses(*text, aliases))
                wrong << QStringLiteral("src/%1:%2: %3").arg(file).arg(n).arg(lines.value(n - 1).trimmed());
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
    // by a Qt pattern, reads one through Qt, counts days, builds a financial year's bounds or builds
    // a date as text to read it back; the clock is read in platform/Services alone. Each rule shows
    // a line it catches.
    void datesStayInTheirUnit_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("caught");
        QTest::addColumn<QString>("home");   // the unit where it belongs
        const QString dates = QStringLiteral("platform/Dates");
        QTest::newRow("written by a pattern") << R"(\.toString\(\s*(QStringLiteral\(|QLatin1String\(|u)?\x22)"
                                              << R"(setText(d.toString(QStringLiteral("dd/MM/yyyy")));)" << dates;
        QTest::newRow("written in a format kept aside") << R"(\.toString\(\s*[a-z]\w*\s*\))" << "fyStart.toString(dateFormat)"
                                                        << dates;
        QTest::newRow("written by a locale") << R"(QLocale\b[^;]*\.toString\()" << "return QLocale::c().toString(today, format);"
                                             << dates;
        QTest::newRow("Qt's date forms") << R"(\bQt::(ISODate|ISODateWithMs|TextDate|RFC2822Date)\b)"
                                         << "QVariant(v.toDate().toString(Qt::ISODate))" << dates;
        QTest::newRow("read by Qt") << R"(\b(QDate|QDateTime|QTime)::fromString\b)"
                                    << "QDateTime dt = QDateTime::fromString(s, Qt::ISODate);" << dates;
        QTest::newRow("days counted") << R"(\b(daysTo|addDays|addMonths|addYears|toJulianDay|fromJulianDay)\s*\()"
                                      << "const qint64 n = start.daysTo(end);" << dates;
        QTest::newRow("the count's day zero") << R"(QDate\(\s*1899\b|\b(25569|1462|86400|86400000)\b)"
                                              << "dt.date() != QDate(1899, 12, 30)" << dates;
        QTest::newRow("a financial year's bounds built")
            << R"(QDate\((?:[^()]|\([^()]*\))*,\s*0?4\s*,\s*0?1\s*\)|QDate\((?:[^()]|\([^()]*\))*,\s*0?3\s*,\s*31\s*\))"
            << "g_FYStart = QDate(int(y1), 4, 1);"
            << dates;
        QTest::newRow("a date built as text and read")
            << R"(\b(ParseDayFirst|DateFromDb|DayFirst)\s*\([^;]*\+)"
            << R"(const auto opening = ParseDayFirst(QStringLiteral("01/04/") + first);)" << dates;
        QTest::newRow("the clock read")
            << R"(\bcurrentDate(Time)?\s*\(|\bclock\s*(->|\.)\s*(today|now)\s*\()"
            << "const QDate today = services().clock ? services().clock->today() : QDate::currentDate();"
            << QStringLiteral("platform/Services");
    }
    void datesStayInTheirUnit()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, caught);
        QFETCH(QString, home);
        const QRegularExpression rule(pattern);
        QVERIFY2(rule.isValid(), qPrintable(rule.errorString()));
        QVERIFY(rule.match(caught).hasMatch());
        NoLineOutsideItsHome(rule, home);
    }

    // A file is opened for writing, renamed or copied in platform/Files alone, where it is written
    // whole under a temporary name and follows a link: no other file does it in its own way. Each
    // spelling shows a line it catches, and one like it that it lets pass.
    void filesWrittenInTheirUnit_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("caught");
        QTest::addColumn<QString>("passed");
        const QString writeMode = QStringLiteral(
            R"(\b(QIODevice|QIODeviceBase|QFile|QFileDevice|QSaveFile|QTemporaryFile|OpenModeFlag)\s*::\s*)"
            R"((WriteOnly|ReadWrite|Append|Truncate|NewOnly)\b)");
        QTest::newRow("opened with a write mode")
            << writeMode << "if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {"
            << "if (!tmpl.open(QIODevice::ReadOnly)) {";
        QTest::newRow("opened read-write") << writeMode << "f.open(QFile::ReadWrite);" << "f.open(QFile::ReadOnly | QFile::Text);";
        QTest::newRow("opened to append") << writeMode << "log.open(QIODevice::Append);" << "AppendKeys(columns);";
        QTest::newRow("opened by the modes' base") << writeMode << "f.open(QIODeviceBase::WriteOnly);"
                                                   << "f.open(QIODeviceBase::ReadOnly);";
        QTest::newRow("opened by the mode's flag") << writeMode << "f.open(QIODevice::OpenModeFlag::NewOnly);"
                                                   << "if (mode == Rounding::Truncate)";
        QTest::newRow("Qt's saving file") << R"(\bQSaveFile\b)" << "QSaveFile out(path);" << "QFile in(path);";
        QTest::newRow("Qt's temporary file")
            << R"(\bQTemporary(File|Dir)\b)" << "auto file = std::make_unique<QTemporaryFile>();"
            << "auto file = std::make_unique<ScratchFile>();";
        QTest::newRow("Qt's temporary folder") << R"(\bQTemporary(File|Dir)\b)" << "const QTemporaryDir scratch;"
                                               << "const QString scratch = QDir::tempPath();";
        QTest::newRow("Qt's settings") << R"(\bQSettings\b)" << "QSettings s(path, QSettings::IniFormat);"
                                       << "services().settings->setValue(key, value, &failure);";
        QTest::newRow("Qt's lock file") << R"(\bQLockFile\b)" << "QLockFile lock(path + QStringLiteral(\".lock\"));"
                                        << "FileChangeLock lock(path);";
        QTest::newRow("renamed by Qt") << R"(\bQFile::rename\b|(\.|->)rename\s*\()"
                                       << "if (QFile::rename(fi.absoluteFilePath(), target))"
                                       << "RenameDatabaseFile(fi.absoluteFilePath(), target);";
        QTest::newRow("renamed by a QFile or QDir") << R"(\bQFile::rename\b|(\.|->)rename\s*\()"
                                                    << "ok = part.rename(path);" << "const QString renamed = name;";
        QTest::newRow("renamed by the C library") << R"((\bstd)?::rename\s*\(|\brenameat2?\s*\()"
                                                  << "std::rename(from.constData(), to.constData());"
                                                  << "RenameOldDataFiles(folder);";
        QTest::newRow("renamed by the system") << R"((\bstd)?::rename\s*\(|\brenameat2?\s*\()"
                                               << "if (::rename(a, b) != 0)" << "int renamed = 0;";
        QTest::newRow("copied by Qt") << R"(\bQFile::copy\b|(\.|->)copy\s*\()" << "if (!QFile::copy(templ, target)) {"
                                      << "copy.copyFrom(templ);";
        QTest::newRow("copied by a QFile") << R"(\bQFile::copy\b|(\.|->)copy\s*\()" << "source.copy(target);"
                                           << "const QString copy = scratch.filePath(name);";
        const QString fileSystem = QStringLiteral(R"(\bfilesystem\b|\bcopy_file\b|\bcopy_symlink\b)");
        QTest::newRow("copied by the C++ library") << fileSystem << "std::filesystem::copy(from, to);"
                                                   << "std::copy(digits, digits + shown, buffer);";
        QTest::newRow("a file copied by the C++ library")
            << fileSystem << "fs::copy_file(from, to, fs::copy_options::overwrite_existing);"
            << "std::copy_n(newer.begin(), n, rows.begin());";
        QTest::newRow("the C++ library's files") << fileSystem << "#include <filesystem>" << "#include <algorithm>";
        // fopen whose mode is not a literal that reads.
        const QString cOpen = QStringLiteral(R"(\b(fopen|fopen64)\s*\((?![^;]*,\s*"r[be]*"\s*\))|\bfreopen\s*\()");
        QTest::newRow("opened by the C library to write")
            << cOpen << R"(FILE* out = fopen(path, "wb");)"
            << R"(m_file.reset(zip_fopen_index(archive.zip(), index, 0)); FILE* in = fopen(path, "rb");)";
        QTest::newRow("opened by the C library in a mode held aside")
            << cOpen << "FILE* out = std::fopen(path.constData(), mode);" << R"(FILE* in = std::fopen(name, "r");)";
        QTest::newRow("opened again by the C library") << cOpen << R"(freopen(path, "w", stdout);)"
                                                       << R"(fopen(path, "rb"))";
        QTest::newRow("a C++ output stream") << R"(\b(std::)?(basic_)?o?fstream\b)" << "std::ofstream out(path);"
                                             << "std::istringstream in(text);";
        QTest::newRow("a C++ stream both ways") << R"(\b(std::)?(basic_)?o?fstream\b)"
                                                << "std::fstream f(path, std::ios::out);" << "std::ifstream in(path);";
        QTest::newRow("opened by the system to write") << R"(\bO_(WRONLY|RDWR|CREAT|TRUNC|APPEND)\b|\bcreat\s*\()"
                                                       << "int fd = ::open(name, O_WRONLY | O_CREAT, 0600);"
                                                       << "int fd = ::open(name, O_RDONLY | O_DIRECTORY);";
        const QString owner = QStringLiteral(R"(\b(f|l)?chown(at)?\s*\(|\bfchmod(at)?\s*\()");
        QTest::newRow("given to another owner by the system") << owner << "::fchown(part, earlier.st_uid, earlier.st_gid);"
                                                               << "const QString owner = UserName(earlier.st_uid);";
        QTest::newRow("a file's mode set by the system") << owner << "if (::fchmod(descriptor, mode) != 0)"
                                                         << "if (layer.setFileMode(descriptor, mode) != 0)";
        QTest::newRow("a database copied by SQLite") << R"((?i)\bvacuum\s+into\b)"
                                                     << R"(db.exec(QStringLiteral("VACUUM INTO ?"), {path});)"
                                                     << R"(db.exec(QStringLiteral("VACUUM"));)";
    }
    void filesWrittenInTheirUnit()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, caught);
        QFETCH(QString, passed);
        const QRegularExpression rule(pattern);
        QVERIFY2(rule.isValid(), qPrintable(rule.errorString()));
        QVERIFY(rule.match(caught).hasMatch());
        QVERIFY2(!rule.match(passed).hasMatch(), qPrintable(passed));
        NoLineOutsideItsHome(rule, QStringLiteral("platform/Files"));
    }

    // The engine's connection is the database layer's alone: no other file calls SQLite on it, in
    // any of the ways there are. Each spelling shows a line it catches, and one like it that passes.
    void engineConnectionStaysInTheDatabaseLayer_data()
    {
        QTest::addColumn<QString>("caught");
        QTest::addColumn<QString>("passed");
        QTest::newRow("a call on it") << "m_storedSalaryRow.insert(n, sqlite3_last_insert_rowid(m_db.handle()));"
                                      << "m_storedSalaryRow.insert(n, m_db.lastInsertRowId());";
        QTest::newRow("kept aside") << "sqlite3* h = s.g_WorkDb.handle();" << "if (m_layer->sync(m_file.handle()) != 0)";
        QTest::newRow("a pointer to it") << "sqlite3 *db = fx.db().handle();" << "const int fd = file.handle();";
        QTest::newRow("the tests' way to it") << "sqlite3* h = DatabaseTestAccess::handle(db);" << "Database db;";
    }
    void engineConnectionStaysInTheDatabaseLayer()
    {
        QFETCH(QString, caught);
        QFETCH(QString, passed);
        const QRegularExpression rule(QStringLiteral(
            R"(\bsqlite3_\w+\s*\([^;]*\bhandle\s*\(\s*\)|\bsqlite3\s*\*\s*\w+\s*=[^;]*\bhandle\s*\(\s*\)|\bDatabaseTestAccess\b)"));
        QVERIFY2(rule.isValid(), qPrintable(rule.errorString()));
        QVERIFY(rule.match(caught).hasMatch());
        QVERIFY2(!rule.match(passed).hasMatch(), qPrintable(passed));
        NoLineOutsideItsHome(rule, QStringLiteral("platform/Database*"));
    }

    // What the window manager draws around a window is read in one place (platform/GuiServices),
    // which a test's model of a window manager stands in for: no other file asks the platform for a
    // window's frame, in any of the ways there are. Each spelling shows a line it catches.
    void windowFramesReadInTheirUnit_data()
    {
        QTest::addColumn<QString>("caught");
        QTest::newRow("frameGeometry") << "const QRect f = form->frameGeometry();";
        QTest::newRow("frameMargins") << "return native->frameMargins();";
        QTest::newRow("frameSize") << "const QSize outer = w->frameSize();";
        QTest::newRow("framePosition") << "window->windowHandle()->setFramePosition(at);";
    }
    void windowFramesReadInTheirUnit()
    {
        QFETCH(QString, caught);
        const QRegularExpression rule(QStringLiteral(R"(\b(frameGeometry|frameMargins|frameSize|(set)?[Ff]ramePosition)\s*\()"));
        QVERIFY2(rule.isValid(), qPrintable(rule.errorString()));
        QVERIFY(rule.match(caught).hasMatch());
        QVERIFY(!rule.match(QStringLiteral("form->move(area.x(), area.y());")).hasMatch());
        NoLineOutsideItsHome(rule, QStringLiteral("platform/GuiServices"));
    }

    // Every window is sized and placed by one unit (session/WindowPlacement), from its content and
    // its screen: no window sizes or places itself, and no unit sizes or places a window, in any of
    // the ways there are (a unit that builds a window, sizing without an object or through `this`;
    // any unit, through a widget's window or by a call that only a window answers). Each spelling
    // shows a line it catches in a window's unit, and one like it that passes.
    void windowsSizedInTheirUnit_data()
    {
        QTest::addColumn<QString>("caught");
        QTest::addColumn<QString>("passed");
        QTest::newRow("adjusted to its hint") << "adjustSize();" << "picture->adjustSize();";
        QTest::newRow("fixed at its hint") << "setFixedSize(sizeHint());" << "Label12->setFixedSize(box, box);";
        QTest::newRow("fixed by pixels") << "    setFixedSize(520, 340);" << "    l->setFixedSize(d, d);";
        QTest::newRow("resized through this") << "this->resize(800, 600);" << "rows.resize(n);";
        QTest::newRow("resized as a dialog") << "QDialog::resize(w, h);" << "m_buffer.resize(m_buffer.size() * 2);";
        QTest::newRow("resized through *this") << "(*this).resize(size);" << "texts.resize(ids.size());";
        QTest::newRow("moved") << "move(area.topLeft());" << "return std::move(rows);";
        QTest::newRow("given a geometry") << "setGeometry(0, 0, 640, 480);" << "txtPAN->setGeometry(cell);";
        QTest::newRow("a least size") << "setMinimumSize(572, 418);" << "lstChallan->setMinimumSize(w, h);";
        QTest::newRow("a least width") << "if (narrow) setMinimumWidth(600);" << "e->setMinimumWidth(width);";
        QTest::newRow("a fixed height") << "{ setFixedHeight(h); }" << "lstSalary->setFixedHeight(h);";
        QTest::newRow("its window resized") << "box->window()->resize(w, h);" << "box->window()->setWindowTitle(t);";
        QTest::newRow("its window placed") << "window()->move(x, y);" << "window()->activateWindow();";
        QTest::newRow("its top level fixed") << "w->topLevelWidget()->setFixedSize(s);" << "w->topLevelWidget()->show();";
        QTest::newRow("maximised") << "w->showMaximized();" << "w->show();";
        QTest::newRow("full screen") << "showFullScreen();" << "showHelp();";
        QTest::newRow("a window state") << "setWindowState(Qt::WindowMaximized);" << "setWindowTitle(title);";
    }
    void windowsSizedInTheirUnit()
    {
        QFETCH(QString, caught);
        QFETCH(QString, passed);
        QVERIFY(SizingItself().isValid() && SizingAWindow().isValid());
        QVERIFY(SizesAWindow(caught, true));
        QVERIFY2(!SizesAWindow(passed, true), qPrintable(passed));
        // Which units build a window.
        QVERIFY(BuildsAWindow(QStringLiteral("class frmPan : public QDialog {")));
        QVERIFY(BuildsAWindow(QStringLiteral(": QWidget(parent, Qt::Window | Qt::WindowTitleHint),")));
        QVERIFY(BuildsAWindow(QStringLiteral("window->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint);")));
        QVERIFY(!BuildsAWindow(QStringLiteral("class MultiLineBox : public QPlainTextEdit {")));
        QStringList wrong;
        QHash<QString, QString> units;   // a unit's stem and the text of its files
        for (const QString& file : sourceFiles())
            if (const std::optional<QString> text = textOf(file))
                units[stemOf(file)] += *text;
            else
                wrong << QStringLiteral("src/%1 could not be read").arg(file);
        for (const QString& file : sourceFiles()) {
            if (stemOf(file) == QLatin1String("session/WindowPlacement"))
                continue;
            const bool windowUnit = BuildsAWindow(units.value(stemOf(file)));
            const QStringList lines = textOf(file).value_or(QString()).split(QLatin1Char('\n'));
            for (int i = 0; i < lines.size(); ++i) {
                const QString line = lines[i].section(QLatin1String("//"), 0, 0);
                if (SizesAWindow(line, windowUnit))
                    wrong << QStringLiteral("src/%1:%2: %3").arg(file).arg(i + 1).arg(lines[i].trimmed());
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(QLatin1Char('\n') + wrong.join(QLatin1Char('\n'))));
    }

    // Work leaves the thread that asks for it only through the background helper
    // (platform/Background): no other file starts a thread, in any of the ways there are. Each
    // spelling shows a line it catches.
    void threadsStartInTheBackgroundHelperAlone_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("caught");
        QTest::newRow("std::thread") << R"(\bstd::j?thread\b)" << "m_thread = std::thread([this] { read(); });";
        QTest::newRow("std::jthread") << R"(\bstd::j?thread\b)" << "std::jthread reader(read);";
        QTest::newRow("std::async") << R"(\bstd::async\b)" << "return std::async(std::launch::async, work);";
        QTest::newRow("QThread")
            << R"(\bQThread\b(?!\s*::\s*(currentThread|isMainThread|idealThreadCount)\b))"
            << "QThread* reader = QThread::create([this] { read(); });";
        QTest::newRow("a QThread of its own") << R"(\bQThread\b(?!\s*::\s*(currentThread|isMainThread|idealThreadCount)\b))"
                                             << "class Reader : public QThread {";
        QTest::newRow("QThreadPool") << R"(\bQThreadPool\b)" << "QThreadPool::globalInstance()->start(work);";
        QTest::newRow("QtConcurrent::run") << R"(\bQtConcurrent\b)" << "auto done = QtConcurrent::run(work);";
        QTest::newRow("pthread_create") << R"(\bpthread_create\b)" << "pthread_create(&id, nullptr, &Read, this);";
    }
    void threadsStartInTheBackgroundHelperAlone()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, caught);
        const QRegularExpression rule(pattern);
        QVERIFY2(rule.isValid(), qPrintable(rule.errorString()));
        QVERIFY(rule.match(caught).hasMatch());
        QVERIFY(!rule.match(QStringLiteral("Q_ASSERT(QThread::currentThread() == thread());")).hasMatch());
        NoLineOutsideItsHome(rule, QStringLiteral("platform/Background"));
    }
};

QTEST_GUILESS_MAIN(TstLayering)
#include "tst_layering.moc"
