// Each salary editor on screens of 1280x720 and 1600x1000: the window and every pop-up frame fit
// the screen whole, in its middle, and no shown control is cut off by the window's edge or stands
// over another.
#include "Controls.h"
#include "SalaryFixture.h"
#include "SalaryTyping.h"
#include "TwoScreens.h"
#include "salary/frmSalary.h"
#include "salary/frmSalary1314.h"
#include "salary/frmSalary1819.h"
#include <QLabel>
#include <QtTest>
#include <functional>
#include <memory>

using namespace mendora;
using namespace mendora::test;

namespace {

using Opener = std::function<std::unique_ptr<QWidget>(Session&, QWidget*)>;

// Returns a factory that builds the given editor on a session under a parent. Every editor type
// then fits the one Opener column of the data table.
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
        // Hidden controls, unnamed ones and Qt's own "qt_" children are left out. Only named
        // controls the user can see are judged.
        if (!c->isVisibleTo(window) || c->objectName().isEmpty() || c->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // The control's rectangle in window coordinates: its origin mapped onto the window, with
        // its own size. This makes it comparable with the window's rect and with the other
        // controls.
        const QRect r(c->mapTo(window, QPoint(0, 0)), c->size());
        if (!inside.contains(r))
            out << c->objectName() + QStringLiteral(" leaves the window");
        // Overlap and cut text are judged only among labels, line edits and combo boxes. Frames
        // and group boxes hold these controls, so they would always meet them.
        if (qobject_cast<QLabel*>(c) || c->inherits("QLineEdit") || c->inherits("QComboBox")) {
            // A label cuts its text only when it does not wrap and is narrower than its size hint
            // asks for.
            if (auto* l = qobject_cast<QLabel*>(c); l && !l->wordWrap() && l->width() < l->sizeHint().width())
                out << c->objectName() + QStringLiteral(" cuts its text");
            // Each control is tested against those placed before it, so every overlapping pair is
            // reported once, by the later one in findChildren order.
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
    // Two screens by three editors gives six rows, named for example "1280x720 2023-2024".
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
    // The editor opens as a child of the hub's window, as it would when opened from the hub.
    std::unique_ptr<QWidget> w = open(st.s, &hub.w);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // offCentre returns an empty text when the window is whole and centred on the target screen.
    // Otherwise that text becomes the failure message.
    QVERIFY2(offCentre(*w, target).isEmpty(), qPrintable(offCentre(*w, target)));
    QVERIFY2(Misplaced(w.get()).isEmpty(), qPrintable(Misplaced(w.get()).join(QStringLiteral("; "))));
    // Add is clicked first, so each frame button is clicked while a record is being added.
    ClickButton(w.get(), "cmdAdd");
    for (const QString& button : frames) {
        ClickButton(w.get(), qPrintable(button));
        // Layout is checked after every frame button. A failure names the button that was clicked
        // last.
        QVERIFY2(Misplaced(w.get()).isEmpty(), qPrintable(button + QStringLiteral(": ") + Misplaced(w.get()).join(QStringLiteral("; "))));
    }
}

int main(int argc, char** argv) { return RunOnTwoScreens<TestSalaryLayout>(argc, argv); }

#include "tst_salarylayout.moc"
