// A gesture whose move of the focus out of a box its leaving check refuses, in each editor and on
// each kind of control the gesture may land on (a click, a double-click, a wheel notch, a right
// click, an access key): the refusal is said once, the gesture does nothing else (no list opens or
// turns, no menu opens, no command runs, the focus stays in the box) and nothing is stored; one
// more click on Save then stores what the screen holds. With nothing refused, the wheel turns the
// lists as before.
#include "Controls.h"
#include "FixtureDb.h"
#include "Settle.h"
#include "challan/frmChallanDetails.h"
#include "deductee/DeducteeFixture.h"
#include "pan/PanFixture.h"
#include "pan/PanRules.h"
#include "pan/frmPan.h"
#include "salary/SalaryTyping.h"
#include "salary/frmSalary1819.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTableView>
#include <QtTest>
#include <memory>
#include <optional>

using namespace mendora;
using namespace mendora::test;

namespace {

// An editor with a value its box refuses, the focus in that box.
class RefusedEntry {
public:
    virtual ~RefusedEntry() = default;
    virtual QWidget* window() = 0;
    virtual RecordingMessages& messages() = 0;
    virtual QStringList stored() = 0;
    // What the user mends before the next click on Save.
    virtual void mend() {}
    // Types the refused value again where the refusal reset the box.
    virtual void refuseAgain() {}
    virtual QString savedMessage() const = 0;
    QLineEdit* box = nullptr;
    QString refusal;
    QString afterRefusal;        // what the box holds once refused
    QWidget* frame = nullptr;    // the frame the box stands in, when one is shown over the screen
};

// A Modify in a deductee editor (up to 2009-10 the older one) with 0.004 as the surcharge (with
// `refused` false, 0.00).
class DeducteeEntry : public RefusedEntry {
public:
    explicit DeducteeEntry(int year, bool refused = true) : m_s(LargeChallanStatement(year)), m_w(ShowEditor(*m_s, year))
    {
        showRow(m_w.get(), 0);
        QTest::mouseClick(button(m_w.get(), "cmdModify"), Qt::LeftButton);
        FillCorrection(m_w.get(), year, false);
        box = mendora::test::box(m_w.get(), "txtRSurcharge");
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        QTest::keyClicks(box, refused ? S("0.004") : S("0.00"));
        refusal = S("Only 2 decimal places are allowed");
        afterRefusal = box->text();
        m_s->fakes.messages.shown.clear();
    }
    QWidget* window() override { return m_w.get(); }
    RecordingMessages& messages() override { return m_s->fakes.messages; }
    QStringList stored() override { return m_s->tranRows() + m_s->rtranRows(); }
    void mend() override
    {
        box->selectAll();
        QTest::keyClicks(box, S("0"));
    }
    QString savedMessage() const override { return S("Record Updated Successfully"); }

private:
    std::unique_ptr<Statement> m_s;
    std::unique_ptr<QDialog> m_w;
};

// An Add in the salary editor from 2018-19, its Chapter VI-A frame open again and 80C 500000
// typed over a gross of 160000 (with `refused` false, the frame closed and the focus in the
// employee's name).
class SalaryEntry1819 : public RefusedEntry {
public:
    explicit SalaryEntry1819(bool refused = true) : m_st(S("2020-2021")), m_w(std::make_unique<frmSalary1819>(m_st.s))
    {
        m_w->show();
        QApplication::setActiveWindow(m_w.get());
        ClickButton(m_w.get(), "cmdAdd");
        TypeSalaryEntry(m_w.get(), NewEmployee(m_st.s.firstYear()));
        if (refused) {
            ClickButton(m_w.get(), "cmdVIADetails");
            refuseAgain();
            box = mendora::test::box(m_w.get(), "txt80c");
            frame = child<QWidget>(m_w.get(), "fraChapterVIA");
        } else {
            box = mendora::test::box(m_w.get(), "txtEmpName");
            box->setFocus(Qt::TabFocusReason);
        }
        refusal = S("80C Deduction amount should not be greater than the 80C Gross Amount");
        afterRefusal = S("0");
        m_st.fakes.messages.shown.clear();
    }
    void refuseAgain() override { TypeIntoBox(m_w.get(), S("txt80c"), S("500000")); }
    QWidget* window() override { return m_w.get(); }
    RecordingMessages& messages() override { return m_st.fakes.messages; }
    QStringList stored() override
    {
        QStringList out;
        for (const QVariantMap& r : m_st.db().rows(S("SELECT rowid FROM Salary ORDER BY rowid"))) {
            const QMap<QString, QString> row = StoredRow(m_st.db(), S("rowid = ?"), {r.first()});
            QStringList cells;
            for (auto it = row.cbegin(); it != row.cend(); ++it)
                cells << it.key() + u'=' + it.value();
            out << cells.join(u'|');
        }
        return out;
    }
    QString savedMessage() const override { return S("Record is Saved Successfully !"); }
    QMap<QString, QString> only() { return StoredRow(m_st.db(), S("1 = 1"), {}); }

private:
    SalaryStatement m_st;
    std::unique_ptr<frmSalary1819> m_w;
};

// The reasons window (27EQ of 2013-14) with "NO", a partial reason, typed in the second row's box.
class ReasonEntry : public RefusedEntry {
public:
    ReasonEntry() : m_st(S("27EQ"), S("2013-2014"))
    {
        for (const char* docNo : {"1", "2"})
            m_st.tran(S(docNo), S("KAMAL TRADERS"), S("AAACD1234C"));
        m_w = std::make_unique<frmPan>(m_st.session, PanMode::Reasons);
        m_w->show();
        m_w->activateWindow();
        if (!QTest::qWaitForWindowActive(m_w.get()))
            qFatal("the reasons window did not become active");
        auto* parties = child<QAbstractItemView>(m_w.get(), "lstDeductee");
        parties->setCurrentIndex(parties->model()->index(0, 0));
        QTest::mouseClick(button(m_w.get(), "cmdModify"), Qt::LeftButton);
        auto* grid = child<QTableView>(m_w.get(), "flxDetails");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, kColCorrected)).center());
        box = mendora::test::box(m_w.get(), "txtPAN");
        if (QApplication::focusWidget() != box)
            qFatal("the reason's box did not open");
        refuseAgain();
        refusal = S("Not a valid reason");
        m_st.fakes.messages.shown.clear();
    }
    void refuseAgain() override { QTest::keyClicks(box, S("NO")); }
    QWidget* window() override { return m_w.get(); }
    RecordingMessages& messages() override { return m_st.fakes.messages; }
    QStringList stored() override { return m_st.rtranRows(); }
    QString savedMessage() const override { return QString(); }

