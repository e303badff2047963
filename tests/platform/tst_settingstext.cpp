// The text of Mendora.ini, read and written by the settings' own reader and writer: every key reads
// as Qt's settings read it (the earlier releases wrote and read the file with them), every value
// written reads back through Qt's settings as it was given, and a change leaves every other key and
// byte of the file as it was. A change holds the file's lock while it reads and replaces the file.
#include "platform/Files.h"
#include "platform/IniText.h"
#include "platform/Services.h"
#include "TestHome.h"
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>
#include <QSettings>
#include <QTest>
#include <QTextStream>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace mendora;

Q_DECLARE_METATYPE(mendora::IniSetting)

namespace {

// Another user, for the changes of a file that users share: the system's "nobody", with a group of
// its own beside its own, which only a test gives it.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherUsersGroup = 65534;
constexpr gid_t kSharedGroup = 4242;

// This program, run again as another user to change one setting of the program folder in
// MENDORA_HOME (environment MENDORA_TEST_CHANGE_AS: the user it must run as; _KEY, _VALUE); it
// writes what it was told on its output and ends with 0 when the setting was stored.
int ChangeAsAnotherUser()
{
    // A child the system did not make that user does nothing: it would change the file as root.
    if (qgetenv("MENDORA_TEST_CHANGE_AS") != QByteArray::number(::geteuid()))
        return 3;
    installCoreServices();
    QString failure, kept;
    const bool stored = services().settings->setValue(qEnvironmentVariable("MENDORA_TEST_CHANGE_KEY"),
                                                      qEnvironmentVariable("MENDORA_TEST_CHANGE_VALUE"), &failure, &kept);
    QTextStream(stdout) << (stored ? kept : failure);
    return stored ? 0 : 1;
}

struct Changed {
    bool stored = false;
    QString said;
};

// A change made by `user` (a member of `groups` besides its own), in a child process.
std::optional<Changed> ChangeAs(uid_t user, gid_t group, QList<gid_t> groups, const QString& key, const QString& value)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MENDORA_TEST_CHANGE_AS"), QString::number(user));
    env.insert(QStringLiteral("MENDORA_TEST_CHANGE_KEY"), key);
    env.insert(QStringLiteral("MENDORA_TEST_CHANGE_VALUE"), value);
    child.setProcessEnvironment(env);
    groups.prepend(group);
    child.setChildProcessModifier([user, group, groups] {
        if (::setgroups(size_t(groups.size()), groups.constData()) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0)
            ::_exit(4);
    });
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() > 1) {
        qWarning() << "the change as user" << user << "did not run:" << child.exitCode() << child.readAllStandardError();
        return std::nullopt;
    }
    return Changed{child.exitCode() == 0, QString::fromLocal8Bit(child.readAllStandardOutput())};
}

struct stat StatOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

// What Qt's settings give for a key, in the reader's terms. Its value is asked first, as the
// earlier releases asked it: Qt's settings may give another for a key spelled under two groups
// ("[a]" "b\c=" and "[a\b]" "c=") once they were asked whether they hold it.
IniSetting QtReading(const QSettings& qt, const QString& key)
{
    const QVariant v = qt.value(key);
    if (!v.isValid())
        return {qt.contains(key) ? IniSetting::Kind::NoValue : IniSetting::Kind::Missing, {}};
    if (v.typeId() == QMetaType::QString)
        return {IniSetting::Kind::Text, {v.toString()}};
    if (v.typeId() == QMetaType::QStringList)
        return {IniSetting::Kind::List, v.toStringList()};
    return {IniSetting::Kind::Other, {}};
}

QString Shown(const IniSetting& s)
{
    static const char* const kinds[] = {"missing", "no value", "text", "list", "other", "mixed encoding"};
    QStringList texts;
    for (const QString& t : s.texts) {
        QString shown;
        for (const QChar c : t)
            shown += c.unicode() >= 0x20 && c.unicode() < 0x7f ? QString(c) : QStringLiteral("<%1>").arg(c.unicode(), 0, 16);
        texts << shown;
    }
    return QStringLiteral("%1 [%2]").arg(QLatin1String(kinds[int(s.kind)]), texts.join(QStringLiteral("|")));
}

bool Same(const IniSetting& a, const IniSetting& b) { return a.kind == b.kind && a.texts == b.texts; }

// Texts in the layout Qt writes and users edit, made from a fixed seed: groups (some given twice,
// "General" among them), keys spelled plainly and with escapes, values plain, quoted, escaped,
// lists, marked with "@", raw UTF-8 beyond U+FFFF; comments, blank lines, lines without "=",
// blanks around "=", continued lines, CR LF, LF or both, a byte-order mark at the start.
class TextMaker {
public:
    explicit TextMaker(quint32 seed) : m_random(seed) {}

    // A text; `plain`: every key given once, in one group and under one name, on one line.
    QByteArray text(bool plain, QStringList* keys = nullptr, QStringList* groups = nullptr)
    {
        m_plain = plain;
        m_keys.clear();
        QByteArray out;
        if (chance(10))
            out += "\xEF\xBB\xBF";
        m_eol = chance(30) ? "\r\n" : "\n";
        const bool mixed = !plain && chance(10);
        const int count = below(5);
        QStringList seenGroups;
        if (chance(30))
            out += entries(QString());
        for (int g = 0; g < count; ++g) {
            QString group = !plain && !seenGroups.isEmpty() && chance(20) ? seenGroups[below(int(seenGroups.size()))] : name();
            if (plain && seenGroups.contains(group))
                continue;
            if (chance(10))
                group = chance(50) ? QStringLiteral("General") : QString();
            if (plain && seenGroups.contains(group))
                continue;
            seenGroups << group;
            if (chance(20))
                out += m_eol;
            if (chance(15))
                out += ";" + rawText(6) + m_eol;
            out += (chance(10) ? " [" : "[") + spelledGroup(group) + (chance(10) ? "] ; note" : "]") + m_eol;
            out += entries(group);
            if (mixed)
                m_eol = m_eol == "\n" ? "\r\n" : "\n";
        }
        if (chance(20) && out.endsWith(m_eol))
            out.chop(m_eol.size());
        if (keys) *keys = m_keys;
        if (groups) *groups = seenGroups;
        return out;
    }

