#pragma once
// Window tests on two screens side by side, 1280x720 and 1600x1000, with a stand-in for the hub
// that opens the window on one of them:
//
//   int main(int argc, char** argv) { return RunOnTwoScreens<TestThing>(argc, argv); }
//   Hub hub(ScreenOfSize({1280, 720}));   ...   Window w(session, &hub.w);
#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

namespace mendora::test {

inline QScreen* ScreenOfSize(const QSize& size)
{
    for (QScreen* s : QGuiApplication::screens())
        if (s->geometry().size() == size)
            return s;
    qFatal("no screen of %dx%d", size.width(), size.height());
    return nullptr;
}

// The window that opens the one under test, shown in the middle of a screen.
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

// Whether the window's frame lies within the screen's free area, in its middle (to a pixel).
inline bool FitsCentred(const QWidget& window, const QScreen& screen)
{
    const QRect area = screen.availableGeometry();
    const QRect frame = window.frameGeometry();
    return area.contains(frame) && std::abs((frame.left() - area.left()) - (area.right() - frame.right())) <= 1
        && std::abs((frame.top() - area.top()) - (area.bottom() - frame.bottom())) <= 1;
}

// Runs the test object's cases on the offscreen platform with the two screens.
template <class Test>
int RunOnTwoScreens(int argc, char** argv)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    f.write(R"({"screens": [
        {"name": "Small", "x": 0, "y": 0, "width": 1280, "height": 720, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "Large", "x": 1280, "y": 0, "width": 1600, "height": 1000, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    f.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.toLocal8Bit());
    QApplication app(argc, argv);
    Test t;
    return QTest::qExec(&t, argc, argv);
}

} // namespace mendora::test
