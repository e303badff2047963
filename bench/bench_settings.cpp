// The settings' read and change on a large Mendora.ini, each counted apart by callgrind:
//   read     one setting read (the file read whole and its text looked through)
//   change   one setting changed (its lock, the file read, the new text made and read back, the
//            file replaced), its value written shorter or longer than it was
//   add      a setting the file does not hold yet added
// The file is made `bytes` long (at most 4 MiB, the most a settings file may hold) in one of two
// shapes:
//   keys      groups of a hundred keys each, the setting once among them
//   repeated  the setting's own line over and over (a file edited by hand, or a program gone
//             wrong): the shape in which a change that grows with the square of the lines that hold
//             its key shows
//   bench_settings [bytes [keys|repeated [times]]]
//   valgrind --tool=callgrind --instr-atstart=no bench_settings 4194304 keys 1
// Instructions are counted from the first step on, each step zeroed before it and dumped after it
// under its name; each also runs inside a function of its own (Measured…) for --toggle-collect.
// The program uses the settings through their interface alone, so that it builds against an earlier
// tree too.
#include "CallgrindMarks.h"
#include "platform/Services.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QVariant>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

using namespace mendora;

namespace {

const QString kKey = QStringLiteral("Locale/ShortDate");

// A text `bytes` long (a few bytes short of it at most) holding the key once among others, or on
// every line of its group.
QByteArray SettingsText(qint64 bytes, bool repeated)
{
    QByteArray text;
    text.reserve(bytes);
    if (repeated) {
        text += "[Locale]\n";
        const QByteArray line("ShortDate=dd/MM/yyyy\n");
        while (text.size() + line.size() <= bytes)
            text += line;
        return text;
    }
    for (int group = 0;; ++group) {
        const QByteArray head = "[Group" + QByteArray::number(group) + "]\n";
        QByteArray lines = head;
        for (int key = 0; key < 100; ++key) {
            lines += "Key" + QByteArray::number(key) + "=C:\\Program Files\\Some Program\\folder " + QByteArray::number(key)
                   + '\n';
            if (group == 20 && key == 50)
                lines += "[Locale]\nShortDate=dd/MM/yyyy\n" + head;
        }
        if (text.size() + lines.size() > bytes)
            break;
        text += lines;
    }
    return text;
}

qint64 CpuUs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

[[gnu::noinline]] QString MeasuredRead(const QString& key) { return QVariant(services().settings->value(key)).toString(); }

[[gnu::noinline]] bool MeasuredChange(const QString& key, const QString& value, QString* failure)
{
    return services().settings->setValue(key, value, failure);
}

[[gnu::noinline]] bool MeasuredAdd(const QString& key, const QString& value, QString* failure)
{
    return services().settings->setValue(key, value, failure);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 bytes = std::min<qint64>(argc > 1 ? std::atoll(argv[1]) : 4 << 20, 4 << 20);
    const bool repeated = argc > 2 && std::strcmp(argv[2], "repeated") == 0;
    const int times = std::max(argc > 3 ? std::atoi(argv[3]) : 1, 1);
    QTemporaryDir home;
    qputenv("MENDORA_HOME", QFile::encodeName(home.path()));
    // A change writes the value shorter, then as long again: the file stays within the ceiling.
    const QByteArray text = SettingsText(bytes - 64, repeated);
    {
        QFile file(QDir(home.path()).filePath(QStringLiteral("Mendora.ini")));
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return 1;
    }
    installCoreServices();
    std::printf("Mendora.ini of %lld bytes, %s\n", static_cast<long long>(text.size()),
                repeated ? "the key on every line of its group" : "groups of 100 keys, the key once");
    CALLGRIND_START_INSTRUMENTATION;
    QElapsedTimer wall;
    for (int n = 0; n < times; ++n) {
        wall.restart();
        qint64 cpu = CpuUs();
        CALLGRIND_ZERO_STATS;
        const QString read = MeasuredRead(kKey);
        CALLGRIND_DUMP_STATS_AT("read");
        std::printf("read: %.3f ms wall, %.3f ms CPU (%s)\n", wall.nsecsElapsed() / 1e6, (CpuUs() - cpu) / 1e3,
                    qPrintable(read));

        // A value of another length: every line after the first that holds the key moves.
        const QString value = n % 2 == 0 ? QStringLiteral("d/M/yyyy") : QStringLiteral("dd/MM/yyyy");
        QString failure;
        wall.restart();
        cpu = CpuUs();
        CALLGRIND_ZERO_STATS;
        const bool changed = MeasuredChange(kKey, value, &failure);
        CALLGRIND_DUMP_STATS_AT("change");
        std::printf("change: %.3f ms wall, %.3f ms CPU (%s)\n", wall.nsecsElapsed() / 1e6, (CpuUs() - cpu) / 1e3,
                    changed ? "changed" : qPrintable(failure));
        if (!changed || MeasuredRead(kKey) != value)
            return 2;
    }
    QString failure;
    wall.restart();
    const qint64 cpu = CpuUs();
    CALLGRIND_ZERO_STATS;
    const bool added = MeasuredAdd(QStringLiteral("Network/Added"), QStringLiteral("x"), &failure);
    CALLGRIND_DUMP_STATS_AT("add");
    std::printf("add: %.3f ms wall, %.3f ms CPU (%s)\n", wall.nsecsElapsed() / 1e6, (CpuUs() - cpu) / 1e3,
                added ? "added" : qPrintable(failure));
    return added ? 0 : 2;
}
