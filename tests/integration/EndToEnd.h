#pragma once
// One statement from the consolidated file to the correction statement, through the hub: "<<"
// imports and opens it, corrections are stored the way the editors store them, and "&Create vAvo
// File" writes the correction statement. Records are compared field by field.
#include "Controls.h"
#include "Fakes.h"
#include "StatementFile.h"
#include "TestHome.h"
#include "deductee/DeducteeIdentity.h"
#include "platform/AppVersion.h"
#include "platform/DateBox.h"
#include "platform/TextFile.h"
#include "platform/Vb.h"
#include "hub/HubWindows.h"
#include "session/Session.h"
#include "session/SharedRoutines.h"
#include "hub/frmRMain.h"
#include "writer/WriterState.h"
#include "writer/frmCreateFile.h"
#include "writer/frmCreateFileFVU3.h"
#include <QCheckBox>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace mendora::test {

struct EndToEnd {
    TestHome home;
    FakeServices fakes;
    Session s;
    QPointer<frmRMain> hub;
    QString statementPath;

    // The statement file of tests/data/integration, copied into the program folder, and the hub
    // shown on it (with the certificate file that an opening needs).
    explicit EndToEnd(const QString& dataName)
        : statementPath(home.copyData(QStringLiteral("integration/") + dataName, dataName))
    {
        showHub();
    }
    // A statement file built in the test.
    explicit EndToEnd(const StatementFile& file) : statementPath(file.write(home)) { showHub(); }

    void showHub()
    {
        WireHubWindows();
        home.writeFile(QStringLiteral("NSDL-Root.cer"), "certificate");
        fakes.messages.defaultYesNo = MsgAnswer::No;   // no invalid-PAN list
        hub = new frmRMain(s);
        hub->show();
        QTest::qWait(0);
        fakes.messages.shown.clear();
    }
    ~EndToEnd()
    {
        delete frmCreateFileFVU3::loaded();
        delete frmCreateFile::loaded();
        delete hub.data();
    }

    // "<<" on the hub with the statement chosen (by default the one of the constructor): the
    // import and the opening of its working database.
    void openStatement(const QString& path = QString())
    {
        fakes.dialogs.results.enqueue(path.isEmpty() ? statementPath : path);
        QTest::mouseClick(child<QPushButton>(hub, "CmdOrg"), Qt::LeftButton);
    }

    DeducteeIdentity identity() const { return DeducteeIdentity::fromSession(s); }

    // "&Create vAvo File" with a file creation date typed; the number of batches written.
    int createFile(bool cancel = false)
    {
        if (child<QCheckBox>(hub, "chkCancel")->isChecked() != cancel)
            QTest::mouseClick(child<QCheckBox>(hub, "chkCancel"), Qt::LeftButton);
        child<DateBox>(hub, "mskDate")->setDate(QDate(2024, 2, 10));
        s.g_BatchCount = 0;
        QTest::mouseClick(child<QPushButton>(hub, "cmdCreate"), Qt::LeftButton);
        return s.g_BatchCount;
    }

    // The same, expecting a statement: the lines written.
    QStringList writeStatement(bool cancel = false)
    {
        if (createFile(cancel) == 0) {
            QTest::qFail(qPrintable(QStringLiteral("nothing written: ") + fakes.messages.texts().join(QStringLiteral(" | "))),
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

// The corrected deductor as the deductor editor saves it after loading the filed row and
// changing the e-mail: the text boxes as loaded, the states as numbers, the TAN of the hub.
inline void SaveDeductorCorrection(EndToEnd& e, const QString& email)
{
    Database& db = e.s.g_WorkDb;
    const QVariantMap p = *db.firstRow(QStringLiteral("SELECT * FROM Parameter"));
    ColumnValues v;
    auto put = [&v](const char* column, const QVariant& value) { v.append({QString::fromLatin1(column), value}); };
    auto loaded = [&](const char* column) { put(column, NullToEmpty(RowValue(p, QString::fromLatin1(column)))); };
    put("TAN", child<QLineEdit>(e.hub, "txtTan")->text());
    put("CoCode", QStringLiteral("Code"));
    for (const char* c : {"coname", "branch", "add1", "add2", "add3", "add4", "add5"}) loaded(c);
    put("state", int(Val(NullToEmpty(RowValue(p, QStringLiteral("state"))))));
    loaded("pin");
    put("Coemailid", email);
    for (const char* c : {"Costdcode", "Cotelno", "status"}) loaded(c);
    put("pan", NullToEmpty(RowValue(p, QStringLiteral("pan"))).toUpper());
    for (const char* c : {"person", "desig", "padd1", "padd2", "padd3", "padd4", "padd5"}) loaded(c);
    put("pstate", int(Val(NullToEmpty(RowValue(p, QStringLiteral("pstate"))))));
    for (const char* c : {"ppin", "pemailid", "pstdcode", "ptelno", "PMobileNo", "Ministry", "StateGovt", "PAOCode", "DDOCode",
                          "OtherMinistry", "PAORegNo", "DDORegNo", "AINNo"})
        loaded(c);
    if (e.s.firstYear() > 2012)
        for (const char* c : {"DedSTDNoAlt", "DedTelNoAlt", "DedEmailAlt", "ResPerSTDNoAlt", "ResPerTelNoAlt", "ResPerEmailAlt"})
            loaded(c);
    for (const char* c : {"TANRegNo", "GSTN"})
        loaded(c);
    db.insert(QStringLiteral("RParameter"), v);
}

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
