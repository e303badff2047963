#pragma once
// One statement from the consolidated file to the correction statement: import it into a program
// folder of its own, open it the way the hub does, store corrections the way the editors do and
// write the correction statement. Records are compared field by field.
#include "Fakes.h"
#include "TestHome.h"
#include "deductee/DeducteeIdentity.h"
#include "import/ImportDriver.h"
#include "platform/AppVersion.h"
#include "platform/TextFile.h"
#include "shell/SchemaUpgrades.h"
#include "shell/Session.h"
#include "shell/SharedRoutines.h"
#include "writer/CreateFile.h"
#include "writer/WriterState.h"
#include <QMap>
#include <QTest>

namespace mendora::test {

struct EndToEnd {
    TestHome home;
    FakeServices fakes;
    Session s;
    QString statementPath;
    ImportResult imported;

    // The statement file of tests/data/integration, copied into the program folder.
    explicit EndToEnd(const QString& dataName)
        : statementPath(home.copyData(QStringLiteral("integration/") + dataName, dataName))
    {
    }

    // "<<" on the hub: the import, then the opening of the working database it names.
    ImportOutcome importStatement(bool reset = false)
    {
        ImportRequest r;
        r.path = statementPath;
        r.reset = reset;
        imported = ImportConsolidatedStatement(s, r);
        if (imported.outcome == ImportOutcome::Imported || imported.outcome == ImportOutcome::Reused)
            openStatement();
        return imported.outcome;
    }

    // What the hub does with the database the import named: open it, run the opening list,
    // make sure of the Salary table and take the deductor type; the PRN boxes keep the import's texts.
    void openStatement()
    {
        if (!s.g_WorkDb.isOpen()) {
            QString error;
            if (!s.g_WorkDb.open(s.g_WorkDbName, &error))
                QFAIL(qPrintable(error));
        }
        RunOpeningList(s);
        EnsureSalaryTable(s);
        s.g_WorkDb.invalidateSchema();
        s.g_DeductorStatus = NullToEmpty(s.g_WorkDb.scalar(QStringLiteral("SELECT status FROM Parameter")));
        s.g_RRRNo = imported.identity.rrrNo;
        s.g_PrevRRRNo = imported.identity.prevRrrNo;
    }

    DeducteeIdentity identity() const { return DeducteeIdentity::fromSession(s); }

    // "&Create vAvo File" once the hub's checks passed: the lines of the written statement.
    QStringList writeStatement(bool cancel = false)
    {
        s.g_CancelStatement = cancel;
        s.g_FileCreationDate = QDate(2024, 2, 10);
        WriterState w(s);
        if (!CreateFile(w)) {
            QTest::qFail(qPrintable(QStringLiteral("CreateFile refused: ") + fakes.messages.texts().join(QStringLiteral(" | "))),
                         __FILE__, __LINE__);
            return {};
        }
        bool ok = false;
        const QStringList lines = ReadAllLines(s.g_OutputTxtPath, &ok);
        if (!ok)
            QTest::qFail(qPrintable(QStringLiteral("cannot read ") + s.g_OutputTxtPath), __FILE__, __LINE__);
        return lines;
    }
};

// A record of n fields (counting the empty one after a closing caret) with the given fields set.
inline QString Record(int fieldCount, const QMap<int, QString>& fields)
{
    QStringList f(fieldCount);
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        f[it.key() - 1] = it.value();
    return f.join(QLatin1Char('^'));
}

// The same record as a list of its fields, each field given in order from field 1.
inline QString Fields(const QStringList& fields, int trailingEmpty = 0)
{
    QStringList f = fields;
    for (int i = 0; i < trailingEmpty; ++i) f << QString();
    return f.join(QLatin1Char('^'));
}

// Compares a written record with the expected one and names the first field that differs.
inline bool SameRecord(const QString& actual, const QString& expected, QString* difference)
{
    const QStringList a = actual.split(QLatin1Char('^'));
    const QStringList e = expected.split(QLatin1Char('^'));
    const int n = int(std::max(a.size(), e.size()));
    for (int k = 0; k < n; ++k) {
        const QString av = k < a.size() ? a[k] : QStringLiteral("<missing>");
        const QString ev = k < e.size() ? e[k] : QStringLiteral("<missing>");
        if (av != ev) {
            *difference = QStringLiteral("%1 record, field %2: written \"%3\", expected \"%4\" (%5 fields written, %6 expected)")
                              .arg(a.value(1)).arg(k + 1).arg(av, ev).arg(a.size()).arg(e.size());
            return false;
        }
    }
    return true;
}

#define COMPARE_RECORD(actual, expected)                                                   \
    do {                                                                                   \
        QString difference_;                                                               \
        if (!SameRecord((actual), (expected), &difference_))                               \
            QFAIL(qPrintable(difference_));                                                \
    } while (false)

// Compares every line of a written statement with the expected lines.
#define COMPARE_STATEMENT(actualLines, expectedLines)                                      \
    do {                                                                                   \
        const QStringList a_ = (actualLines);                                              \
        const QStringList e_ = (expectedLines);                                            \
        for (int i_ = 0; i_ < std::min(a_.size(), e_.size()); ++i_)                        \
            COMPARE_RECORD(a_[i_], e_[i_]);                                                \
        QCOMPARE(a_.size(), e_.size());                                                    \
    } while (false)

// The file header every correction statement of these tests opens with.
inline QString FileHeader(const QString& fileType, int batches, const QString& tan = QStringLiteral("MUMA12345B"),
                          const QString& fileRef = QStringLiteral("CON12345678"))
{
    return Record(18, {{1, QStringLiteral("1")}, {2, QStringLiteral("FH")}, {3, fileType}, {4, QStringLiteral("C")},
                       {5, QStringLiteral("10022024")}, {6, QStringLiteral("1")}, {7, QStringLiteral("D")}, {8, tan},
                       {9, QString::number(batches)}, {10, QStringLiteral("Norvick-Mendora") + VersionDigits()},
                       {18, fileRef}});
}

} // namespace mendora::test