private:
    PanStatement m_st;
    std::unique_ptr<frmPan> m_w;
};

std::unique_ptr<RefusedEntry> Open(const QString& editor, bool refused = true)
{
    if (editor == S("older deductee"))
        return std::make_unique<DeducteeEntry>(2009, refused);
    if (editor == S("newer deductee"))
        return std::make_unique<DeducteeEntry>(2020, refused);
    if (editor == S("reasons"))
        return std::make_unique<ReasonEntry>();
    return std::make_unique<SalaryEntry1819>(refused);
}

// The challan window of 2011-12 adding a challan: nothing there is refused on leaving a box.
struct ChallanAddition {
    TestHome home;
    FakeServices fakes;
    Session session;
    FixtureDb fx{home, session, S("26Q"), S("2011-2012"), S("Q2")};
    std::unique_ptr<frmChallanDetailsFVU3> w;
    ChallanAddition()
    {
        session.g_RevDeductorStatus = S("A");
        w = std::make_unique<frmChallanDetailsFVU3>(session);
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            qFatal("the challan window did not become active");
        QTest::mouseClick(button(w.get(), "cmdAdd"), Qt::LeftButton);
    }
};

// The lists the user sees in a window: its drop-down lists and its item views.
QList<QWidget*> ListsShown(QWidget* window)
{
    QList<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // A drop-down list's own view stands in a pop-up window of its own.
        const bool list = qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w);
        if (list && w->isVisible() && w->isEnabled() && w->window() == window)
            out << w;
    }
    return out;
}

