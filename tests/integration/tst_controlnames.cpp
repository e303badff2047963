// Tests find a window's controls by object name, so no two controls of one window share a name:
// the second would be out of reach and a test could read the wrong one.
#include "Windows.h"

#include <QtTest>
#include <memory>

using namespace mendora;
using namespace mendora::test;

class TstControlNames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs a window, by the name OpenWindow takes, with the form and financial year it
    // is opened under; the three salary editors each get a year of their own.
    void namesAreUnique_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("fy");
        const QString older = QStringLiteral("2009-2010");
        const QString newer = QStringLiteral("2020-2021");
        const QString q26 = QStringLiteral("26Q");
        const QString q24 = QStringLiteral("24Q");
        const struct { QString name, form, fy; } windows[] = {
            {QStringLiteral("frmSplash"), q26, newer},
            {QStringLiteral("frmRMain"), q26, newer},
            {kFrmCreateFileFVU3, q26, newer},
            {kFrmCreateFile, q26, older},
            {QStringLiteral("frmCSIFile"), q26, newer},
            {QStringLiteral("frmImport"), q26, newer},
            {QStringLiteral("frmImportSalaryDetails"), q24, newer},
            {kFrmDeductor, q26, newer},
            {kFrmChallanDetails, q26, older},
            {kFrmChallanDetailsFVU3, q26, newer},
            {kFrmTrans, q26, older},
            {kFrmTransFVU3, q26, newer},
            {QStringLiteral("frmPan deductee"), q26, newer},
            {QStringLiteral("frmPan employee"), q24, newer},
            {QStringLiteral("frmPan reasons"), q26, newer},
            {kFrmSalary, q24, QStringLiteral("2012-2013")},
            {kFrmSalary1314, q24, QStringLiteral("2016-2017")},
            {kFrmSalary1819, q24, QStringLiteral("2023-2024")},
            {QStringLiteral("frmWelcome deductee page"), q26, newer},
            {QStringLiteral("frmReadChallan"), q26, newer},
        };
        // The window name is also the row tag, so a failing row reports which window shares names.
        for (const auto& w : windows)
            QTest::newRow(qPrintable(w.name)) << w.name << w.form << w.fy;
    }

    void namesAreUnique()
    {
        QFETCH(QString, window);
        QFETCH(QString, form);
        QFETCH(QString, fy);
        // Every row opens at quarter Q4; h and wizard are declared before w, so they are destroyed
        // after the window that uses them.
        WindowHome h(form, fy, QStringLiteral("Q4"));
        WizardState wizard;
        const std::unique_ptr<QWidget> w = OpenWindow(window, h, wizard);
        QVERIFY(w);
        // Counts each object name over all descendants, since findChildren searches recursively by
        // default; unnamed widgets are skipped because they would all share the empty name.
        QHash<QString, int> uses;
        for (const QWidget* c : w->findChildren<QWidget*>()) {
            const QString name = c->objectName();
            // Qt names the parts of its own widgets "qt_...".
            if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
                ++uses[name];
        }
        // A window with three or fewer named controls fails here, so a window that barely opened
        // cannot pass the uniqueness check with nothing to compare.
        QVERIFY(uses.size() > 3);
        QStringList shared;
        for (auto it = uses.cbegin(); it != uses.cend(); ++it)
            if (it.value() > 1)
                shared << it.key();
        // Sorted because QHash iteration order is arbitrary, which keeps the failure message
        // stable between runs.
        shared.sort();
        // On failure the message lists every name used more than once, comma separated.
        QVERIFY2(shared.isEmpty(), qPrintable(shared.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(TstControlNames)
#include "tst_controlnames.moc"
