// The hub on real screen sizes: it stands whole in the middle of its screen, and every caption it
// shows is whole, with the guidance shown and with a statement's editor frame and the version
// notice. Runs on two offscreen screens side by side, 1280x720 and 1600x1000.
#include "hub/frmRMain.h"
#include "Controls.h"
#include "Fakes.h"
#include "FixtureDb.h"
#include "TestHome.h"
#include "TwoScreens.h"
#include "session/SchemaUpgrades.h"
#include "session/Session.h"

#include <QAbstractButton>
#include <QTest>

using namespace mendora;
using namespace mendora::test;

namespace {

// The captions shown but not whole.
QStringList CutCaptions(QWidget* window)
{
    QStringList cut;
    for (QLabel* l : window->findChildren<QLabel*>())
        if (l->isVisible() && !l->text().isEmpty() && !l->wordWrap() && l->width() < l->sizeHint().width())
            cut << l->objectName() + QLatin1Char(' ') + l->text();
    // A button's caption with a little room on each side (a fixed narrow button passes when its text fits).
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        QString caption = b->text();
        caption.remove(QLatin1Char('&'));
        if (b->isVisible() && b->fontMetrics().horizontalAdvance(caption) + 8 > b->width())
            cut << b->objectName();
    }
    return cut;
}

} // namespace

class TstHubWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fitsAndIsCentred_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("statement");
        for (const QSize size : {QSize(1280, 720), QSize(1600, 1000)}) {
            const QByteArray name = QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
            QTest::newRow(name + " guidance") << size << false;
            QTest::newRow(name + " statement") << size << true;
        }
    }
    void fitsAndIsCentred()
    {
        QFETCH(QSize, screen);
        QFETCH(bool, statement);
        QScreen* target = screenOfSize(screen);
        TestHome home;
        FakeServices fakes;
        Session session;
        FixtureDb db(home, session, QStringLiteral("24Q"), QStringLiteral("2018-2019"), QStringLiteral("Q4"));
        EnsureSalaryTable(session);

        // The hub centres itself on the screen of the window that opens it.
        QWidget opener;
        opener.resize(400, 300);
        opener.move(target->availableGeometry().center() - QPoint(200, 150));
        opener.show();
        QVERIFY(QTest::qWaitForWindowExposed(&opener));
        auto* hub = new frmRMain(session, &opener);
        setText(hub, "txtFormNo", QStringLiteral("24Q"));
        setText(hub, "txtQuarter", QStringLiteral("Q4"));
        setText(hub, "txtCoName", QStringLiteral("Acme Engineering Private Limited"));
        hub->show();
        QVERIFY(QTest::qWaitForWindowExposed(hub));
        if (statement) {
            hub->ShowEditorFrame();
            hub->ApplyVersionResult(CompareWithVersionPage(QStringLiteral("3.73"), QStringLiteral("3.80")));
        }
        QTest::qWait(0);
        QVERIFY(child<QWidget>(hub, "fmMain")->isVisible() == statement);
        QVERIFY(child<QWidget>(hub, "fmHelp")->isVisible() != statement);

        const QRect area = target->availableGeometry();
        const QRect frame = hub->frameGeometry();
        QVERIFY2(area.contains(frame),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
        QVERIFY(std::abs((frame.left() - area.left()) - (area.right() - frame.right())) <= 1);
        QVERIFY(std::abs((frame.top() - area.top()) - (area.bottom() - frame.bottom())) <= 1);
        const QStringList cut = CutCaptions(hub);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        delete hub;
    }
};

int main(int argc, char** argv) { return RunOnTwoScreens<TstHubWindow>(argc, argv); }

#include "tst_hubwindow.moc"
