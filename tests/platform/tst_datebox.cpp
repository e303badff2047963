// The date box under real mouse and key events: where typing lands after a click, a double click
// or Tab, in an empty box and in one holding part of a date.
#include "platform/DateBox.h"
#include <QTest>

using namespace mendora;

class TstDateBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typingAfterFocus_data()
    {
        QTest::addColumn<QString>("before");   // digits typed into the box first
        QTest::addColumn<QString>("by");       // "click", "double click" or "tab"
        QTest::addColumn<int>("at");           // where the cursor was put first and the click lands; -1 the far right
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty, click far right") << "" << "click" << -1 << "01042016" << "01/04/2016";
        QTest::newRow("empty, click in the year") << "" << "click" << 8 << "01042016" << "01/04/2016";
        QTest::newRow("empty, double click far right") << "" << "double click" << -1 << "01042016" << "01/04/2016";
        QTest::newRow("empty, double click in the month") << "" << "double click" << 4 << "01042016" << "01/04/2016";
        QTest::newRow("empty, tab with the cursor left in the year") << "" << "tab" << 8 << "01042016" << "01/04/2016";
        // A partial date keeps the cursor where the click put it.
        QTest::newRow("partial, click at the year") << "0104" << "click" << 6 << "2016" << "01/04/2016";
        QTest::newRow("partial, click in the day") << "0104" << "click" << 1 << "5" << "05/04/____";
    }
    void typingAfterFocus()
    {
        QFETCH(QString, before);
        QFETCH(QString, by);
        QFETCH(int, at);
        QFETCH(QString, typed);
        QFETCH(QString, shown);

        QWidget window;
        auto* previous = new QLineEdit(&window);
        auto* box = new DateBox(&window);
        previous->setGeometry(0, 0, 160, 24);
        box->setGeometry(0, 40, 160, 24);
        window.resize(200, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        box->setFocus();
        QTest::keyClicks(box, before);
        // The x of the place clicked, as the box draws its cursor there.
        QPoint point(box->width() - 2, box->height() / 2);
        if (at >= 0) {
            box->setCursorPosition(at);
            point.setX(box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x());
        }
        previous->setFocus();

        if (by == QLatin1String("click")) {
            QTest::mouseClick(box, Qt::LeftButton, {}, point);
        } else if (by == QLatin1String("double click")) {
            QTest::mouseClick(box, Qt::LeftButton, {}, point);
            QTest::mouseDClick(box, Qt::LeftButton, {}, point);
        } else {
            QTest::keyClick(previous, Qt::Key_Tab);
        }
        QVERIFY(box->hasFocus());
        QTest::keyClicks(box, typed);
        QCOMPARE(box->displayText(), shown);
    }
};

QTEST_MAIN(TstDateBox)
#include "tst_datebox.moc"
