// Keyboard use of every window: each caption has at most one access key, no two controls shown
// together in a window share one, and Tab passes over read-only boxes.
#include "Windows.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace mendora;
using namespace mendora::test;

namespace {

// The access keys of one caption: each "&" that is not doubled marks the next character.
QList<QChar> AccessKeys(const QString& caption)
{
    QList<QChar> keys;
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        keys.append(caption.at(i + 1).toUpper());
    }
    return keys;
}

// The clashes of a window: captions with more than one key, keys held by two shown controls.
QStringList Clashes(QWidget* window)
{
    QStringList out;
    QHash<QChar, QString> owner;
    auto visit = [&](QWidget* w, const QString& caption) {
        if (!w->isVisibleTo(window))
            return;
        const QList<QChar> keys = AccessKeys(caption);
        if (keys.size() > 1)
            out << QStringLiteral("%1 \"%2\" has %3 access keys").arg(w->objectName(), caption).arg(keys.size());
        for (QChar k : keys) {
            if (owner.contains(k))
                out << QStringLiteral("Alt+%1: %2 and %3").arg(k).arg(owner.value(k), w->objectName());
            else
                owner.insert(k, w->objectName());
        }
    };
    for (auto* b : window->findChildren<QAbstractButton*>())
        visit(b, b->text());
    for (auto* g : window->findChildren<QGroupBox*>())
        visit(g, g->title());
    for (auto* l : window->findChildren<QLabel*>())
        if (l->buddy())
            visit(l, l->text());
    // Tab passes over a box that cannot be typed into.
    for (auto* e : window->findChildren<QLineEdit*>())
        if (e->isReadOnly() && (e->focusPolicy() & Qt::TabFocus))
            out << QStringLiteral("read-only box %1 takes Tab").arg(e->objectName());
    return out;
}

} // namespace

class TstWindowKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void accessKeysAreUnique_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("fy");
        QTest::addColumn<QString>("quarter");
        QTest::newRow("splash") << QStringLiteral("frmSplash") << QStringLiteral("26Q") << QStringLiteral("2020-2021") << QStringLiteral("Q2");
        QTest::newRow("hub") << QStringLiteral("frmRMain") << QStringLiteral("26Q") << QStringLiteral("2020-2021") << QStringLiteral("Q2");
        QTest::newRow("writer") << kFrmCreateFileFVU3 << QStringLiteral("26Q") << QStringLiteral("2020-2021") << QStringLiteral("Q2");
        QTest::newRow("older writer") << kFrmCreateFile << QStringLiteral("26Q") << QStringLiteral("2009-2010") << QStringLiteral("Q2");
        QTest::newRow("csi") << QStringLiteral("frmCSIFile") << QStringLiteral("26Q") << QStringLiteral("2020-2021") << QStringLiteral("Q2");
        // Every editor the hub can open, on a statement of a year it serves.
        const QString older = QStringLiteral("2009-2010");
        const QString newer = QStringLiteral("2020-2021");
        const struct { QString name, form, fy, quarter; } editors[] = {
            {kFrmDeductor, QStringLiteral("26Q"), newer, QStringLiteral("Q2")},
            {kFrmChallanDetails, QStringLiteral("26Q"), older, QStringLiteral("Q2")},
            {kFrmChallanDetailsFVU3, QStringLiteral("26Q"), newer, QStringLiteral("Q2")},
            {kFrmTrans, QStringLiteral("26Q"), older, QStringLiteral("Q2")},
            {kFrmTransFVU3, QStringLiteral("26Q"), newer, QStringLiteral("Q2")},
            {kFrmPan, QStringLiteral("26Q"), newer, QStringLiteral("Q2")},
            {kFrmSalary, QStringLiteral("24Q"), QStringLiteral("2012-2013"), QStringLiteral("Q4")},
            {kFrmSalary1314, QStringLiteral("24Q"), QStringLiteral("2016-2017"), QStringLiteral("Q4")},
            {kFrmSalary1819, QStringLiteral("24Q"), QStringLiteral("2023-2024"), QStringLiteral("Q4")},
        };
        for (const auto& e : editors)
            QTest::newRow(qPrintable(e.name)) << e.name << e.form << e.fy << e.quarter;
        // The wizard's first window, which no road of the application shows, on each of its pages.
        for (const char* page : {"first page", "challan page", "deductee page", "spreadsheet group"})
            QTest::newRow(page) << QStringLiteral("frmWelcome ") + QLatin1String(page) << QStringLiteral("26Q")
                                << newer << QStringLiteral("Q2");
        QTest::newRow("challan step") << QStringLiteral("frmReadChallan") << QStringLiteral("26Q") << newer
                                      << QStringLiteral("Q2");
    }

    void accessKeysAreUnique()
    {
        QFETCH(QString, window);
        QFETCH(QString, form);
        QFETCH(QString, fy);
        QFETCH(QString, quarter);
        WindowHome h(form, fy, quarter);
        WizardState wizard;
        const std::unique_ptr<QWidget> w = OpenWindow(window, h, wizard);
        if (!w)
            QSKIP("the hub opens nothing here");
        w->show();
        const QStringList clashes = Clashes(w.get());
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(TstWindowKeys)
#include "tst_windowkeys.moc"