// What a list shows chosen: a drop-down list's entry, an item view's current item.
QString Chosen(QWidget* list)
{
    if (auto* c = qobject_cast<QComboBox*>(list))
        return QString::number(c->currentIndex()) + u' ' + c->currentText();
    const QModelIndex i = static_cast<QAbstractItemView*>(list)->currentIndex();
    return QStringLiteral("%1,%2").arg(i.row()).arg(i.column());
}

bool TakesFocusByWheel(const QWidget* w) { return (w->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus; }

// The middle of a control in its window's coordinates, the window made large enough to show all
// of it (the offscreen screen is smaller than some editors).
QPoint InView(QWidget* control)
{
    QWidget* window = control->window();
    window->resize(window->size().expandedTo(window->sizeHint()));
    // A window larger than its screen scrolls its content: the control is scrolled into view.
    for (QWidget* p = control->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p))
            area->ensureWidgetVisible(control);
    Settle();
    return control->mapTo(window, control->rect().center());
}

} // namespace

class TestRefusedClick : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneRefusalForOneClick_data();
    void oneRefusalForOneClick();
    void oneRefusalForOneWheelNotch_data();
    void oneRefusalForOneWheelNotch();
    void wheelTurnsListsWithNothingRefused_data();
    void wheelTurnsListsWithNothingRefused();
    void noMenuAfterRefusal_data();
    void noMenuAfterRefusal();
    void accessKeyLeavesAsAClick_data();
    void accessKeyLeavesAsAClick();
    void wheelOnTheDisplay_data();
    void wheelOnTheDisplay();
};

void TestRefusedClick::oneRefusalForOneClick_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("click");
    // How the click meets the message: held until Enter closes it, let go while it stands, or
    // answered without the message taking the keyboard from the editor (as some window managers
    // show it).
    const QString held = S("held"), quick = S("let go"), kept = S("editor keeps the keyboard"),
                  twice = S("double-click");
    for (const char* editor : {"older deductee", "newer deductee"}) {
        // The section list moves the focus on to Save when it is left.
        for (const QString& click : {held, quick, kept, twice})
            QTest::addRow("%s, list, %s", editor, qPrintable(click)) << S(editor) << S("cmbRSpl") << click;
        for (const QString& click : {held, quick, kept, twice})
            QTest::addRow("%s, Save, %s", editor, qPrintable(click)) << S(editor) << S("cmdAdd") << click;
        QTest::addRow("%s, another box", editor) << S(editor) << S("txtREduCess") << held;
    }
    for (const QString& click : {held, quick, kept, twice})
        QTest::addRow("salary, Save, %s", qPrintable(click)) << S("salary") << S("cmdAdd") << click;
    for (const QString& click : {held, quick})
        QTest::addRow("salary, the frame's Ok, %s", qPrintable(click)) << S("salary") << S("cmdChapterVIAOk") << click;
    QTest::newRow("salary, another box of the frame") << S("salary") << S("txt80d") << held;
}

void TestRefusedClick::oneRefusalForOneClick()
{
    QFETCH(QString, editor);
    QFETCH(QString, target);
    QFETCH(QString, click);
    const std::unique_ptr<RefusedEntry> e = Open(editor);
    QWidget* w = e->window();
    QCOMPARE(QApplication::focusWidget(), e->box);
    const QStringList before = e->stored();
    QWidget* pressed = child<QWidget>(w, qPrintable(target));
    auto* list = qobject_cast<QComboBox*>(pressed);

    if (click == S("editor keeps the keyboard"))
        QTest::mouseClick(pressed, Qt::LeftButton);
    else if (click == S("double-click"))
        QTest::mouseDClick(pressed, Qt::LeftButton);
    else
        ClickPressEnter(pressed, e->messages(), click == S("let go"));
    Settle();
    QCOMPARE(e->messages().texts(), QStringList{e->refusal});
    QCOMPARE(QApplication::focusWidget(), e->box);
    QCOMPARE(e->stored(), before);
    QCOMPARE(e->box->text(), e->afterRefusal);
    if (list)
        QVERIFY(!list->view()->isVisible());
    if (e->frame)
        QVERIFY(e->frame->isVisible());

    e->mend();
    e->messages().shown.clear();
    ClickPressEnter(button(w, "cmdAdd"), e->messages());
    Settle();
    QCOMPARE(e->messages().texts(), QStringList{e->savedMessage()});
    QVERIFY(e->stored() != before);
    if (auto* salary = dynamic_cast<SalaryEntry1819*>(e.get())) {
        // What is stored adds up: the reset 80C left the Chapter VI-A total.
        const QMap<QString, QString> row = salary->only();
        QCOMPARE(row.value(S("80c")), S("0"));
        QCOMPARE(row.value(S("totalvia")).toDouble(), row.value(S("80d")).toDouble());
        QCOMPARE(row.value(S("tottaxincome")).toDouble(),
                 row.value(S("grosstotincome")).toDouble() - row.value(S("totalvia")).toDouble());
    }
}