    // A value as a user gives it to the program: any character, those beyond U+FFFF and control
    // characters among them.
    QString value()
    {
        static const char32_t pool[] = {'a', 'Z', '0', '9', 'f', 'F', 'x', ' ', ' ', '\t', '\n', '\r', 0x01, 0x1f, 0x7f, 0,
                                        '"', '\\', ',', ';', '%', '=', '@', '[', ']', '#', '\'', '?', '(', ')', 0xe9,
                                        0x20ac, 0xfeff, 0xfffd, 0x1f600, 0x10348, 0x10ffff};
        QString v;
        if (chance(20))
            v += u'@';
        const int length = below(13);
        for (int i = 0; i < length; ++i)
            v += QString::fromUcs4(&pool[below(int(std::size(pool)))], 1);
        if (chance(5))
            v = QStringLiteral("@ByteArray(") + v + u')';
        return v;
    }

    // A key part or group name, never blank or "general".
    QString name()
    {
        static const char32_t pool[] = {'a', 'b', 'K', 'z', '0', '7', '_', '-', '.', ' ', '%', '=', ';', '"', '#', '[', ']',
                                        ',', '@', '~', 0xe9, 0xff, 0x20ac, 0x1f600};
        for (;;) {
            QString n;
            const int length = 1 + below(5);
            for (int i = 0; i < length; ++i)
                n += QString::fromUcs4(&pool[below(int(std::size(pool)))], 1);
            if (n.compare(u"general", Qt::CaseInsensitive) != 0)
                return n;
        }
    }

    bool chance(int percent) { return below(100) < percent; }
    int below(int n) { return int(m_random.bounded(n)); }

private:
    QByteArray entries(const QString& group)
    {
        QByteArray out;
        const int count = below(6);
        for (int i = 0; i < count; ++i) {
            const int kind = below(20);
            if (kind == 0) {
                out += (chance(50) ? ";" : "  ; ") + rawText(8) + m_eol;
            } else if (kind == 1) {
                out += m_eol;
            } else if (kind == 2 && !m_plain) {
                out += rawText(6).replace('=', '-').replace('"', '\'').replace('\\', '/') + m_eol;   // no "=": passed over
            } else {
                QStringList parts = {m_plain || m_keys.isEmpty() || chance(70) ? name() : m_keys[below(int(m_keys.size()))].section(u'/', -1)};
                if (!m_plain && chance(15))
                    parts << name();
                const QString full = group.isEmpty() ? parts.join(u'/') : group + u'/' + parts.join(u'/');
                if (m_plain && m_keys.contains(full))
                    continue;
                m_keys << full;
                QByteArray spelled;
                for (const QString& part : parts)
                    spelled += (spelled.isEmpty() ? "" : "\\") + spelledName(part);
                out += (chance(10) ? "  " : "") + spelled + (chance(20) ? " = " : "=") + valueText()
                     + (chance(10) ? "  ; a comment" : "") + m_eol;
            }
        }
        return out;
    }

    QByteArray spelledGroup(const QString& group)
    {
        if (group.isEmpty())
            return chance(50) ? "General" : "general";
        if (group == u"General")
            return "%General";
        return spelledName(group);
    }

    // A name with the escapes of keys: "%XX", "%UXXXX", or the character as UTF-8.
    QByteArray spelledName(const QString& n)
    {
        QByteArray out;
        for (qsizetype i = 0; i < n.size(); ++i) {
            const char16_t u = n[i].unicode();
            const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-'
                            || u == '.';
            if (plain && !chance(10)) {
                out += char(u);
            } else if (u < 0x80 || (u < 0x100 && chance(70))) {
                out += '%' + QByteArray::number(u, 16).rightJustified(2, '0');
                if (chance(50)) out = out.toUpper();
            } else if (chance(50)) {
                const qsizetype units = n[i].isHighSurrogate() ? 2 : 1;
                out += n.mid(i, units).toUtf8();
                i += units - 1;
            } else {
                out += "%U" + QByteArray::number(u, 16).rightJustified(4, '0').toUpper();
            }
        }
        return out;
    }

    // Raw bytes of text: no line end, no escape, no quote.
    QByteArray rawText(int most)
    {
        static const char* const pool[] = {"a", "Z", "0", "7", "f", " ", " ", "\t", "#", "=", "[", "]", "%", "(", ")", "'",
                                           "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "@", "!"};
        QByteArray out;
        const int length = below(most + 1);
        for (int i = 0; i < length; ++i)
            out += pool[below(int(std::size(pool)))];
        return out;
    }

    QByteArray escape()
    {
        static const char* const named[] = {"\\n", "\\t", "\\r", "\\a", "\\b", "\\f", "\\v", "\\\\", "\\\"", "\\'", "\\?", "\\;",
                                            "\\,", "\\z", "\\ "};
        switch (below(4)) {
        case 0:
            return "\\x" + QByteArray::number(m_random.bounded(0x10000u), 16);
        case 1:
            return "\\" + QByteArray::number(m_random.bounded(0x200u), 8);
        default:
            return named[below(int(std::size(named)))];
        }
    }

    QByteArray valueText()
    {
        static const char* const typed[] = {"@@", "@ByteArray(", "@Invalid()", "@String(", "@Rect(1 2 3 4)", "@Size(3 4)",
                                            "@Point(5 6)", "@Variant(\\0\\0\\0\\x2\\0\\0\\0\\f)", "@Unknown(", "@"};
        QByteArray out;
        if (chance(12)) {
            out += typed[below(int(std::size(typed)))];
            if (out.endsWith('('))
                return out + rawText(4).replace(')', '_') + ")";
        }
        const int pieces = below(6);
        for (int i = 0; i < pieces; ++i) {
            switch (below(m_plain ? 5 : 7)) {
            case 0:
            case 1:
                out += rawText(6);
                break;
            case 2: {
                QByteArray quoted = "\"";
                for (int k = below(4); k > 0; --k)
                    quoted += chance(30) ? escape() : rawText(4) + (chance(30) ? "," : "") + (chance(20) ? ";" : "");
                out += quoted + "\"";
                break;
            }
            case 3:
                out += escape();
                break;
            case 4:
                out += chance(50) ? "," : ", ";
                break;
            case 5:
                out += "\\" + m_eol;   // the value goes on on the next line
                break;
            default:
                if (chance(10))
                    out += "\"" + rawText(3) + m_eol + rawText(3) + (chance(50) ? "\"" : "");   // a quote over a line end
                break;
            }
        }
        return out;
    }

    QRandomGenerator m_random;
    QByteArray m_eol = "\n";
    bool m_plain = false;
    QStringList m_keys;
};

// The bytes of `before` that `after` does not keep: what lies between their longest common start
// and end.
QByteArray ChangedPart(const QByteArray& before, const QByteArray& after)
{
    qsizetype head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < after.size() - head
           && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    return before.mid(head, before.size() - head - tail);
}

// What Qt's settings read otherwise than they should in `after`, the text `before` with `key` set to
// `value` (each written under a name of its own: Qt's settings keep what they read of a path while
// its size and time stay): empty when they read the key as the value and every other key as
// before, none added or lost.
QString QtMisreading(const test::TestHome& home, int n, const QByteArray& before, const QByteArray& after, const QString& key,
                     const QString& value)
{
    const QSettings earlier(home.writeFile(QStringLiteral("before%1.ini").arg(n), before), QSettings::IniFormat);
    const QSettings changed(home.writeFile(QStringLiteral("after%1.ini").arg(n), after), QSettings::IniFormat);
    // Every key first: Qt's settings may not find a key under a group deeper than its line's until
    // they have read the whole text.
    QStringList found = changed.allKeys();
    QStringList expected = earlier.allKeys();
    if (changed.value(key).typeId() != QMetaType::QString || changed.value(key).toString() != value)
        return QStringLiteral("the key reads %1").arg(changed.value(key).toString());
    if (!expected.contains(key))
        expected << key;
    expected.sort();
    found.sort();
    if (found != expected)
        return QStringLiteral("the keys are %1").arg(found.join(u'|'));
    for (const QString& k : earlier.allKeys())
        if (k != key && changed.value(k) != earlier.value(k))
            return QStringLiteral("%1 changed").arg(k);
    return QString();
}

} // namespace

