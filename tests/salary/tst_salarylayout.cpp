// Each salary editor on screens of 1280x720 and 1600x1000: the window and every pop-up frame fit
// the screen whole, in its middle, and no shown control is cut off by the window's edge or stands
// over another.
#include "Controls.h"
#include "SalaryFixture.h"
#include "SalaryTyping.h"
#include "salary/frmSalary.h"
#include "salary/frmSalary1314.h"
#include "salary/frmSalary1819.h"
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

using namespace mendora;
using namespace mendora::test;

namespace {

QScreen* screenOfSize(const QSize& size)
{
    for (QScreen* s : QGuiApplication::screens())
        if (s->geometry().size() == size)
            return s;
    qFatal("no screen of %dx%d", size.width(), size.height());
    return nullptr;
}

// The window that opens the editor, in the middle of a screen.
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

using Opener = std::function<std::unique_ptr<QWidget>(Session&, QWidget*)>;

template <class Editor>
Opener opener()
{
    return [](Session& s, QWidget* parent) -> std::unique_ptr<QWidget> { return std::make_unique<Editor>(s, parent); };
}

// Shown controls whose rectangle leaves the window or, among boxes and captions, meets another's.
QStringList Misplaced(QWidget* window)
{
    QStringList out;
    const QRect inside = window->rect();
    QList<QPair<QString, QRect>> placed;
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(window) || c->objectName().isEmpty() || c->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QRect r(c->mapTo(window, QPoint(0, 0)), c->size());
        if (!inside.contains(r))
            out << c->objectName() + QStringLiteral(" leaves the window");
        if (qobject_cast<QLabel*>(c) || c->inherits("QLineEdit") || c->inherits("QComboBox")) {
            if (auto* l = qobject_cast<QLabel*>(c); l && !l->wordWrap() && l->width() < l->sizeHint().width())
                out << c->objectName() + QStringLiteral(" cuts its text");
            for (const auto& [name, other] : placed)
                if (other.intersects(r))
                    out << c->objectName() + QStringLiteral(" over ") + name;
            placed.append({c->objectName(), r});
        }
    }
    return out;
}

} // namespace

class TestSalaryLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fitsCentred_data();
    void fitsCentred();
};

void TestSalaryLayout::fitsCentred_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("fyText");
    QTest::addColumn<Opener>("open");
    QTest::addColumn<QStringList>("frames");
    const struct {
        const char* fy;
        Opener open;
        QStringList frames;
    } editors[] = {
        {"2012-2013", opener<frmSalary>(), {}},
        {"2016-2017", opener<frmSalary1314>(), {QStringLiteral("cmdAdditionalDetails")}},
        {"2023-2024", opener<frmSalary1819>(),
         {QStringLiteral("cmdTaxDetails"), QStringLiteral("cmdExamptionDetails"), QStringLiteral("cmdVIADetails"),
          QStringLiteral("cmdAdditionalDetails")}},
    };
    for (const QSize& size : {QSize(1280, 720), QSize(1600, 1000)})
        for (const auto& e : editors)
            QTest::newRow(qPrintable(QStringLiteral("%1x%2 %3").arg(size.width()).arg(size.height()).arg(QLatin1String(e.fy))))
                << size << QString::fromLatin1(e.fy) << e.open << e.frames;
}

void TestSalaryLayout::fitsCentred()
{
    QFETCH(QSize, screen);
    QFETCH(QString, fyText);
    QFETCH(Opener, open);
    QFETCH(QStringList, frames);
    QScreen* target = screenOfSize(screen);
    SalaryStatement st(fyText);
    st.row(1, 3, QVariant());
    Hub hub(target);
    std::unique_ptr<QWidget> w = open(st.s, &hub.w);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const QRect area = target->availableGeometry();
    const QRect frame = w->frameGeometry();
    QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
    QVERIFY(std::abs((frame.left() - area.left()) - (area.right() - frame.right())) <= 1);
    QVERIFY(std::abs((frame.top() - area.top()) - (area.bottom() - frame.bottom())) <= 1);
    QVERIFY2(Misplaced(w.get()).isEmpty(), qPrintable(Misplaced(w.get()).join(QStringLiteral("; "))));
    ClickButton(w.get(), "cmdAdd");
    for (const QString& button : frames) {
        ClickButton(w.get(), qPrintable(button));
        QVERIFY2(Misplaced(w.get()).isEmpty(), qPrintable(button + QStringLiteral(": ") + Misplaced(w.get()).join(QStringLiteral("; "))));
    }
}

int main(int argc, char** argv)
{
    // Two screens side by side; the hub stands on one of them.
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
    TestSalaryLayout t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_salarylayout.moc"