void TestRefusedClick::oneRefusalForOneWheelNotch_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<int>("notch");
    QTest::addColumn<bool>("messageStands");
    // The salary editor shows no list beside its open frame: its record list is disabled while a
    // record is entered, and the main frame's lists lie under the frame.
    for (const char* editor : {"older deductee", "newer deductee", "reasons"})
        for (const int notch : {1, -1})
            for (const bool stands : {true, false})
                QTest::addRow("%s, %s, %s", editor, notch > 0 ? "up" : "down",
                              stands ? "the message stands" : "editor keeps the keyboard")
                    << S(editor) << notch << stands;
}

// A notch of the wheel over each list the editor shows while its box holds what it refuses: a list that takes the focus by the wheel sets off the refusal, said once,
// and does not turn; one that does not leaves the box unchecked. Either way the chosen entry stays,
// nothing is stored and the focus stays in the box.
void TestRefusedClick::oneRefusalForOneWheelNotch()
{
    QFETCH(QString, editor);
    QFETCH(int, notch);
    QFETCH(bool, messageStands);
    const std::unique_ptr<RefusedEntry> e = Open(editor);
    const QList<QWidget*> lists = ListsShown(e->window());
    // The reasons window's lists are grids, which take no focus by the wheel.
    QVERIFY(std::any_of(lists.cbegin(), lists.cend(), TakesFocusByWheel) || editor == S("reasons"));
    for (QWidget* list : lists) {
        const QByteArray name = list->objectName().toLatin1();
        QCOMPARE(QApplication::focusWidget(), e->box);
        if (e->box->text() == e->afterRefusal)
            e->refuseAgain();
        e->messages().shown.clear();
        const QStringList before = e->stored();
        const QString chosen = Chosen(list);
        {
            std::optional<StandingMessages> standing;
            if (messageStands)
                standing.emplace(e->messages());
            WheelNotch(list, notch);
        }
        Settle();
        QVERIFY2(e->messages().texts() == (TakesFocusByWheel(list) ? QStringList{e->refusal} : QStringList()), name);
        QVERIFY2(Chosen(list) == chosen, name);
        QVERIFY2(QApplication::focusWidget() == e->box, name);
        QVERIFY2(e->stored() == before, name);
        if (e->frame)
            QVERIFY2(e->frame->isVisible(), name);
    }
}

void TestRefusedClick::wheelTurnsListsWithNothingRefused_data()
{
    QTest::addColumn<QString>("editor");
    for (const char* editor : {"older deductee", "newer deductee", "salary", "challan"})
        QTest::newRow(editor) << S(editor);
}

