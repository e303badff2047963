#pragma once
// The growth of a test process's resident size while a piece of work runs.
#include <QFile>
#include <QtGlobal>

namespace mendora::test {

// The growth of the process's resident size while a piece of work runs: its high-water mark since
// the start of the work (where the system can reset the mark) less the size it started at, in MiB.
class MemoryGrowth {
public:
    MemoryGrowth()
    {
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5");
        m_startKb = Status("VmRSS:");
    }
    long mb() const { return (Status("VmHWM:") - m_startKb) / 1024; }

private:
    static long Status(const char* field)
    {
        QFile f(QStringLiteral("/proc/self/status"));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith(field))
                return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLong();
        return 0;
    }
    long m_startKb = 0;
};

} // namespace mendora::test