class TstSettingsText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Settings written by an earlier release, and files edited by hand: each key reads as Qt
    // reads it, over the spellings the layout has.
    void readAsQtReadsIt_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("key");
        QTest::newRow("a plain value") << QByteArray("[Locale]\nShortDate=dd/MM/yyyy\n") << "Locale/ShortDate";
        QTest::newRow("CRLF and blanks") << QByteArray("\r\n[Locale]\r\n  ShortDate = M/d/yyyy  \r\n") << "Locale/ShortDate";
        QTest::newRow("CR alone") << QByteArray("[Locale]\rShortDate=d.M.yyyy\r") << "Locale/ShortDate";
        QTest::newRow("a byte-order mark before the first group")
            << QByteArray("\xEF\xBB\xBF[Validation]\r\nJavaCommand=/opt/jre/bin/java\r\n") << "Validation/JavaCommand";
        QTest::newRow("a byte-order mark before a key") << QByteArray("\xEF\xBB\xBFTop=1\n[Locale]\nShortDate=x\n") << "Top";
        QTest::newRow("a byte-order mark after the first group")
            << QByteArray("\xEF\xBB\xBF[Locale]\nShortDate=x\n[Validation]\nJarFolder=/opt/fvu\n") << "Validation/JarFolder";
        QTest::newRow("quoted, with a comma") << QByteArray("[Validation]\nJavaCommand=\"java -jar a,b.jar\"\n")
                                              << "Validation/JavaCommand";
        QTest::newRow("a list") << QByteArray("[Validation]\nJarFolder=a, b,c\n") << "Validation/JarFolder";
        QTest::newRow("escapes") << QByteArray("[Network]\nBlog=\"C:\\\\tds\\\\x\" \\t \\x41 \\101\\n\n") << "Network/Blog";
        QTest::newRow("a backslash of a Windows path") << QByteArray("[Validation]\nJarFolder=C:\\Program Files\\fvu\n")
                                                       << "Validation/JarFolder";
        QTest::newRow("a comment after the value") << QByteArray("[Network]\nVersionPage=https://a.invalid/v ; old page\n")
                                                   << "Network/VersionPage";
        QTest::newRow("a comment line") << QByteArray("; settings\n[Network]\n;VersionPage=x\nVersionPage=y\n")
                                        << "Network/VersionPage";
        QTest::newRow("given twice") << QByteArray("[Network]\nBlog=a\n[Other]\nk=1\n[Network]\nBlog=b\n") << "Network/Blog";
        QTest::newRow("given twice, spelled two ways") << QByteArray("[Network]\nTin%20Page=a\nTin Page=b\n")
                                                       << "Network/Tin Page";
        QTest::newRow("given twice, in two groups") << QByteArray("[a]\nb\\c=1\n[a\\b]\nc=2\n") << "a/b/c";
        QTest::newRow("a group in the key") << QByteArray("[Validation]\nSub\\Key=v\n") << "Validation/Sub/Key";
        QTest::newRow("an escaped key") << QByteArray("[Network]\nTin%20Page=p\n") << "Network/Tin Page";
        QTest::newRow("a key beyond U+FFFF") << QByteArray("[a]\nk%UD83D%UDE00=v\n") << QString::fromUtf8("a/k\xF0\x9F\x98\x80");
        QTest::newRow("General") << QByteArray("[General]\nTop=1\n[%General]\nInner=2\n") << "Top";
        QTest::newRow("%General") << QByteArray("[General]\nTop=1\n[%General]\nInner=2\n") << "General/Inner";
        QTest::newRow("@ marks") << QByteArray("[a]\nb=@@at\nc=@ByteArray(bytes)\nd=@Invalid()\n") << "a/b";
        QTest::newRow("@ByteArray") << QByteArray("[a]\nb=@@at\nc=@ByteArray(bytes)\n") << "a/c";
        QTest::newRow("@Invalid") << QByteArray("[a]\nd=@Invalid()\n") << "a/d";
        QTest::newRow("@Variant") << QByteArray("[a]\nd=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\f)\n") << "a/d";
        QTest::newRow("@String") << QByteArray("[a]\nd=@String(text)\n") << "a/d";
        QTest::newRow("a list with a mark") << QByteArray("[a]\nd=@x, y\n") << "a/d";
        QTest::newRow("UTF-8") << QByteArray("[Locale]\nName=Pr\xc3\xa9sident \xF0\x9F\x98\x80\n") << "Locale/Name";
        QTest::newRow("a quote over a line end") << QByteArray("[a]\nk=\"x\r\ny\"\r\nj=1\r\n") << "a/k";
        QTest::newRow("a continued line") << QByteArray("[a]\nk=ab\\\n  cd\nj=1\n") << "a/k";
        QTest::newRow("missing") << QByteArray("[Locale]\nShortDate=x\n") << "Locale/Missing";
        QTest::newRow("empty file") << QByteArray() << "Locale/ShortDate";
        QTest::newRow("no line end") << QByteArray("[Locale]\nShortDate=x") << "Locale/ShortDate";
    }
    void readAsQtReadsIt()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, key);
        test::TestHome home(false);
        const QSettings qt(home.writeFile(QStringLiteral("Mendora.ini"), text), QSettings::IniFormat);
        const IniSetting qtRead = QtReading(qt, key);
        const IniSetting ours = IniValue(text, key);
        QVERIFY2(Same(ours, qtRead), qPrintable(Shown(ours) + QStringLiteral(" / Qt: ") + Shown(qtRead)));
    }

    // Texts made at random, the same ones every run: every key Qt's settings find reads alike, as
    // a text, a list or a value that is no text; a key that is not there, as missing.
    void generatedTextsReadAsQtReadsThem()
    {
        test::TestHome home(false);
        TextMaker maker(20240119);
        for (int n = 0; n < 3000; ++n) {
            const QByteArray text = maker.text(false);
            // A path of its own: Qt's settings keep what they read of a path while its size and time stay.
            const QSettings qt(home.writeFile(QStringLiteral("read%1.ini").arg(n), text), QSettings::IniFormat);
            QStringList keys = qt.allKeys();
            keys << QStringLiteral("Absent/Key");
            for (const QString& key : keys) {
                // A key with a part missing ("", "a//b", "a/") is no key Qt's settings can be asked for.
                if (key.isEmpty() || key.startsWith(u'/') || key.endsWith(u'/') || key.contains(QStringLiteral("//")))
                    continue;
                const IniSetting qtRead = QtReading(qt, key);
                const IniSetting ours = IniValue(text, key);
                // Where Qt put U+FFFD for bytes that are no UTF-8, they are read as Latin-1 (or the
                // value as neither): bytesReadAsWritten has those.
                if (!Same(ours, qtRead) && qtRead.texts.join(QString()).contains(QChar(0xFFFD))
                    && (ours.kind == qtRead.kind || ours.kind == IniSetting::Kind::MixedEncoding))
                    continue;
                QVERIFY2(Same(ours, qtRead), qPrintable(QStringLiteral("text %1, key %2: %3 / Qt: %4\n%5")
                                                            .arg(n)
                                                            .arg(key, Shown(ours), Shown(qtRead),
                                                                 QString::fromLatin1(text.toPercentEncoding(" =[];\"\\\r\n")))));
            }
        }
    }

    // A change of one setting rewrites its own line or adds one, and leaves every other byte; Qt
    // reads the new value and every earlier one.
    void changedInPlace_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("changed");
        QTest::newRow("its own line") << QByteArray("; kept\n[Locale]\nShortDate=M/d/yyyy ; was\n\n[Network]\nBlog=b\n")
                                      << "Locale/ShortDate" << "dd/MM/yyyy"
                                      << QByteArray("; kept\n[Locale]\nShortDate=dd/MM/yyyy ; was\n\n[Network]\nBlog=b\n");
        QTest::newRow("a new key in its group") << QByteArray("[Locale]\r\nA=1\r\n\r\n[Network]\r\nBlog=b\r\n")
                                                << "Locale/ShortDate" << "dd/MM/yyyy"
                                                << QByteArray("[Locale]\r\nA=1\r\nShortDate=dd/MM/yyyy\r\n\r\n[Network]\r\nBlog=b\r\n");
        QTest::newRow("a new group") << QByteArray("[Validation]\nJarFolder=/opt/fvu") << "Locale/ShortDate" << "dd/MM/yyyy"
                                     << QByteArray("[Validation]\nJarFolder=/opt/fvu\n\n[Locale]\nShortDate=dd/MM/yyyy\n");
        QTest::newRow("a new file") << QByteArray() << "Locale/ShortDate" << "dd/MM/yyyy"
                                    << QByteArray("[Locale]\nShortDate=dd/MM/yyyy\n");
        QTest::newRow("after a byte-order mark") << QByteArray("\xEF\xBB\xBF[Locale]\r\nShortDate=M/d/yyyy\r\n")
                                                 << "Locale/ShortDate" << "dd/MM/yyyy"
                                                 << QByteArray("\xEF\xBB\xBF[Locale]\r\nShortDate=dd/MM/yyyy\r\n");
        QTest::newRow("a value that needs quotes") << QByteArray("[Validation]\nJavaCommand=java\n") << "Validation/JavaCommand"
                                                   << " java -Da=b;c "
                                                   << QByteArray("[Validation]\nJavaCommand=\" java -Da=b;c \"\n");
        QTest::newRow("beyond U+FFFF") << QByteArray("[Locale]\nName=x\n") << "Locale/Name" << QString::fromUtf8("\xF0\x9F\x98\x80")
                                       << QByteArray("[Locale]\nName=\xF0\x9F\x98\x80\n");
        QTest::newRow("a continued value") << QByteArray("[a]\nk=x\\\ny ; c\nj=1\n") << "a/k" << "z"
                                           << QByteArray("[a]\nk=z ; c\nj=1\n");
        QTest::newRow("given twice") << QByteArray("[Network]\nBlog=a\n[Network]\nBlog=b\n") << "Network/Blog" << "c"
                                     << QByteArray("[Network]\nBlog=c\n[Network]\nBlog=c\n");
        QTest::newRow("outside a group") << QByteArray("Top=1\n[a]\nk=v\n") << "Second" << "2"
                                         << QByteArray("Top=1\nSecond=2\n[a]\nk=v\n");
        QTest::newRow("a group named General") << QByteArray("[General]\nTop=1\n") << "General/Inner" << "2"
                                               << QByteArray("[General]\nTop=1\n\n[%General]\nInner=2\n");
    }
    void changedInPlace()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, changed);
        const std::optional<QByteArray> changedText = IniWithValue(text, key, value);
        QVERIFY(changedText);
        const QByteArray& out = *changedText;
        QCOMPARE(out, changed);
        test::TestHome home(false);
        const QSettings before(home.writeFile(QStringLiteral("before.ini"), text), QSettings::IniFormat);
        const QSettings after(home.writeFile(QStringLiteral("after.ini"), out), QSettings::IniFormat);
        QCOMPARE(after.value(key), QVariant(value));
        for (const QString& k : before.allKeys())
            if (k != key)
                QCOMPARE(after.value(k), before.value(k));
        QVERIFY(Same(IniValue(out, key), {IniSetting::Kind::Text, {value}}));
    }

    // Values made at random (beyond U+FFFF, control characters, quotes, commas, "%", "@" at the
    // start), each written into a text made at random: Qt reads each back as it was given and
    // every other key as before; the bytes that changed are those of the key's own value, or none.
    void generatedValuesReadBackByQt()
    {
        test::TestHome home(false);
        TextMaker maker(19012024);
        for (int n = 0; n < 3000; ++n) {
            QStringList keys, groups;
            const QByteArray text = maker.text(true, &keys, &groups);
            QString key;
            if (!keys.isEmpty() && maker.chance(50))
                key = keys[maker.below(int(keys.size()))];
            else if (!groups.isEmpty() && maker.chance(60))
                key = groups[maker.below(int(groups.size()))];   // empty: outside a group
            if (key.isEmpty() || !keys.contains(key))
                key = key.isEmpty() ? maker.name() : key + u'/' + maker.name();   // a new key, in its group or not
            const QString value = maker.value();
            const std::optional<QByteArray> changedText = IniWithValue(text, key, value);
            QVERIFY2(changedText, qPrintable(QStringLiteral("text %1, key %2 refused").arg(n).arg(key)));
            const QByteArray& out = *changedText;
            const QString context = QStringLiteral("text %1, key %2\n%3\n%4")
                                        .arg(n)
                                        .arg(key, QString::fromLatin1(text.toPercentEncoding(" =[];\"\\\r\n")),
                                             QString::fromLatin1(out.toPercentEncoding(" =[];\"\\\r\n")));
            const QString misread = QtMisreading(home, n, text, out, key, value);
            QVERIFY2(misread.isEmpty(), qPrintable(misread + u'\n' + context));
            QVERIFY2(Same(IniValue(out, key), {IniSetting::Kind::Text, {value}}), qPrintable(context));
            const QByteArray changed = ChangedPart(text, out);
            QVERIFY2(!changed.contains('\n') && !changed.contains('\r'), qPrintable(context));
        }
    }

    // Bytes that are no UTF-8 (a file saved by an editor that writes Latin-1) are read as Latin-1,
    // each byte the character it is there: none dropped or replaced; a value that mixes UTF-8 with
    // such bytes is read as neither, and a road that uses it stops naming the key.
    void bytesReadAsWritten_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<IniSetting>("read");
        const auto text = [](const char* utf8) { return IniSetting{IniSetting::Kind::Text, {QString::fromUtf8(utf8)}}; };
        QTest::newRow("Latin-1 at a value's end") << QByteArray("[Locale]\nName=caf\xe9\n") << "Locale/Name" << text("café");
        QTest::newRow("Latin-1 inside a value") << QByteArray("[Locale]\nName=Pr\xe9sident\n") << "Locale/Name"
                                                << text("Président");
        QTest::newRow("Latin-1 before a blank") << QByteArray("[Locale]\nName=caf\xe9 au lait  \n") << "Locale/Name"
                                                << text("café au lait");
        QTest::newRow("Latin-1 before a quote") << QByteArray("[Locale]\nName=caf\xe9\"x\"\n") << "Locale/Name" << text("caféx");
        QTest::newRow("Latin-1 in quotes") << QByteArray("[Locale]\nName=\"caf\xe9, th\xe9\"\n") << "Locale/Name"
                                           << text("café, thé");
        QTest::newRow("Latin-1 in a list") << QByteArray("[Locale]\nName=caf\xe9, th\xe9\n") << "Locale/Name"
                                           << IniSetting{IniSetting::Kind::List, {QString::fromUtf8("café"), QString::fromUtf8("thé")}};
        QTest::newRow("a UTF-8 character cut short") << QByteArray("[Locale]\nName=caf\xc3\n") << "Locale/Name"
                                                     << text("caf\xc3\x83");
        QTest::newRow("a path saved in Latin-1") << QByteArray("[Validation]\r\nJarFolder=/home/ren\xe9/fvu\r\n")
                                                 << "Validation/JarFolder" << text("/home/rené/fvu");
        QTest::newRow("UTF-8 parted by a quote") << QByteArray("[Locale]\nName=\xc3\"\xa9\"\n") << "Locale/Name" << text("é");
        QTest::newRow("UTF-8 and Latin-1 in one value") << QByteArray("[Locale]\nName=Pr\xc3\xa9sident caf\xe9\n")
                                                       << "Locale/Name" << IniSetting{IniSetting::Kind::MixedEncoding, {}};
        QTest::newRow("Latin-1 in a key") << QByteArray("[Locale]\nN\xe9=v\n") << QString::fromUtf8("Locale/Né") << text("v");
        QTest::newRow("Latin-1 beside another key in UTF-8")
            << QByteArray("[Locale]\nA=\xc3\xa9\nName=caf\xe9\n") << "Locale/Name" << text("café");
    }
    void bytesReadAsWritten()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, key);
        QFETCH(IniSetting, read);
        const IniSetting ours = IniValue(text, key);
        QVERIFY2(Same(ours, read), qPrintable(Shown(ours) + QStringLiteral(" / expected: ") + Shown(read)));
        // And so through the settings every road reads.
        test::TestHome home(false);
        installCoreServices();
        const QString ini = home.writeFile(QStringLiteral("Mendora.ini"), text);
        QString failure;
        const QString used = services().settings->value(key, QStringLiteral("default"), &failure);
        if (read.kind == IniSetting::Kind::Text) {
            QCOMPARE(used, read.texts.front());
            QCOMPARE(failure, QString());
        } else if (read.kind == IniSetting::Kind::MixedEncoding) {
            QCOMPARE(used, QStringLiteral("default"));
            QCOMPARE(failure, QStringLiteral("The settings were not used: the setting %1 in the file %2 mixes characters in"
                                             " UTF-8 with bytes of another encoding, so that no one reading of it holds.\n"
                                             "Nothing was done with the program's defaults in their place, and nothing was"
                                             " changed. Write it again in UTF-8, then try again.")
                                  .arg(key, QDir::toNativeSeparators(ini)));
        }
    }

    // "@Invalid()", what Qt writes for a value it has none of, is no value: the program's default
    // is used, as Qt's settings read it, with no word.
    void invalidReadAsNoValue()
    {
        const QByteArray text("[Network]\nVersionPage=@Invalid()\nBlog=@Invalid()  ; none\n");
        QVERIFY(Same(IniValue(text, QStringLiteral("Network/VersionPage")), {IniSetting::Kind::NoValue, {}}));
        test::TestHome home(false);
        installCoreServices();
        home.writeFile(QStringLiteral("Mendora.ini"), text);
        for (const QString& key : {QStringLiteral("Network/VersionPage"), QStringLiteral("Network/Blog")}) {
            QString failure;
            QCOMPARE(services().settings->value(key, QStringLiteral("https://default.example.test/"), &failure),
                     QStringLiteral("https://default.example.test/"));
            QCOMPARE(failure, QString());
        }
        // A change gives it a value.
        QVERIFY(services().settings->setValue(QStringLiteral("Network/Blog"), QStringLiteral("https://blog.example.test/")));
        QCOMPARE(services().settings->value(QStringLiteral("Network/Blog")), QStringLiteral("https://blog.example.test/"));
        QCOMPARE(services().settings->value(QStringLiteral("Network/VersionPage"), QStringLiteral("d")), QStringLiteral("d"));
    }

    // A new line is never taken into the value before it: where the key's group ends in a quote left
    // open or a line continued at the end of the text, the line goes where it reads as its own (after
    // the group's line, or in a group of its own before the first); where no place reads so, the
    // change is refused and the text given back as it was.
    void addedLineNeverSwallowed_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("changed");   // empty: refused
        QTest::newRow("an open quote before the group's end")
            << QByteArray("[Locale]\nA=1\nName=\"open\n") << "Locale/ShortDate"
            << QByteArray("[Locale]\nShortDate=dd/MM/yyyy\nA=1\nName=\"open\n");
        QTest::newRow("an open quote over a later group")
            << QByteArray("[Locale]\r\nName=\"open\r\n[Network]\r\nBlog=b\r\n") << "Locale/ShortDate"
            << QByteArray("[Locale]\r\nShortDate=dd/MM/yyyy\r\nName=\"open\r\n[Network]\r\nBlog=b\r\n");
        QTest::newRow("a continued line at the end") << QByteArray("[Locale]\nName=x\\") << "Locale/ShortDate"
                                                     << QByteArray("[Locale]\nShortDate=dd/MM/yyyy\nName=x\\");
        QTest::newRow("a continued line with its line end") << QByteArray("[Locale]\nName=x\\\n") << "Locale/ShortDate"
                                                            << QByteArray("[Locale]\nName=x\\\n\nShortDate=dd/MM/yyyy");
        QTest::newRow("a new group after an open quote")
            << QByteArray("[Network]\nBlog=\"open\n") << "Locale/ShortDate"
            << QByteArray("[Locale]\nShortDate=dd/MM/yyyy\n[Network]\nBlog=\"open\n");
        QTest::newRow("a new group after a continued line")
            << QByteArray("\xEF\xBB\xBF[Network]\r\nBlog=x\\") << "Locale/ShortDate"
            << QByteArray("\xEF\xBB\xBF[Locale]\r\nShortDate=dd/MM/yyyy\r\n[Network]\r\nBlog=x\\");
        QTest::newRow("a key outside a group after an open quote") << QByteArray("Top=\"open\n") << "ShortDate"
                                                                  << QByteArray("ShortDate=dd/MM/yyyy\nTop=\"open\n");
        QTest::newRow("a new group where no group line is") << QByteArray("Top=\"open\n") << "Locale/ShortDate" << QByteArray();
        QTest::newRow("a quote open from the group's own line")
            << QByteArray("[Locale] \"x\nA=1\n") << "Locale/ShortDate"
            << QByteArray("[Locale]\nShortDate=dd/MM/yyyy\n[Locale] \"x\nA=1\n");
    }
    void addedLineNeverSwallowed()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, key);
        QFETCH(QByteArray, changed);
        const QString value = QStringLiteral("dd/MM/yyyy");
        const std::optional<QByteArray> out = IniWithValue(text, key, value);
        QCOMPARE(out.value_or(QByteArray()), changed);
        if (!out)
            return;
        test::TestHome home(false);
        QCOMPARE(QtMisreading(home, 0, text, *out, key, value), QString());
    }

    // A change that would not read back as written is refused with words, the file as it was.
    void changeThatWouldNotReadBackRefused()
    {
        test::TestHome home(false);
        installCoreServices();
        const QByteArray earlier("Top=1\nName=\"open\n");
        const QString ini = home.writeFile(QStringLiteral("Mendora.ini"), earlier);
        QString failure;
        QVERIFY(!services().settings->setValue(QStringLiteral("Locale/ShortDate"), QStringLiteral("dd/MM/yyyy"), &failure));
        QCOMPARE(failure, QStringLiteral("The settings file %1 was not written: the file %1 would not read back as written with"
                                         " the change: the setting Locale/ShortDate would not read as the value given, or"
                                         " another setting would read otherwise (a quote left open or a line continued"
                                         " before each place the setting could go would take it in).\nThe earlier settings"
                                         " were kept as they were, and nothing else was changed. Close the quote or end the"
                                         " line in the file, then try again.")
                              .arg(QDir::toNativeSeparators(ini)));
        QFile file(ini);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), earlier);
        QCOMPARE(QDir(home.path()).entryList({QStringLiteral("Mendora.ini*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Mendora.ini")});
    }

    // Changes made at random to texts made at random, hostile ones among them (quotes over line
    // ends, continued lines, keys given twice and under two groups): each given is read by Qt with
    // the key the value and every other key as before; a key that is there is always changed, and
    // a new one refused only where no place reads as its own line.
    void generatedChangesReadBackOrRefused()
    {
        test::TestHome home(false);
        TextMaker maker(31012024);
        int refused = 0;
        for (int n = 0; n < 3000; ++n) {
            const QByteArray text = maker.text(false);
            const QSettings before(home.writeFile(QStringLiteral("keys%1.ini").arg(n), text), QSettings::IniFormat);
            QStringList keys = before.allKeys();
            keys.erase(std::remove_if(keys.begin(), keys.end(),
                                      [](const QString& k) {
                                          return k.isEmpty() || k.startsWith(u'/') || k.endsWith(u'/')
                                              || k.contains(QStringLiteral("//"));
                                      }),
                       keys.end());
            QString key;
            if (!keys.isEmpty() && maker.chance(50))
                key = keys[maker.below(int(keys.size()))];
            else
                key = (maker.chance(50) ? maker.name() + u'/' : QString()) + maker.name();
            const bool there = keys.contains(key);
            const QString value = maker.value();
            const std::optional<QByteArray> out = IniWithValue(text, key, value);
            const QString context = QStringLiteral("text %1, key %2\n%3")
                                        .arg(n)
                                        .arg(key, QString::fromLatin1(text.toPercentEncoding(" =[];\"\\\r\n")));
            if (!out) {
                QVERIFY2(!there, qPrintable(context));
                ++refused;
                continue;
            }
            const QString misread = QtMisreading(home, n, text, *out, key, value);
            QVERIFY2(misread.isEmpty(), qPrintable(misread + u'\n' + context + u'\n'
                                                   + QString::fromLatin1(out->toPercentEncoding(" =[];\"\\\r\n"))));
        }
        // Refusals are the texts with no group line to put a new group before, and an open quote or
        // continued line at their end.
        QVERIFY2(refused < 100, qPrintable(QString::number(refused)));
    }

    // A settings file that users share keeps its mode, owner and group when one of them changes a
    // setting, as far as the system lets that user give them (only an administrator may give a file
    // to another user, a member of a group that group): where it cannot, the setting is stored, the
    // group is given no more than everyone has, and the user is told. A file its mode keeps the user
    // from changing is not changed; a new one gets the mode the user's umask gives.
    // Other users are played by the system's "nobody", in a child process the system makes that
    // user; without the administrator's rights to make one, those rows are skipped.
    void sharedFileKeepsModeOwnerAndGroup_data()
    {
        QTest::addColumn<uint>("mode");
        QTest::addColumn<uint>("owner");
        QTest::addColumn<uint>("group");
        QTest::addColumn<QString>("changer");   // "owner", "root", "nobody"
        QTest::addColumn<uint>("modeAfter");
        QTest::addColumn<uint>("ownerAfter");
        QTest::addColumn<uint>("groupAfter");
        QTest::addColumn<QString>("said");      // what the change said: "" none, "owner", "owner and group", "refused"
        QTest::newRow("664, changed by its owner") << 0664u << uint(kOtherUser) << uint(kSharedGroup) << "owner" << 0664u
                                                   << uint(kOtherUser) << uint(kSharedGroup) << "";
        QTest::newRow("666, changed by its owner") << 0666u << uint(kOtherUser) << uint(kSharedGroup) << "owner" << 0666u
                                                   << uint(kOtherUser) << uint(kSharedGroup) << "";
        QTest::newRow("664, changed by another user") << 0664u << uint(kOtherUser) << uint(kSharedGroup) << "root" << 0664u
                                                      << uint(kOtherUser) << uint(kSharedGroup) << "";
        QTest::newRow("666, changed by another user") << 0666u << uint(kOtherUser) << uint(kSharedGroup) << "root" << 0666u
                                                      << uint(kOtherUser) << uint(kSharedGroup) << "";
        QTest::newRow("664, changed by a member of its group") << 0664u << 0u << uint(kSharedGroup) << "nobody" << 0664u
                                                               << uint(kOtherUser) << uint(kSharedGroup) << "owner";
        QTest::newRow("666, changed by another user outside its group")
            << 0666u << 0u << 0u << "nobody" << 0666u << uint(kOtherUser) << uint(kOtherUsersGroup) << "owner and group";
        QTest::newRow("664, changed by another user outside its group")
            << 0664u << 0u << uint(kSharedGroup) << "nobody-alone" << 0664u << 0u << uint(kSharedGroup) << "refused";
        QTest::newRow("646, changed by another user outside its group")
            << 0646u << 0u << 0u << "nobody-alone" << 0666u << uint(kOtherUser) << uint(kOtherUsersGroup) << "owner and group";
        QTest::newRow("a new file") << 0u << 0u << 0u << "owner" << 0644u << 0u << 0u << "";
    }
    void sharedFileKeepsModeOwnerAndGroup()
    {
        QFETCH(uint, mode);
        QFETCH(uint, owner);
        QFETCH(uint, group);
        QFETCH(QString, changer);
        QFETCH(uint, modeAfter);
        QFETCH(uint, ownerAfter);
        QFETCH(uint, groupAfter);
        QFETCH(QString, said);
        const bool root = ::geteuid() == 0;
        const bool newFile = mode == 0;
        if (!root) {
            // The rows a user can play alone: its own file, changed by itself.
            if (changer != u"owner")
                QSKIP("Playing another user needs the administrator's rights.");
            owner = ownerAfter = ::geteuid();
            group = groupAfter = ::getegid();
        }
        if (newFile) {
            owner = ownerAfter = ::geteuid();
            group = groupAfter = ::getegid();
        }
        test::TestHome home(false);
        const mode_t umask = ::umask(022);
        const auto restoreUmask = qScopeGuard([umask] { ::umask(umask); });
        // A folder every user may change files in.
        QCOMPARE(::chmod(QFile::encodeName(home.path()).constData(), 0777), 0);
        const QString ini = home.file(QStringLiteral("Mendora.ini"));
        const QByteArray earlier("[Locale]\nShortDate=M/d/yyyy\n[Network]\nBlog=https://blog.example.test/\n");
        if (!newFile) {
            home.writeFile(QStringLiteral("Mendora.ini"), earlier);
            QCOMPARE(::chown(QFile::encodeName(ini).constData(), owner, group), 0);
            QCOMPARE(::chmod(QFile::encodeName(ini).constData(), mode), 0);
        }
        const QString key = QStringLiteral("Locale/ShortDate");
        const QString value = QStringLiteral("dd/MM/yyyy");
        Changed changed;
        if (changer == u"root" || (changer == u"owner" && (!root || newFile))) {
            installCoreServices();
            QString kept;
            changed.stored = services().settings->setValue(key, value, &changed.said, &kept);
            if (changed.stored)
                changed.said = kept;
        } else {
            const uid_t user = changer == u"owner" ? uid_t(owner) : kOtherUser;
            const QList<gid_t> groups = changer == u"nobody-alone" ? QList<gid_t>() : QList<gid_t>{kSharedGroup};
            const std::optional<Changed> child = ChangeAs(user, kOtherUsersGroup, groups, key, value);
            if (!child)
                QSKIP("The system could not run this test as another user.");
            changed = *child;
        }
        const struct stat after = StatOf(ini);
        QCOMPARE(after.st_mode & 07777, mode_t(modeAfter));
        QCOMPARE(after.st_uid, uid_t(ownerAfter));
        QCOMPARE(after.st_gid, gid_t(groupAfter));
        QFile read(ini);
        QVERIFY(read.open(QIODevice::ReadOnly));
        const QByteArray text = read.readAll();
        const QString file = QDir::toNativeSeparators(ini);
        const QString groupName = [](gid_t g) {
            const struct group* named = ::getgrgid(g);
            return named ? QString::fromLocal8Bit(named->gr_name) : QStringLiteral("number %1").arg(g);
        }(gid_t(group));
        if (said == u"refused") {
            QVERIFY(!changed.stored);
            QCOMPARE(text, earlier);
            QCOMPARE(changed.said, QStringLiteral("The settings file %1 was not written: the file %1 is read-only, or you have"
                                                  " no permission to write there.\nThe earlier settings were kept as they were,"
                                                  " and nothing else was changed. Make it writable, then try again.")
                                       .arg(file));
            QCOMPARE(QDir(home.path()).entryList({QStringLiteral("Mendora.ini*")}, QDir::Files | QDir::Hidden),
                     QStringList{QStringLiteral("Mendora.ini")});
            return;
        }
        QVERIFY2(changed.stored, qPrintable(changed.said));
        QCOMPARE(IniValue(text, key).texts, QStringList{value});
        if (!newFile)
            QCOMPARE(IniValue(text, QStringLiteral("Network/Blog")).texts, QStringList{QStringLiteral("https://blog.example.test/")});
        const QString lead = QStringLiteral("The setting %1 was stored, but the settings file %2 could not stay as it was: it now"
                                            " belongs to you (nobody), no longer to root: only an administrator can give a file"
                                            " to another user")
                                 .arg(key, file);
        const QString todo = QStringLiteral(".\nAsk an administrator to give it back as it was, if others must go on changing it.");
        if (said.isEmpty())
            QCOMPARE(changed.said, QString());
        else if (said == u"owner")
            QCOMPARE(changed.said, lead + todo);
        else
            QCOMPARE(changed.said, lead + QStringLiteral("; its group is now nogroup, no longer %1, which you are not a member"
                                                         " of, and that group may do with it only what everyone may")
                                              .arg(groupName)
                                       + todo);
        QCOMPARE(QDir(home.path()).entryList({QStringLiteral("Mendora.ini*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Mendora.ini")});
    }

    // A change holds the settings file's lock from its read to its replacement, as Qt's settings
    // hold theirs: another copy of the program that changes a setting meanwhile waits for it, and
    // neither change is lost. The lock is gone once the change is.
    void changeHoldsTheLock()
    {
        test::TestHome home(false);
        installCoreServices();
        const QString ini = home.writeFile(QStringLiteral("Mendora.ini"), "[Locale]\nShortDate=M/d/yyyy\n");
        class Watching : public FileLayer {
        public:
            explicit Watching(const QString& lock) : m_lock(lock) { m_before = InstallFileLayer(this); }
            ~Watching() override { InstallFileLayer(m_before); }
            int rename(const QByteArray& from, const QByteArray& to) override
            {
                QLockFile other(m_lock);
                heldAtRename = !other.tryLock(0);
                return FileLayer::rename(from, to);
            }
            bool heldAtRename = false;
        private:
            QString m_lock;
            FileLayer* m_before = nullptr;
        };
        {
            Watching watching(ini + QStringLiteral(".lock"));
            QString failure;
            QVERIFY2(services().settings->setValue(QStringLiteral("Locale/ShortDate"), QStringLiteral("dd/MM/yyyy"), &failure),
                     qPrintable(failure));
            QVERIFY(watching.heldAtRename);
        }
        QLockFile after(ini + QStringLiteral(".lock"));
        QVERIFY(after.tryLock(0));
        QCOMPARE(services().settings->value(QStringLiteral("Locale/ShortDate")), QStringLiteral("dd/MM/yyyy"));
    }

    // While another holds the lock, a change is not made over it: said, naming the file, and the
    // settings stay as they were.
    void changeWaitsForTheLock()
    {
        test::TestHome home(false);
        installCoreServices();
        const QByteArray earlier("[Locale]\nShortDate=M/d/yyyy\n");
        const QString ini = home.writeFile(QStringLiteral("Mendora.ini"), earlier);
        QLockFile other(ini + QStringLiteral(".lock"));
        QVERIFY(other.tryLock(0));
        QString failure;
        QVERIFY(!services().settings->setValue(QStringLiteral("Locale/ShortDate"), QStringLiteral("dd/MM/yyyy"), &failure));
        QCOMPARE(failure, QStringLiteral("The settings file %1 was not written: another program (another copy of Mendora,"
                                         " perhaps) is changing %1; try again when it is done.\nThe earlier settings were"
                                         " kept as they were, and nothing else was changed.")
                              .arg(QDir::toNativeSeparators(ini)));
        QFile file(ini);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), earlier);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("MENDORA_TEST_CHANGE_AS"))
        return ChangeAsAnotherUser();
    TstSettingsText test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settingstext.moc"