// With nothing refused, a notch down over a list that takes the focus by the wheel gives it the
// focus and chooses its next entry, as before.
void TestRefusedClick::wheelTurnsListsWithNothingRefused()
{
    QFETCH(QString, editor);
    std::unique_ptr<RefusedEntry> e;
    std::unique_ptr<ChallanAddition> challan;
    QWidget* window = nullptr;
    RecordingMessages* messages = nullptr;
    if (editor == S("challan")) {
        challan = std::make_unique<ChallanAddition>();
        window = challan->w.get();
        messages = &challan->fakes.messages;
    } else {
        e = Open(editor, false);
        window = e->window();
        messages = &e->messages();
    }
    int turned = 0;
    for (QWidget* list : ListsShown(window)) {
        auto* combo = qobject_cast<QComboBox*>(list);
        if (!combo || !TakesFocusByWheel(combo) || combo->count() < 2)
            continue;
        const QByteArray name = combo->objectName().toLatin1();
        combo->setCurrentIndex(0);
        messages->shown.clear();
        WheelNotch(combo, -1);
        Settle();
        QVERIFY2(messages->texts().isEmpty(), name);
        QVERIFY2(combo->currentIndex() == 1, name);
        QVERIFY2(QApplication::focusWidget() == combo || combo->isAncestorOf(QApplication::focusWidget()), name);
        ++turned;
    }
    QVERIFY(turned > 0);
}

void TestRefusedClick::noMenuAfterRefusal_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("quick");
    const struct {
        const char* editor;
        const char* target;
    } rows[] = {{"older deductee", "txtREduCess"}, {"newer deductee", "txtREduCess"}, {"reasons", "txtValue"}, {"salary", "txt80d"}};
    for (const auto& r : rows)
        for (const bool quick : {true, false})
            QTest::addRow("%s, %s, %s", r.editor, r.target, quick ? "let go while the message stands" : "held")
                << S(r.editor) << S(r.target) << quick;
}

// A right click on another box while the box holds what it refuses: the refusal is said once, and
// the menu that the right press asks for does not open, whether the button was let go while the
// message stood or held through it.
void TestRefusedClick::noMenuAfterRefusal()
{
    QFETCH(QString, editor);
    QFETCH(QString, target);
    QFETCH(bool, quick);
    const std::unique_ptr<RefusedEntry> e = Open(editor);
    QWidget* other = child<QWidget>(e->window(), qPrintable(target));
    QWindow* window = e->window()->windowHandle();
    const QPoint at = InView(other);
    QCOMPARE(e->window()->childAt(at), other);
    const QStringList before = e->stored();
    {
        // Through the window, as the window system delivers it: the window asks for the menu after
        // the press.
        StandingMessages standing(e->messages(), [&] {
            if (quick)
                QTest::mouseRelease(window, Qt::RightButton, {}, at);
        });
        QTest::mousePress(window, Qt::RightButton, {}, at);
        if (!quick)
            QTest::mouseRelease(window, Qt::RightButton, {}, at);
    }
    Settle();
    QCOMPARE(e->messages().texts(), QStringList{e->refusal});
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(QApplication::focusWidget(), e->box);
    QCOMPARE(e->stored(), before);

    // The next right click is a gesture of its own: with nothing refused, its menu opens.
    e->mend();
    if (editor == S("reasons"))
        return;   // the box it emptied is a reason left unfinished
    e->messages().shown.clear();
    QTest::mouseClick(window, Qt::RightButton, {}, at);
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY(e->messages().texts().isEmpty());
}

void TestRefusedClick::accessKeyLeavesAsAClick_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("key");
    QTest::newRow("salary, Taxable amount Details") << S("salary") << S("cmdTaxDetails") << int(Qt::Key_T);
    QTest::newRow("salary, Examptions Income Details") << S("salary") << S("cmdExamptionDetails") << int(Qt::Key_E);
    QTest::newRow("salary, the frame's Ok") << S("salary") << S("cmdChapterVIAOk") << int(Qt::Key_O);
    QTest::newRow("newer deductee, Save") << S("newer deductee") << S("cmdAdd") << int(Qt::Key_S);
}

// An access key of a command outside the box (outside the box's frame) leaves the box as a click
// on the command does: the box's check refuses, once, and the command does not run; the frame
// stays open and the focus in the box.
void TestRefusedClick::accessKeyLeavesAsAClick()
{
    QFETCH(QString, editor);
    QFETCH(QString, command);
    QFETCH(int, key);
    const std::unique_ptr<RefusedEntry> e = Open(editor);
    const QStringList before = e->stored();
    const QString text = button(e->window(), qPrintable(command))->text();
    QVERIFY2(text.contains(u'&' + QKeySequence(key).toString()), qPrintable(text));
    QTest::keyClick(e->box, Qt::Key(key), Qt::AltModifier);
    Settle();
    QCOMPARE(e->messages().texts(), QStringList{e->refusal});
    QCOMPARE(QApplication::focusWidget(), e->box);
    QCOMPARE(e->box->text(), e->afterRefusal);
    QCOMPARE(e->stored(), before);
    if (e->frame)
        QVERIFY(e->frame->isVisible());
}

