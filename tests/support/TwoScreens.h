#pragma once
// GUI tests on two offscreen screens side by side, 1280x720 and 1600x1000, so that a window can
// be checked to fit and stand centred on either.
//
//   int main(int argc, char** argv) { return mendora::test::RunOnTwoScreens<TestSomething>(argc, argv); }
//   QScreen* target = screenOfSize({1280, 720});
//   Hub hub(target);   ...   Window w(session, &hub.w);
//   QVERIFY2(offCentre(window, target).isEmpty(), qPrintable(offCentre(window, target)));
#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QSize>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdlib>

namespace mendora::test {

inline QScreen* screenOfSize(const QSize& size)
{
    for (QScreen* s : QGuiApplication::screens())
        if (s->geometry().size() == size)
            return s;
    qFatal("no screen of %dx%d", size.width(), size.height());
    return nullptr;
}

// A stand-in for the hub: the window that opens the one under test, shown in the middle of a screen.
struct Hub {
    QWidget w;
    explicit Hub(QScreen* screen)
    {
        w.resize(400, 300);
        w.move(screen->availableGeometry().center() - QPoint(200, 150));
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            qFatal("hub not shown");
    }
};

// "" when the window's frame stands whole on the screen, in its middle to a pixel either way; else
// where it stands.
inline QString offCentre(const QWidget& w, const QScreen* screen)
{
    const QRect area = screen->availableGeometry();
    const QRect frame = w.frameGeometry();
    const bool centred = std::abs((frame.left() - area.left()) - (area.right() - frame.right())) <= 1
                         && std::abs((frame.top() - area.top()) - (area.bottom() - frame.bottom())) <= 1;
    if (area.contains(frame) && centred)
        return QString();
    return QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

// The test on offscreen screens of these sizes, side by side from the left in this order.
template <typename Test> int RunOnScreens(int argc, char** argv, const QList<QSize>& sizes)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    QByteArrayList screens;
    int x = 0;
    for (const QSize& size : sizes) {
        screens << QStringLiteral(R"({"name": "Screen%1", "x": %2, "y": 0, "width": %3, "height": %4, )"
                                  R"("logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})")
                       .arg(screens.size()).arg(x).arg(size.width()).arg(size.height()).toLatin1();
        x += size.width();
    }
    f.write("{\"screens\": [" + screens.join(", ") + "]}");
    f.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.toLocal8Bit());
    QApplication app(argc, argv);
    Test t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

template <typename Test> int RunOnTwoScreens(int argc, char** argv)
{
    return RunOnScreens<Test>(argc, argv, {QSize(1280, 720), QSize(1600, 1000)});
}

} // namespace mendora::test
