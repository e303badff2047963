// Keyboard use of every window: each caption has at most one access key, no two controls shown
// together in a window share one, and Tab passes over read-only boxes.
#include "hub/HubRouting.h"
#include "hub/HubWindows.h"
#include "hub/frmRMain.h"
#include "hub/frmSplash.h"
#include "session/SchemaUpgrades.h"
#include "session/Session.h"
#include "writer/frmCSIFile.h"
#include "writer/frmCreateFile.h"
#include "writer/frmCreateFileFVU3.h"
#include "wizard/FvuFixture.h"
#include "wizard/frmReadChallan.h"
#include "wizard/frmWelcome.h"
#include "Fakes.h"
#include "FixtureDb.h"
#include "TestHome.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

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

struct WindowHome {
    WindowHome(const QString& form, const QString& fy, const QString& quarter) : db(home, session, form, fy, quarter)
    {
        EnsureSalaryTable(session);
    }
    TestHome home;
    FakeServices fakes;
    Session session;
    FixtureDb db;
};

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
        std::unique_ptr<QWidget> w;
        if (window == QLatin1String("frmSplash")) {
            w.reset(new frmSplash(h.session));
        } else if (window == QLatin1String("frmRMain")) {
            w.reset(new frmRMain(h.session));
            w->findChild<QWidget*>(QStringLiteral("fmMain"))->show();   // as with a statement open
        } else if (window == kFrmCreateFileFVU3) {
            w.reset(new frmCreateFileFVU3(h.session));
        } else if (window == kFrmCreateFile) {
            w.reset(new frmCreateFile(h.session));
        } else if (window == QLatin1String("frmCSIFile")) {
            w.reset(new frmCSIFile(h.session));
        } else if (window == QLatin1String("frmReadChallan")) {
            static WizardState wizard;
            w.reset(new frmReadChallan(wizard));
        } else if (window.startsWith(QLatin1String("frmWelcome"))) {
            static WizardState wizard;
            auto* welcome = new frmWelcome(wizard);
            w.reset(welcome);
            welcome->show();
            const QString page = window.section(QLatin1Char(' '), 1);
            if (page == QLatin1String("spreadsheet group"))
                welcome->findChild<QAbstractButton*>(QStringLiteral("chkY"))->setChecked(true);
            else if (page != QLatin1String("first page"))
                welcome->findChild<QAbstractButton*>(QStringLiteral("chkC3"))->setChecked(true);
            if (page != QLatin1String("first page"))
                welcome->cmdNext_Click();
            if (page == QLatin1String("deductee page")) {
                h.fakes.dialogs.results.enqueue(WriteFvu(h.home.file(QStringLiteral("r.fvu")), RegularFile()));
                welcome->CmdOrg_Click();
                auto* list = welcome->findChild<QAbstractItemView*>(QStringLiteral("lstWizChallan"));
                list->setCurrentIndex(list->model()->index(0, 0));
                welcome->cmdModifyDed_Click();
                QVERIFY(welcome->fmC3->isVisibleTo(welcome));
            }
        } else {
            HubWindows::clear();
            WireHubWindows();
            const HubWindowFactory factory = HubWindows::find(window);
            HubWindows::clear();
            if (!factory)
                QSKIP("not reachable from the hub");
            w.reset(factory(h.session, nullptr));
            if (!w)
                QSKIP("opens nothing on an empty statement");
        }
        w->show();
        const QStringList clashes = Clashes(w.get());
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(TstWindowKeys)
#include "tst_windowkeys.moc"