void TestRefusedClick::wheelOnTheDisplay_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("button");
    for (const int button : {4, 5}) {
        QTest::addRow("newer deductee, cmbRCode, button %d", button) << S("newer deductee") << S("cmbRCode") << button;
        QTest::addRow("older deductee, cmbRSpl, button %d", button) << S("older deductee") << S("cmbRSpl") << button;
    }
}

// With MENDORA_REAL_DISPLAY set, on an X display with a window manager and xdotool: the window
// system's own wheel (xdotool's button 4 or 5) over the list right after a refusal, the message a
// real box answered by xdotool's Return; MENDORA_RUNS runs (10 when unset), each on an editor of
// its own. A line a run says what came.
void TestRefusedClick::wheelOnTheDisplay()
{
    if (qEnvironmentVariableIsEmpty("MENDORA_REAL_DISPLAY") || QGuiApplication::platformName() != S("xcb"))
        QSKIP("MENDORA_REAL_DISPLAY not set (an X display with a window manager, and xdotool)");
    QFETCH(QString, editor);
    QFETCH(QString, list);
    QFETCH(int, button);
    const auto xdotool = [](const QStringList& args) {
        QProcess run;
        run.setStandardOutputFile(QProcess::nullDevice());
        run.start(S("xdotool"), args);
        QVERIFY(run.waitForFinished());
        QCOMPARE(run.exitCode(), 0);
    };
    const int runs = qEnvironmentVariableIsSet("MENDORA_RUNS") ? qEnvironmentVariableIntValue("MENDORA_RUNS") : 10;
    const QSize screen = QGuiApplication::primaryScreen()->size();
    int good = 0;
    for (int run = 1; run <= runs; ++run) {
        const std::unique_ptr<RefusedEntry> e = Open(editor);
        auto* combo = child<QComboBox>(e->window(), qPrintable(list));
        for (QWidget* p = combo->parentWidget(); p; p = p->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(p))
                area->ensureWidgetVisible(combo);
        Settle();
        const QPoint at = combo->mapToGlobal(combo->rect().center());
        QCOMPARE(QApplication::widgetAt(at), combo);
        const QString chosen = Chosen(combo);
        const QStringList before = e->stored();
        e->messages().whileShown = [&](const RecordedMessage& m) {
            QMessageBox box(QMessageBox::Warning, m.title, m.text, QMessageBox::Ok, e->window());
            QTimer::singleShot(0, &box, [&] {
                if (QTest::qWaitForWindowActive(&box))
                    xdotool({S("key"), S("Return")});
            });
            box.exec();
        };
        xdotool({S("mousemove"), S("--sync"), QString::number(at.x()), QString::number(at.y())});
        xdotool({S("click"), QString::number(button)});
        if (!QTest::qWaitFor([&] { return !e->messages().shown.isEmpty(); }))
            qWarning("no message came");
        // A round trip to the display: what it sent is here; then what that set off has run.
        xdotool({S("getmouselocation")});
        Settle();
        e->messages().whileShown = nullptr;
        const bool once = e->messages().texts() == QStringList{e->refusal};
        const bool unchanged = Chosen(combo) == chosen && e->stored() == before;
        const bool inBox = QApplication::focusWidget() == e->box;
        qInfo("%dx%d %s %s button %d run %d: %d message(s), list %s, focus %s", screen.width(), screen.height(),
              qPrintable(editor), qPrintable(list), button, run, int(e->messages().shown.size()),
              unchanged ? "unchanged" : "changed", inBox ? "in the box" : "elsewhere");
        good += once && unchanged && inBox;
    }
    QCOMPARE(good, runs);
}

QTEST_MAIN(TestRefusedClick)
#include "tst_refusedclick.moc"
