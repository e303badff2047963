// The PAN and reason editor window in each of its modes, driven through its controls offscreen:
// opening, the party list and search, the cell editor with its typing rules, F3, the lock, the
// save's refusals, Modify/Save/Cancel, help, and the rows left in Tran, Salary and RTran.
#include "Controls.h"
#include "PanFixture.h"
#include "ProgressWatch.h"
#include "Settle.h"
#include "hub/HubRouting.h"
#include "hub/HubWindows.h"
#include "pan/PanModels.h"
#include "pan/frmPan.h"
#include "OtherProgram.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QtTest>
#include <algorithm>

using namespace mendora;
using namespace mendora::test;

namespace {

QAbstractItemView* List(frmPan& w) { return child<QAbstractItemView>(&w, "lstDeductee"); }
QTableView* Grid(frmPan& w) { return child<QTableView>(&w, "flxDetails"); }
QLineEdit* Box(frmPan& w) { return box(&w, "txtPAN"); }
QAbstractItemModel* PartyModel(frmPan& w) { return List(w)->model(); }
PanGridModel* GridModel(frmPan& w) { return qobject_cast<PanGridModel*>(Grid(w)->model()); }

void ClickParty(frmPan& w, int row) { List(w)->setCurrentIndex(PartyModel(w)->index(row, 0)); }
void EnterCell(frmPan& w, int row, int column) { Grid(w)->setCurrentIndex(GridModel(w)->index(row, column)); }
QString Cell(frmPan& w, int row, int column) { return GridModel(w)->cellText(row, column); }
QStringList Column(frmPan& w, int column)
{
    QStringList out;
    for (int r = 0; r < GridModel(w)->rowCount(); ++r)
        out << Cell(w, r, column);
    return out;
}
QStringList Parties(frmPan& w)
{
    QStringList out;
    for (int r = 0; r < PartyModel(w)->rowCount(); ++r)
        out << PartyModel(w)->index(r, 0).data().toString() + QLatin1Char('/') + PartyModel(w)->index(r, 1).data().toString();
    return out;
}
bool Marked(frmPan& w, int row) { return PartyModel(w)->index(row, 0).data(Qt::FontRole).isValid(); }
void Type(frmPan& w, const QString& text)
{
    Box(w)->clear();
    QTest::keyClicks(Box(w), text);
}
void Press(QWidget* w, const char* name) { QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton); }
void ClickCell(frmPan& w, int row, int column)
{
    QTest::mouseClick(Grid(w)->viewport(), Qt::LeftButton, {}, Grid(w)->visualRect(GridModel(w)->index(row, column)).center());
}
QString Focused() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

// Draws as the list's own delegate does and notes the rows it drew.
class RowsDrawn : public QStyledItemDelegate {
public:
    mutable QSet<int> rows;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        rows.insert(index.row());
        QStyledItemDelegate::paint(painter, option, index);
    }
};

// The events of the given types that reach a window's widgets while it lives, in order.
class WidgetEvents : public QObject {
public:
    WidgetEvents(QWidget* window, QList<QEvent::Type> types) : m_window(window), m_types(std::move(types))
    {
        qApp->installEventFilter(this);
    }
    ~WidgetEvents() override { qApp->removeEventFilter(this); }
    QList<std::pair<QWidget*, QEvent::Type>> seen;
    bool paintedAny(QWidget* w) const { return seen.contains(std::pair<QWidget*, QEvent::Type>(w, QEvent::Paint)); }
    // A widget by its object name, else its class and its parent's.
    static QString Name(const QWidget* w)
    {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            return w->objectName();
        return QString::fromLatin1(w->metaObject()->className()) + QLatin1String(" in ")
               + (w->parentWidget() ? Name(w->parentWidget()) : QStringLiteral("nothing"));
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o->isWidgetType() && m_types.contains(e->type())) {
            auto* w = static_cast<QWidget*>(o);
            if (w == m_window || m_window->isAncestorOf(w))
                seen.append({w, e->type()});
        }
        return false;
    }

private:
    QWidget* m_window;
    QList<QEvent::Type> m_types;
};

// One party whose rows the keys walk. Deductee PANs: four rows, the third locked. Employee PAN:
// the one salary record. Reasons (27EQ of 2013-14, with certificates): four rows, the third
// filed "C".
std::unique_ptr<PanStatement> KeysStatement(PanMode mode)
{
    if (mode == PanMode::EmployeePan) {
        auto st = std::make_unique<PanStatement>(QStringLiteral("24Q"), QStringLiteral("2015-2016"));
        st->salary(1, QStringLiteral("ASHA RANI"), QStringLiteral("ABCPA0001A"));
        return st;
    }
    const bool reasons = mode == PanMode::Reasons;
    auto st = std::make_unique<PanStatement>(reasons ? QStringLiteral("27EQ") : QStringLiteral("26Q"),
                                             reasons ? QStringLiteral("2013-2014") : QStringLiteral("2015-2016"));
    for (int r = 1; r <= 4; ++r) {
        ColumnValues more;
        if (r == 3)
            more = reasons ? ColumnValues{{"SplSection", "C"}} : ColumnValues{{"PanChangedCounter", 2}};
        st->tran(QString::number(r), QStringLiteral("KAMAL TRADERS"), QStringLiteral("AAACD1234C"), more);
    }
    return st;
}

// Opens the party in editing with the box on a cell, the window active.
void OpenBox(frmPan& w, int row, int column)
{
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    ClickParty(w, 0);
    Press(&w, "cmdModify");
    ClickCell(w, row, column);
    QCOMPARE(w.editedRow(), row);
    QCOMPARE(w.editedColumn(), column);
    QCOMPARE(QApplication::focusWidget(), Box(w));
}

// Opens the second row's reason (KeysStatement, reasons) and types a partial "NONE" there: a
// reason its box refuses on leaving.
void TypeRefusedReason(frmPan& w)
{
    OpenBox(w, 1, kColCorrected);
    if (QTest::currentTestFailed())
        return;
    QTest::keyClicks(Box(w), QStringLiteral("NO"));
    QCOMPARE(Cell(w, 1, kColCorrected), QStringLiteral("NO"));
}

// Every row of the three tables the editor may write.
QStringList Tables(PanStatement& st)
{
    QStringList out = st.dump(QStringLiteral("SELECT 'Tran', DocNo, Pan, PartyRef, SplSection FROM Tran ORDER BY rowid"));
    if (st.db().tableExists(QStringLiteral("Salary")))
        out += st.dump(QStringLiteral("SELECT 'Salary', SalRecNo, Mode, EmpPan, NewPan FROM Salary ORDER BY rowid"));
    out += st.dump(QStringLiteral("SELECT 'RTran', DocNo, Mode, PaidCr, SplSection, RSection, RCertNo FROM RTran ORDER BY rowid"));
    return out;
}

} // namespace

class TstPanWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Form 24Q, fourth quarter: employee PANs into Salary.NewPan.
    void employeePans()
    {
        PanStatement st(QStringLiteral("24Q"), QStringLiteral("2023-2024"), QStringLiteral("Q4"));
        st.tran(QStringLiteral("1"), QStringLiteral("ASHA RANI"), QStringLiteral("ABCPA0001A"));
        st.salary(1, QStringLiteral("ASHA RANI"), QStringLiteral("ABCPA0001A"));
        st.salary(2, QStringLiteral("RAVI KUMAR"), QStringLiteral("ABCPR0002A"), {{"PanChangedCounter", 2}});
        st.salary(3, QStringLiteral("ASHA RANI"), QStringLiteral("ABCPA0001A"), {{"IsPanValid", false}});
        st.salary(4, QStringLiteral("NEW JOINER"), QStringLiteral("ABCPN0004A"), {{"Mode", "A"}});

        // Opened from the hub's "PAN - Salary" on a statement whose reasons flag is off.
        st.session.g_ReasonsMode = false;
        const EditorRoute route = RouteEditorButton(HubEditorButton::PanSalary, st.session, {}, QStringLiteral("24Q"),
                                                    QStringLiteral("2023-2024"));
        QCOMPARE(route.window, kFrmPan);
        HubWindows::clear();
        WireHubWindows();
        std::unique_ptr<QWidget> opened(HubWindows::find(kFrmPan)(st.session, nullptr));
        HubWindows::clear();
        auto* wp = qobject_cast<frmPan*>(opened.get());
        QVERIFY(wp);
        frmPan& w = *wp;
        w.show();
        QCOMPARE(w.mode(), PanMode::EmployeePan);
        QCOMPARE(w.windowTitle(), QStringLiteral("Update PAN"));
        QVERIFY(shown(&w, "Label1"));
        QCOMPARE(child<QStackedWidget>(&w, "fraNotes")->currentWidget()->objectName(), QStringLiteral("Frame1"));

        // One item per filed record, an employee with two records twice.
        QCOMPARE(Parties(w), (QStringList{"ASHA RANI/ABCPA0001A", "RAVI KUMAR/ABCPR0002A", "ASHA RANI/ABCPA0001A"}));
        ClickParty(w, 2);
        QCOMPARE(text(&w, "lblDeducteeName"), QStringLiteral("ASHA RANI"));
        QCOMPARE(GridModel(w)->rowCount(), 1);
        QCOMPARE(Cell(w, 0, 0), QStringLiteral("3"));
        QCOMPARE(Cell(w, 0, 1), QStringLiteral("01/04/2023"));
        QCOMPARE(Cell(w, 0, 2), QStringLiteral("500003"));
        QCOMPARE(GridModel(w)->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Date"));
        QCOMPARE(GridModel(w)->index(0, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 192, 255));

        // Browsing: the cell does not open.
        EnterCell(w, 0, 4);
        QCOMPARE(w.editedRow(), -1);
        Press(&w, "cmdModify");
        QVERIFY(w.editing());
        QCOMPARE(button(&w, "cmdModify")->text(), QStringLiteral("&Save"));
        QCOMPARE(button(&w, "cmdExit")->text(), QStringLiteral("&Cancel"));
        QVERIFY(!ownEnabled(List(w)));
        EnterCell(w, 0, 3);
        EnterCell(w, 0, 4);
        QCOMPARE(w.editedColumn(), 4);
        QVERIFY(shown(&w, "txtPAN"));
        QVERIFY(shown(&w, "lblHelp"));
        QCOMPARE(Box(w)->maxLength(), 10);
        // A company PAN is refused for an employee; the cell keeps what was typed until the save.
        Type(w, QStringLiteral("abcca0003b"));
        QCOMPARE(Cell(w, 0, 4), QStringLiteral("abcca0003b"));
        Press(&w, "cmdModify");
        QCOMPARE(st.fakes.messages.texts().last(), QStringLiteral("Invalid Pan"));
        QCOMPARE(st.fakes.messages.shown.last().icon, MsgIcon::Warning);
        QCOMPARE(Cell(w, 0, 4), QStringLiteral("ABCCA0003B"));
        QVERIFY(w.editing());
        QVERIFY(ownEnabled(List(w)));   // enabled again by the refused save
        QVERIFY(st.dump(QStringLiteral("SELECT 1 FROM Salary WHERE NewPan IS NOT NULL")).isEmpty());

        EnterCell(w, 0, 4);
        Type(w, QStringLiteral("abcpa0003b"));
        Press(&w, "cmdModify");
        QCOMPARE(st.fakes.messages.texts().last(), QStringLiteral("Record Successfully Updated"));
        QVERIFY(!w.editing());
        QCOMPARE(button(&w, "cmdModify")->text(), QStringLiteral("&Modify"));
        QVERIFY(!shown(&w, "txtPAN"));
        QCOMPARE(Cell(w, 0, 4), QStringLiteral("ABCPA0003B"));
        QVERIFY(Marked(w, 0));   // both items of the same name and PAN
        QVERIFY(!Marked(w, 1));
        QVERIFY(Marked(w, 2));

        // The record at its limit: the message on every entry, and no editing of the new PAN.
        ClickParty(w, 1);
        Press(&w, "cmdModify");
        const qsizetype before = st.fakes.messages.shown.size();
        EnterCell(w, 0, 2);
        QCOMPARE(st.fakes.messages.shown.size(), before + 1);
        QCOMPARE(st.fakes.messages.shown.last().text,
                 QStringLiteral(" Valid to Valid PAN Limit Exceeded New PAN field is locked for editing."));
        QCOMPARE(st.fakes.messages.shown.last().title, QStringLiteral("Mendora"));
        QCOMPARE(st.fakes.messages.shown.last().icon, MsgIcon::Critical);
        EnterCell(w, 0, 4);
        QVERIFY(w.panLocked());
        QCOMPARE(w.editedRow(), -1);
        QTest::mouseClick(Grid(w)->viewport(), Qt::LeftButton, {}, Grid(w)->visualRect(GridModel(w)->index(0, 4)).center());
        QCOMPARE(st.fakes.messages.shown.size(), before + 3);
        Press(&w, "cmdExit");   // Cancel
        QVERIFY(!w.editing());

        QCOMPARE(Tables(st), (QStringList{"Tran|1|ABCPA0001A|<null>|<null>",
                                          "Salary|1|<null>|ABCPA0001A|<null>",
                                          "Salary|2|<null>|ABCPR0002A|<null>",
                                          "Salary|3|<null>|ABCPA0001A|ABCPA0003B",
                                          "Salary|4|A|ABCPN0004A|<null>"}));
    }

    // Form 26Q of 2015-16: deductee PANs into Tran.PartyRef.
    // The window lists a page of parties when it opens and the next one as the list is scrolled to
    // its end; a party read late opens as one read first does.
    // The scroll bar spans the whole list: its end shows the last party at once.
    void partyListPagesAsScrolled()
    {
        PanStatement st(QStringLiteral("26Q"), QStringLiteral("2015-2016"), QStringLiteral("Q2"));
        OtherProgram(st.db()).exec(QStringLiteral(
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 450)"
            " INSERT INTO Tran (Glcd, Period, DocNo, DDSrNo, PartyName, Pan) SELECT 1, '1', CAST(x AS TEXT), x,"
            " 'PARTY ' || substr('000' || x, -3), 'AAACB' || substr('000' || x, -4) || 'C' FROM c"));
        KeepPartyBuckets(st.db());   // as opening the statement leaves it
        frmPan w(st.session, PanMode::DeducteePan);
        w.show();
        QCOMPARE(PartyModel(w)->rowCount(), 450);
        List(w)->scrollToBottom();
        QCoreApplication::processEvents();
        QCOMPARE(PartyModel(w)->index(449, 0).data().toString(), QStringLiteral("PARTY 450"));
        ClickParty(w, 449);
        QCOMPARE(GridModel(w)->rowCount(), 1);
        QCOMPARE(text(&w, "lblDeducteeName"), QStringLiteral("PARTY 450"));
    }

    // A save marks the party it saved and tells the view of that party's rows alone (an employee
    // with two records: both items), not of the list: the rows in view elsewhere stay as drawn.
    void saveRedrawsOnlyTheRowsItMarked_data()
    {
        QTest::addColumn<PanMode>("mode");
        QTest::newRow("deductee PANs") << PanMode::DeducteePan;
        QTest::newRow("reasons") << PanMode::Reasons;
        QTest::newRow("employee PANs") << PanMode::EmployeePan;
    }
    void saveRedrawsOnlyTheRowsItMarked()
    {
        QFETCH(PanMode, mode);
        const bool employees = mode == PanMode::EmployeePan;
        std::unique_ptr<PanStatement> st;
        // Three pages of parties; the one saved on the second, and an employee's first record on
        // the first.
        constexpr int kParties = 450;
        constexpr int kSaved = 300;
        QList<int> marked{kSaved};
        if (employees) {
            st = std::make_unique<PanStatement>(QStringLiteral("24Q"), QStringLiteral("2023-2024"), QStringLiteral("Q4"));
            for (int r = 1; r <= kParties; ++r) {
                const bool saved = r == kSaved + 1 || r == 3;
                st->salary(r, saved ? QStringLiteral("ASHA RANI") : PartyName(r),
                           saved ? QStringLiteral("ABCPA0001A") : QStringLiteral("ABCPB%1B").arg(r, 4, 10, QLatin1Char('0')));
            }
            marked.prepend(2);
        } else {
            st = std::make_unique<PanStatement>(QStringLiteral("26Q"), QStringLiteral("2015-2016"), QStringLiteral("Q2"));
            AddParties(*st, kParties);
            KeepPartyBuckets(st->db());   // as opening the statement leaves it
        }
        frmPan w(st->session, mode);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The employees' list learns its length as it is read.
        while (PartyModel(w)->canFetchMore({}))
            PartyModel(w)->fetchMore({});
        QCOMPARE(PartyModel(w)->rowCount(), kParties);
        List(w)->scrollTo(PartyModel(w)->index(kSaved, 0), QAbstractItemView::PositionAtCenter);
        QCoreApplication::processEvents();
        ClickParty(w, kSaved);
        QCOMPARE(text(&w, "lblDeducteeName"), employees ? QStringLiteral("ASHA RANI") : PartyName(kSaved + 1));
        Press(&w, "cmdModify");
        EnterCell(w, 0, kColCorrected);
        Type(w, mode == PanMode::Reasons ? QStringLiteral("Y") : QStringLiteral("ABCPA0003B"));

        QSignalSpy told(PartyModel(w), &QAbstractItemModel::dataChanged);
        Press(&w, "cmdModify");
        QCOMPARE(st->fakes.messages.texts().last(), QStringLiteral("Record Successfully Updated"));
        QStringList ranges;
        for (const QList<QVariant>& signal : told)
            ranges << QStringLiteral("%1,%2-%3,%4")
                          .arg(signal.at(0).toModelIndex().row())
                          .arg(signal.at(0).toModelIndex().column())
                          .arg(signal.at(1).toModelIndex().row())
                          .arg(signal.at(1).toModelIndex().column());
        QStringList expected;
        for (const int row : marked)
            expected << QStringLiteral("%1,0-%1,0").arg(row);
        QCOMPARE(ranges, expected);
        for (const int row : marked)
            QVERIFY(Marked(w, row));
        QVERIFY(!Marked(w, kSaved - 1));
        QVERIFY(!Marked(w, kSaved + 1));
    }

    // A click on a party draws the list's rows again that it changes, the one it leaves and the one
    // it selects, and not the rows between them; beside the list, only the grid's rows and the
    // party's name (with what lies under them): not the grid's headings, the notes or the other
    // captions. A name of the same height lays nothing out again: nothing moves or changes its
    // size, and the window's layouts are not asked again.
    void clickRedrawsOnlyTheRowsItChanges()
    {
        PanStatement st(QStringLiteral("26Q"), QStringLiteral("2015-2016"), QStringLiteral("Q2"));
        AddParties(st, 20);
        KeepPartyBuckets(st.db());
        RowsDrawn drawn;
        frmPan w(st.session, PanMode::DeducteePan);
        List(w)->setItemDelegate(&drawn);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const auto click = [&](int row) {
            QTest::mouseClick(List(w)->viewport(), Qt::LeftButton, {},
                              List(w)->visualRect(PartyModel(w)->index(row, 0)).center());
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        };
        click(1);
        QCOMPARE(text(&w, "lblDeducteeName"), PartyName(2));
        // The first name laid out, and all that follows from it.
        Settle();
        drawn.rows.clear();
        QWidget* const changed[] = {List(w)->viewport(), Grid(w)->viewport(), child<QLabel>(&w, "lblDeducteeName")};
        WidgetEvents events(&w, {QEvent::Paint, QEvent::Resize, QEvent::Move, QEvent::LayoutRequest});
        click(4);
        QCOMPARE(text(&w, "lblDeducteeName"), PartyName(5));
        QList<int> rows(drawn.rows.cbegin(), drawn.rows.cend());
        std::sort(rows.begin(), rows.end());
        QCOMPARE(rows, (QList<int>{1, 4}));
        QStringList moved, painted;
        for (const auto& [widget, type] : events.seen) {
            // The name's own box (no layout of the window's) asks whether the name needs another height.
            if (type == QEvent::LayoutRequest && widget == changed[2]->parentWidget() && !widget->layout())
                continue;
            if (type != QEvent::Paint)
                moved << WidgetEvents::Name(widget) + (type == QEvent::LayoutRequest ? QStringLiteral(" laid out") : QString());
            else if (std::none_of(std::begin(changed), std::end(changed),
                                  [&](QWidget* c) { return widget == c || widget->isAncestorOf(c); }))
                painted << WidgetEvents::Name(widget);
        }
        QVERIFY2(moved.isEmpty(), qPrintable(QStringLiteral("moved, resized or laid out: ") + moved.join(QStringLiteral(", "))));
        QVERIFY2(painted.isEmpty(), qPrintable(QStringLiteral("drawn again: ") + painted.join(QStringLiteral(", "))));
        QVERIFY(events.paintedAny(Grid(w)->viewport()));
        QVERIFY(events.paintedAny(child<QLabel>(&w, "lblDeducteeName")));
    }

    // A name that needs more lines than the one before it at the name's width is laid out whole
    // under the window's layout, and a short one after it takes the lines it needs again; the grid
    // below moves with the name.
    void nameOfAnotherHeightShowsWhole()
    {
        PanStatement st(QStringLiteral("26Q"), QStringLiteral("2015-2016"), QStringLiteral("Q2"));
        const QString longName = QStringLiteral("AN EXCEEDINGLY LONG NAME OF A PARTNERSHIP OF TRADERS AND TRANSPORTERS LTD");
        st.tran(QStringLiteral("1"), QStringLiteral("A SHORT ONE"), QStringLiteral("ABCPA1234A"));
        st.tran(QStringLiteral("2"), longName, QStringLiteral("ABCPB1234B"));
        frmPan w(st.session, PanMode::DeducteePan);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* name = child<QLabel>(&w, "lblDeducteeName");
        // Written large, the long name takes three lines or more wherever the window stands.
        QFont large = name->font();
        large.setPointSizeF(large.pointSizeF() * 2);
        name->setFont(large);
        // The name whole, and the grid under it, not over it.
        const auto whole = [&] {
            return name->height() >= name->heightForWidth(name->width())
                   && Grid(w)->mapTo(&w, QPoint(0, 0)).y() >= name->mapTo(&w, QPoint(0, name->height())).y();
        };
        ClickParty(w, 0);
        Settle();
        QCOMPARE(name->text(), QStringLiteral("A SHORT ONE"));
        QVERIFY(whole());
        const int shortHeight = name->height();
        ClickParty(w, 1);
        Settle();
        QCOMPARE(name->text(), longName);
        QVERIFY(whole());
        QVERIFY(name->height() > shortHeight);
        ClickParty(w, 0);
        Settle();
        QVERIFY(whole());
        QCOMPARE(name->height(), shortHeight);
    }

    // A statement never listed before, or whose record the list cannot page by, has its parties
    // counted as the window opens, a pass over every row: the progress window shows when it goes
    // on (the clock moving with the work), and the list is whole whether the count was let finish
    // or cancelled (then the list steps through the index, and the count is made at the next
    // opening).
    void partiesCountedWithProgress_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("cancel");
        const QString never = QStringLiteral("DROP TABLE TranPartyBuckets");
        QTest::newRow("let finish") << never << false;
        QTest::newRow("cancelled") << never << true;
        QTest::newRow("the index of parties dropped") << QStringLiteral("DROP INDEX idxTranParty") << false;
        QTest::newRow("a count not a whole number")
            << QStringLiteral("UPDATE TranPartyBuckets SET Parties = Parties + 0.5 WHERE rowid = 3") << false;
    }
    void partiesCountedWithProgress()
    {
        QFETCH(QString, damage);
        QFETCH(bool, cancel);
        PanStatement st(QStringLiteral("26Q"), QStringLiteral("2015-2016"), QStringLiteral("Q2"));
        AddParties(st, 20000);
        RecordPartyBuckets(st.db());
        OtherProgram(st.db()).exec(damage);
        st.fakes.clock.step = 400;
        {
            ProgressWatch watch(cancel ? ProgressWatch::Then::Cancel : ProgressWatch::Then::Watch);
            frmPan w(st.session, PanMode::DeducteePan);
            QVERIFY(watch.shown());
            QCOMPARE(watch.cancelClicked(), cancel);
            QCOMPARE(st.db().tableExists(QStringLiteral("TranPartyBuckets")), !cancel);
            w.show();
            // Without the record the list grows as it is read from its start.
            while (PartyModel(w)->canFetchMore({}))
                PartyModel(w)->fetchMore({});
            QCOMPARE(PartyModel(w)->rowCount(), 20000);
            List(w)->scrollToBottom();
            QCoreApplication::processEvents();
            QCOMPARE(PartyModel(w)->index(19999, 0).data().toString(), PartyName(20000));
        }
        // Counted once: the next opening finds it sound and shows nothing.
        if (!cancel) {
            QVERIFY(PartyBucketsSound(st.db()));
            ProgressWatch watch;
            frmPan again(st.session, PanMode::DeducteePan);
            QVERIFY(!watch.shown());
        }
    }

    // The party record may disagree with Tran: any program writes the working database, an earlier
    // release without keeping the record. Whatever it says, the window lists every party once, in
    // the ordered query's order: the screen first shown wherever it is read (the start, the middle
    // or the end) holds consecutive parties of the query, never a blank row or a gap, and they are
    // the query's rows at those places where nothing before them disagrees (the record is proved
    // where it is read, not whole); once every row has been read the list is the query, row for row.
    void partyListWholeWhateverTheRecordSays_data()
    {
        QTest::addColumn<QString>("damage");   // statements run on the database, ";" between them
        QTest::addColumn<int>("from");         // where the list is first read: 0 start, 1 middle, 2 end
        QTest::addColumn<bool>("placed");      // its first screen the query's rows at those places
        // The bucket in the middle of the list, by its key.
        const QString middle = QStringLiteral("(SELECT rowid FROM TranPartyBuckets ORDER BY Name, Pan LIMIT 1 OFFSET 25)");
        const QString party = QStringLiteral("(SELECT %1 FROM Tran GROUP BY PartyName, Pan ORDER BY PartyName, Pan LIMIT 1 OFFSET 10007)");
        const QString last = QStringLiteral("(SELECT rowid FROM TranPartyBuckets ORDER BY Name DESC, Pan DESC LIMIT 1)");
        const QString beforeMiddle = QStringLiteral("(SELECT rowid FROM TranPartyBuckets ORDER BY Name, Pan LIMIT 2 OFFSET 23)");
        struct Damage {
            QString name, sql;
            bool inTheMiddle;   // nothing before the middle bucket disagrees
        };
        const QList<Damage> damages = {
            {QStringLiteral("a count lowered by one"), QStringLiteral("UPDATE TranPartyBuckets SET Parties = Parties - 1 WHERE rowid = %1").arg(middle), true},
            {QStringLiteral("a count raised by one"), QStringLiteral("UPDATE TranPartyBuckets SET Parties = Parties + 1 WHERE rowid = %1").arg(middle), true},
            {QStringLiteral("a count raised by 400"), QStringLiteral("UPDATE TranPartyBuckets SET Parties = Parties + 400 WHERE rowid = %1").arg(middle), true},
            {QStringLiteral("a first key moved"),
             QStringLiteral("UPDATE TranPartyBuckets SET Name = %1, Pan = %2 WHERE rowid = %3")
                 .arg(party.arg(QStringLiteral("PartyName")), party.arg(QStringLiteral("Pan")), middle),
             true},
            {QStringLiteral("a first key with a Null PAN"), QStringLiteral("UPDATE TranPartyBuckets SET Pan = NULL WHERE rowid = %1").arg(middle), true},
            {QStringLiteral("Tran written outside the program"),
             QStringLiteral("DELETE FROM Tran WHERE rowid % 1429 = 0;"
                            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 30)"
                            " INSERT INTO Tran (Glcd, Period, DocNo, DDSrNo, PartyName, Pan, IsPanValid, PanChangedCounter)"
                            " SELECT 1, '1', 'N' || x, 90000 + x, 'PARTY ' || substr('000000' || (x * 613), -6) || 'A',"
                            " 'AAACB0000C', 1, 0 FROM c;"
                            "UPDATE Tran SET PartyName = 'ZZ ' || PartyName WHERE rowid % 2003 = 0"),
             false},
            // A party is a key, not a row: the middle bucket's last two parties and the next one's
            // first two of two rows each.
            {QStringLiteral("a count raised by two, parties at its end of two rows"),
             QStringLiteral("UPDATE TranPartyBuckets SET Parties = Parties + 2 WHERE rowid = %1;"
                            "INSERT INTO Tran (Glcd, Period, DocNo, DDSrNo, PartyName, Pan, IsPanValid, PanChangedCounter)"
                            " SELECT 1, '1', 'D' || rowid, 90000 + rowid, PartyName, Pan, 1, 0 FROM Tran WHERE rowid IN"
                            " (SELECT min(rowid) FROM Tran GROUP BY PartyName, Pan ORDER BY PartyName, Pan LIMIT 4 OFFSET 10398)")
                 .arg(middle),
             true},
            // Keys of the name of the middle bucket's first key sort before it: the bucket before holds them.
            {QStringLiteral("a count raised by two, two parties of its first name before its first key"),
             QStringLiteral("UPDATE TranPartyBuckets SET Parties = Parties + 2 WHERE rowid = %1;"
                            "INSERT INTO Tran (Glcd, Period, DocNo, DDSrNo, PartyName, Pan, IsPanValid, PanChangedCounter)"
                            " SELECT 1, '1', 'E' || x, 90000 + x, (SELECT Name FROM TranPartyBuckets WHERE rowid = %1), p, 1, 0"
                            " FROM (SELECT 1 AS x, NULL AS p UNION ALL SELECT 2, 'AAAAA0000A')")
                 .arg(middle),
             false},
            // A Null PAN sorts before every key of its name: the middle bucket holds it.
            {QStringLiteral("a party of the next bucket's first name with a Null PAN"),
             QStringLiteral("INSERT INTO Tran (Glcd, Period, DocNo, DDSrNo, PartyName, Pan, IsPanValid, PanChangedCounter)"
                            " SELECT 1, '1', 'F1', 90001, Name, NULL, 1, 0 FROM TranPartyBuckets WHERE rowid ="
                            " (SELECT rowid FROM TranPartyBuckets ORDER BY Name, Pan LIMIT 1 OFFSET 26)"),
             true},
            {QStringLiteral("the record missing"), QStringLiteral("DROP TABLE TranPartyBuckets"), true},
            // A bucket counted 0 holds parties another program wrote since.
            {QStringLiteral("the only bucket counted 0"),
             QStringLiteral("DELETE FROM TranPartyBuckets WHERE Name IS NOT NULL; UPDATE TranPartyBuckets SET Parties = 0"), true},
            {QStringLiteral("the only bucket counted 0, three parties written since"),
             QStringLiteral("DELETE FROM Tran WHERE rowid > 3; DELETE FROM TranPartyBuckets WHERE Name IS NOT NULL;"
                            "UPDATE TranPartyBuckets SET Parties = 0"),
             true},
            {QStringLiteral("the last bucket's count lowered by one"),
             QStringLiteral("UPDATE TranPartyBuckets SET Parties = Parties - 1 WHERE rowid = %1").arg(last), true},
            {QStringLiteral("the last bucket's count raised by one"),
             QStringLiteral("UPDATE TranPartyBuckets SET Parties = Parties + 1 WHERE rowid = %1").arg(last), true},
            {QStringLiteral("the last bucket counted 0"), QStringLiteral("UPDATE TranPartyBuckets SET Parties = 0 WHERE rowid = %1").arg(last), true},
            {QStringLiteral("the middle bucket counted 0"), QStringLiteral("UPDATE TranPartyBuckets SET Parties = 0 WHERE rowid = %1").arg(middle), true},
            {QStringLiteral("two buckets counted 0 before the middle"),
             QStringLiteral("UPDATE TranPartyBuckets SET Parties = 0 WHERE rowid IN %1").arg(beforeMiddle), false},
            {QStringLiteral("the record emptied"), QStringLiteral("DELETE FROM TranPartyBuckets"), true},
            {QStringLiteral("the record reshaped"), QStringLiteral("ALTER TABLE TranPartyBuckets RENAME COLUMN Parties TO Counted"), true},
            {QStringLiteral("the record's index dropped"), QStringLiteral("DROP INDEX idxTranPartyBuckets"), true},
            {QStringLiteral("parties of Null names and PANs written since"),
             QStringLiteral("INSERT INTO Tran (Glcd, Period, DocNo, DDSrNo, PartyName, Pan) VALUES"
                            " (1, '1', 'N1', 90001, NULL, 'AAACB0001C'), (1, '1', 'N2', 90002, NULL, NULL),"
                            " (1, '1', 'N3', 90003, NULL, NULL), (1, '1', 'N4', 90004, '', NULL), (1, '1', 'N5', 90005, '', ''),"
                            " (1, '1', 'N6', 90006, %1, NULL), (1, '1', 'N7', 90007, 'ZZ LAST', NULL),"
                            " (1, '1', 'N8', 90008, 'ZZ LAST', 'AAACB0002C'), (1, '1', 'N9', 90009, NULL, 'ZZZZZ9999Z')")
                 .arg(party.arg(QStringLiteral("PartyName"))),
             false},
            {QStringLiteral("the record missing, parties of Null names and PANs and a name of bytes among them"),
             QStringLiteral("DROP TABLE TranPartyBuckets;"
                            "INSERT INTO Tran (Glcd, Period, DocNo, DDSrNo, PartyName, Pan) VALUES"
                            " (1, '1', 'N1', 90001, NULL, 'AAACB0001C'), (1, '1', 'N2', 90002, NULL, NULL),"
                            " (1, '1', 'N3', 90003, NULL, NULL), (1, '1', 'N4', 90004, '', NULL), (1, '1', 'N5', 90005, '', ''),"
                            " (1, '1', 'N6', 90006, %1, NULL), (1, '1', 'N7', 90007, 'ZZ LAST', NULL),"
                            " (1, '1', 'N8', 90008, x'5A5A204C415354', 'AAACB0002C'), (1, '1', 'N9', 90009, 'ZZ LAST', 'AAACB0002C')")
                 .arg(party.arg(QStringLiteral("PartyName"))),
             false},
        };
        const char* const from[] = {"start", "middle", "end"};
        for (const Damage& damage : damages)
            for (int f = 0; f < 3; ++f)
                QTest::newRow(qPrintable(QStringLiteral("%1, read from the %2").arg(damage.name, QLatin1String(from[f]))))
                    << damage.sql << f << (damage.inTheMiddle && f < 2);
    }
    void partyListWholeWhateverTheRecordSays()
    {
        QFETCH(QString, damage);
        QFETCH(int, from);
        QFETCH(bool, placed);
        PanStatement st(QStringLiteral("26Q"), QStringLiteral("2015-2016"), QStringLiteral("Q2"));
        // The middle of the list inside the middle bucket (of 400 parties), away from its ends.
        AddParties(st, 20200);
        RecordPartyBuckets(st.db());
        // As another program leaves it: whatever keeps the record in the engine itself (triggers on
        // Tran, where there are any) is taken away while it writes, and put back after.
        const QStringList triggers = st.dump(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger'"));
        for (const QString& name : st.dump(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'")))
            st.db().exec(QStringLiteral("DROP TRIGGER \"%1\"").arg(name));
        OtherProgram(st.db()).exec(damage);
        if (st.db().tableExists(QStringLiteral("TranPartyBuckets")))
            for (const QString& sql : triggers)
                st.db().exec(sql);
        st.db().invalidateSchema();
        // As the list shows them: a Null name or PAN empty.
        const QStringList expected = st.dump(QStringLiteral("SELECT COALESCE(PartyName, ''), COALESCE(Pan, '') FROM Tran"
                                                            " GROUP BY PartyName, Pan ORDER BY PartyName, Pan"));

        frmPan w(st.session, PanMode::DeducteePan);
        w.show();
        Settle();
        QAbstractItemView* list = List(w);
        QAbstractItemModel* model = PartyModel(w);
        auto shown = [&](int row) {
            return model->index(row, 0).data().toString() + QLatin1Char('|') + model->index(row, 1).data().toString();
        };
        QScrollBar* bar = list->verticalScrollBar();
        bar->setValue(from == 0 ? 0 : from == 1 ? bar->maximum() / 2 : bar->maximum());
        list->viewport()->repaint();
        Settle();
        // The screen: consecutive parties of the query.
        const int top = list->indexAt(QPoint(1, 1)).row();
        const int rows = list->viewport()->height() / list->visualRect(model->index(top, 0)).height();
        QVERIFY2(top >= 0 && rows > 5, qPrintable(QStringLiteral("%1 %2").arg(top).arg(rows)));
        const qsizetype first = placed ? top : expected.indexOf(shown(top));
        QVERIFY2(first >= 0, qPrintable(shown(top)));
        QCOMPARE(shown(top), expected.value(first));
        for (int k = 1; k < rows && top + k < model->rowCount(); ++k)
            QCOMPARE(shown(top + k), expected.value(first + k));
        // Every row read, from there on round to it; then the list as it stands.
        while (model->canFetchMore({}))
            model->fetchMore({});
        for (int k = 0; k < model->rowCount(); ++k)
            shown((top + k) % model->rowCount());
        Settle();
        QStringList listed;
        for (int row = 0; row < model->rowCount(); ++row)
            listed << shown(row);
        QCOMPARE(listed.size(), expected.size());
        QCOMPARE(listed, expected);
        QCOMPARE(st.fakes.messages.texts(), QStringList());
    }

    // Opened on a disk whose reads fail (from the first, or after the first pages), the window
    // says so once however often its list is painted, lists what it read, and can be left; opened
    // again on the sound disk, it lists every party.
    void openedOnADiskWhoseReadsFail_data()
    {
        QTest::addColumn<qint64>("room");
        QTest::newRow("every read") << qint64(0);
        QTest::newRow("after 40 KB") << qint64(40 << 10);
    }
    void openedOnADiskWhoseReadsFail()
    {
        QFETCH(qint64, room);
        PanStatement st(QStringLiteral("26Q"), QStringLiteral("2015-2016"), QStringLiteral("Q2"));
        AddParties(st, 20000);
        KeepPartyBuckets(st.db());
        const std::unique_ptr<RefusingDisk> disk = st.reopenOnRefusingDisk(RefusingDisk::Fault::ReadFails);
        disk->setRoom(room);
        {
            frmPan w(st.session, PanMode::DeducteePan);
            w.show();
            for (int paint = 0; paint < 5; ++paint) {
                List(w)->viewport()->repaint();
                Settle();
            }
            QVERIFY(disk->refusals() > 0);
            QCOMPARE(st.fakes.messages.texts().size(), 1);
            QVERIFY2(st.fakes.messages.texts().first().startsWith(
                         QStringLiteral("Not every party could be listed: the working database could not be read")),
                     qPrintable(st.fakes.messages.texts().first()));
            // What could not be read is shown empty, never as another party.
            for (int row = PartyModel(w)->rowCount() - 1; row >= 0; --row) {
                const QString shown = PartyModel(w)->index(row, 0).data().toString();
                QVERIFY2(shown.isEmpty() || shown == PartyName(row + 1), qPrintable(shown));
            }
            QVERIFY(PartyModel(w)->index(19999, 0).data().toString().isEmpty());
            Press(&w, "cmdExit");
            QVERIFY(!w.isVisible());
        }
        disk->setRoom(qint64(1) << 40);
        frmPan again(st.session, PanMode::DeducteePan);
        again.show();
        Settle();
        QCOMPARE(PartyModel(again)->rowCount(), 20000);
        QCOMPARE(st.fakes.messages.texts().size(), 1);
    }

    // A read of either list failing as it is painted is said once and its rows are drawn empty;
    // once the disk reads again the next paint shows them, without a scroll or a click.
    void listsShowTheirRowsAgainAtTheNextPaint_data()
    {
        QTest::addColumn<QString>("view");
        QTest::newRow("the party list") << "lstDeductee";
        QTest::newRow("the party's rows") << "flxDetails";
    }
    void listsShowTheirRowsAgainAtTheNextPaint()
    {
        QFETCH(QString, view);
        PanStatement st(QStringLiteral("26Q"), QStringLiteral("2015-2016"), QStringLiteral("Q2"));
        AddParties(st, 3000);
        OtherProgram(st.db()).exec(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 3000)"
                                    " INSERT INTO Tran (Glcd, Period, DocNo, DDSrNo, PartyName, Pan, IsPanValid, PanChangedCounter)"
                                    " SELECT 1, '1', CAST(10000 + x AS TEXT), 10000 + x, 'A PARTY OF MANY ROWS', 'AAACB9999C', 1, 0 FROM c"));
        KeepPartyBuckets(st.db());
        const std::unique_ptr<RefusingDisk> disk = st.reopenOnRefusingDisk(RefusingDisk::Fault::ReadFails);
        frmPan w(st.session, PanMode::DeducteePan);
        w.show();
        Settle();
        ClickParty(w, 0);
        Settle();
        QCOMPARE(GridModel(w)->rowCount(), 3000);
        auto* list = child<QAbstractItemView>(&w, qPrintable(view));
        QAbstractItemModel* model = list->model();
        const int last = model->rowCount() - 1;
        disk->setRoom(0);
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        for (int paint = 0; paint < 3; ++paint) {
            list->viewport()->repaint();
            Settle();
        }
        QVERIFY(disk->refusals() > 0);
        QCOMPARE(st.fakes.messages.texts().size(), 1);
        QCOMPARE(model->index(last, 0).data().toString(), QString());
        Settle();
        disk->setRoom(qint64(1) << 40);
        list->viewport()->repaint();
        Settle();
        QCOMPARE(model->index(last, 0).data().toString(), view == u"lstDeductee" ? PartyName(3000) : QStringLiteral("13000"));
        QCOMPARE(st.fakes.messages.texts().size(), 1);
    }

    // A read failing as the list is scrolled is said once, and the rows read before stay; the
    // next scroll with the disk sound reads on, and every party is listed, each where it belongs.
    void aReadFailingWhileScrolled()
    {
        PanStatement st(QStringLiteral("26Q"), QStringLiteral("2015-2016"), QStringLiteral("Q2"));
        AddParties(st, 3000);
        KeepPartyBuckets(st.db());
        const std::unique_ptr<RefusingDisk> disk = st.reopenOnRefusingDisk(RefusingDisk::Fault::ReadFails);
        frmPan w(st.session, PanMode::DeducteePan);
        w.show();
        Settle();
        QCOMPARE(PartyModel(w)->rowCount(), 3000);
        QScrollBar* bar = List(w)->verticalScrollBar();
        disk->setRoom(0);
        bar->setValue(bar->maximum());
        for (int paint = 0; paint < 5; ++paint) {
            List(w)->viewport()->repaint();
            Settle();
        }
        QVERIFY(disk->refusals() > 0);
        QCOMPARE(st.fakes.messages.texts().size(), 1);
        QVERIFY(st.fakes.messages.texts().first().startsWith(QStringLiteral("Not every party could be listed:")));
        QCOMPARE(PartyModel(w)->index(0, 0).data().toString(), PartyName(1));
        QCOMPARE(PartyModel(w)->index(2999, 0).data().toString(), QString());
        disk->setRoom(qint64(1) << 40);
        bar->setValue(bar->maximum() / 2);
        List(w)->viewport()->repaint();
        Settle();
        QCOMPARE(PartyModel(w)->rowCount(), 3000);
        for (int row = 2999; row >= 0; --row)
            QCOMPARE(PartyModel(w)->index(row, 0).data().toString(), PartyName(row + 1));
        QCOMPARE(st.fakes.messages.texts().size(), 1);
    }

    void deducteePans()
    {
        PanStatement st(QStringLiteral("26Q"), QStringLiteral("2015-2016"), QStringLiteral("Q2"));
        st.tran(QStringLiteral("1"), QStringLiteral("D'SOUZA & CO"), QStringLiteral("AAACD1234C"));
        st.tran(QStringLiteral("2"), QStringLiteral("D'SOUZA & CO"), QStringLiteral("AAACD1234C"), {{"PanChangedCounter", 2}});
        st.tran(QStringLiteral("3"), QStringLiteral("D'SOUZA & CO"), QStringLiteral("AAACD1234C"), {{"PanChangedCounter", 1}});
        st.tran(QStringLiteral("4"), QStringLiteral("D'SOUZA & CO"), QStringLiteral("AAACD1234C"), {{"IsPanValid", false}});
        st.tran(QStringLiteral("5"), QStringLiteral("KAMAL TRADERS"), QStringLiteral("PANNOTAVBL"), {{"PartyRef", "AAAFK5555K"}});
        st.tran(QStringLiteral("6"), QStringLiteral("KAMAL TRADERS"), QStringLiteral("ABCFK5555K"), {{"UpdMode", "F"}});
        st.tran(QStringLiteral("7"), QStringLiteral("ADDED ROW"), QVariant());

        frmPan w(st.session, PanMode::DeducteePan);
        w.show();
        QCOMPARE(Parties(w), (QStringList{"ADDED ROW/", "D'SOUZA & CO/AAACD1234C", "KAMAL TRADERS/ABCFK5555K",
                                          "KAMAL TRADERS/PANNOTAVBL"}));
        QVERIFY(Marked(w, 3));
        QVERIFY(!Marked(w, 1));

        // A party with a Null PAN shows no rows and leaves the name as it was.
        ClickParty(w, 1);
        QCOMPARE(GridModel(w)->rowCount(), 4);
        ClickParty(w, 0);
        QCOMPARE(GridModel(w)->rowCount(), 0);
        QCOMPARE(text(&w, "lblDeducteeName"), QStringLiteral("D'SOUZA & CO"));

        // The search narrows the list by a bound, escaped pattern; marks are gone after it.
        setText(&w, "txtValue", QStringLiteral("kamal"));
        Press(&w, "cmdSearch");
        QCOMPARE(Parties(w), (QStringList{"KAMAL TRADERS/ABCFK5555K", "KAMAL TRADERS/PANNOTAVBL"}));
        QVERIFY(!Marked(w, 1));
        setText(&w, "txtValue", QStringLiteral("D'SOUZA"));
        Press(&w, "cmdSearch");
        QCOMPARE(Parties(w), QStringList{"D'SOUZA & CO/AAACD1234C"});
        setText(&w, "txtValue", QString());
        Press(&w, "cmdSearch");
        QCOMPARE(PartyModel(w)->rowCount(), 4);

        ClickParty(w, 1);
        QCOMPARE(Column(w, 0), (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(Column(w, 1), (QStringList{"10/06/2015", "10/06/2015", "10/06/2015", "10/06/2015"}));
        QCOMPARE(Column(w, 2), (QStringList{"1000", "2000", "3000", "4000"}));
        QCOMPARE(GridModel(w)->index(0, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 0));
        QCOMPARE(GridModel(w)->index(3, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 192, 255));

        // The row at its limit shows the lock message even while browsing.
        EnterCell(w, 1, 0);
        QCOMPARE(st.fakes.messages.texts().last(), kPanLockMessage);

        Press(&w, "cmdModify");
        EnterCell(w, 0, 4);
        QCOMPARE(w.editedRow(), 0);
        Type(w, QStringLiteral("aaacd9999c"));
        QCOMPARE(Cell(w, 0, 4), QStringLiteral("aaacd9999c"));   // capitals only when saved
        // F3: into every later row that is not locked and has a counter.
        QTest::keyClick(Box(w), Qt::Key_F3);
        QCOMPARE(Column(w, 4), (QStringList{"aaacd9999c", "", "aaacd9999c", "aaacd9999c"}));
        // A nine-character PAN in the last row: refused there, the rows before are in capitals.
        EnterCell(w, 3, 4);
        Type(w, QStringLiteral("AAACD9999"));
        EnterCell(w, 0, 0);
        Press(&w, "cmdModify");
        QCOMPARE(st.fakes.messages.texts().last(), QStringLiteral("Invalid Pan"));
        QCOMPARE(Grid(w)->currentIndex(), GridModel(w)->index(3, 4));
        QCOMPARE(w.editedRow(), 3);   // the refused cell is open again
        QCOMPARE(Column(w, 4), (QStringList{"AAACD9999C", "", "AAACD9999C", "AAACD9999"}));
        QVERIFY(st.dump(QStringLiteral("SELECT 1 FROM Tran WHERE PartyRef IS NOT NULL AND DocNo <> '5'")).isEmpty());
        Type(w, QString());
        Press(&w, "cmdModify");
        QCOMPARE(st.fakes.messages.texts().last(), QStringLiteral("Record Successfully Updated"));
        QVERIFY(Marked(w, 1));

        // Form 26A was submitted for the party's second PAN: a new PAN there is refused.
        ClickParty(w, 2);
        Press(&w, "cmdModify");
        EnterCell(w, 0, 4);
        Type(w, QStringLiteral("ABCFK5555L"));
        Press(&w, "cmdModify");
        QCOMPARE(st.fakes.messages.shown.last().text,
                 QStringLiteral("Update in 'PAN of Employee' is not allowed as 26A has been submitted for this PAN"));
        QCOMPARE(st.fakes.messages.shown.last().title, QStringLiteral("Mendora"));
        // Cancel keeps the typed value on the screen, unsaved; Esc while browsing closes.
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.editing());
        QCOMPARE(Cell(w, 0, 4), QStringLiteral("ABCFK5555L"));
        QVERIFY(w.isVisible());
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());

        QCOMPARE(Tables(st), (QStringList{"Tran|1|AAACD1234C|AAACD9999C|<null>", "Tran|2|AAACD1234C|<null>|<null>",
                                          "Tran|3|AAACD1234C|AAACD9999C|<null>", "Tran|4|AAACD1234C|<null>|<null>",
                                          "Tran|5|PANNOTAVBL|AAAFK5555K|<null>", "Tran|6|ABCFK5555K|<null>|<null>",
                                          "Tran|7|<null>|<null>|<null>"}));
    }

    // Modify puts the focus in the new PAN (reasons: the reason) of the current row: what is typed
    // next goes there.
    void modifyTypesIntoTheCurrentRow_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("current");   // the row clicked before Modify, -1 for none
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cell");
        QTest::newRow("deductee PAN, second row") << int(PanMode::DeducteePan) << QStringLiteral("26Q") << 1
                                                  << QStringLiteral("aaacd9999c") << QStringLiteral("aaacd9999c");
        QTest::newRow("deductee PAN, no row clicked") << int(PanMode::DeducteePan) << QStringLiteral("26Q") << -1
                                                      << QStringLiteral("AAACD9999C") << QStringLiteral("AAACD9999C");
        QTest::newRow("employee PAN") << int(PanMode::EmployeePan) << QStringLiteral("24Q") << 0
                                      << QStringLiteral("abcpe9999f") << QStringLiteral("abcpe9999f");
        QTest::newRow("reason, second row") << int(PanMode::Reasons) << QStringLiteral("26Q") << 1
                                            << QStringLiteral("b") << QStringLiteral("B");
    }
    void modifyTypesIntoTheCurrentRow()
    {
        QFETCH(int, mode);
        QFETCH(QString, form);
        QFETCH(int, current);
        QFETCH(QString, typed);
        QFETCH(QString, cell);
        PanStatement st(form, QStringLiteral("2015-2016"), QStringLiteral("Q4"));
        if (PanMode(mode) == PanMode::EmployeePan) {
            st.salary(1, QStringLiteral("ASHA RANI"), QStringLiteral("ABCPA0001A"));
        } else {
            st.tran(QStringLiteral("1"), QStringLiteral("KAMAL TRADERS"), QStringLiteral("AAACD1234C"));
            st.tran(QStringLiteral("2"), QStringLiteral("KAMAL TRADERS"), QStringLiteral("AAACD1234C"));
        }
        frmPan w(st.session, PanMode(mode));
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        ClickParty(w, 0);
        if (current >= 0)
            QTest::mouseClick(Grid(w)->viewport(), Qt::LeftButton, {},
                              Grid(w)->visualRect(GridModel(w)->index(current, 0)).center());
        Press(&w, "cmdModify");
        QVERIFY(w.editing());
        const int row = std::max(current, 0);
        QCOMPARE(Grid(w)->currentIndex(), GridModel(w)->index(row, 4));
        QCOMPARE(QApplication::focusWidget(), Box(w));
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QCOMPARE(Cell(w, row, 4), cell);
        for (int r = 0; r < GridModel(w)->rowCount(); ++r)
            if (r != row)
                QCOMPARE(Cell(w, r, 4), QString());
    }

    // Up, Down, Return and Tab typed into the open box: the current cell moves once, to the cell
    // the key names, the box opens there with the focus, and what is typed next lands in that cell
    // and in no other.
    void boxKeysMoveToTheCellOnTheScreen_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QPoint>("from");   // (column, row)
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("open");     // the box stands on the cell `to`
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        const int none = Qt::NoModifier;
        const int shift = Qt::ShiftModifier;
        const int pan = int(PanMode::DeducteePan);
        const QString box = QStringLiteral("txtPAN");
        const QString typedPan = QStringLiteral("aaacd9999c");
        QTest::newRow("deductee, Down") << pan << int(Qt::Key_Down) << none << QPoint(4, 0) << QPoint(4, 1) << box << true
                                        << typedPan << typedPan;
        QTest::newRow("deductee, Up") << pan << int(Qt::Key_Up) << none << QPoint(4, 1) << QPoint(4, 0) << box << true
                                      << typedPan << typedPan;
        QTest::newRow("deductee, Return") << pan << int(Qt::Key_Return) << none << QPoint(4, 0) << QPoint(4, 1) << box << true
                                          << typedPan << typedPan;
        QTest::newRow("deductee, keypad Enter") << pan << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << QPoint(4, 1)
                                                << QPoint(4, 2) << QStringLiteral("flxDetails") << false << typedPan << QString();
        QTest::newRow("deductee, Down onto a locked row") << pan << int(Qt::Key_Down) << none << QPoint(4, 1)
                                                          << QPoint(4, 2) << QStringLiteral("flxDetails") << false << typedPan
                                                          << QString();
        QTest::newRow("deductee, Tab over a locked row") << pan << int(Qt::Key_Tab) << none << QPoint(4, 1)
                                                         << QPoint(4, 3) << box << true << typedPan << typedPan;
        QTest::newRow("deductee, Shift+Tab over a locked row") << pan << int(Qt::Key_Backtab) << shift << QPoint(4, 3)
                                                               << QPoint(4, 1) << box << true << typedPan << typedPan;
        QTest::newRow("deductee, Tab from the last row") << pan << int(Qt::Key_Tab) << none << QPoint(4, 3)
                                                         << QPoint(4, 3) << QStringLiteral("cmdHelp") << true << typedPan
                                                         << QString();
        QTest::newRow("deductee, Shift+Tab from the first row") << pan << int(Qt::Key_Tab) << shift << QPoint(4, 0)
                                                                << QPoint(4, 0) << QStringLiteral("cmdSearch") << true
                                                                << typedPan << QString();

        const int employee = int(PanMode::EmployeePan);
        const QString typedEmployee = QStringLiteral("abcpe9999f");
        for (const auto& [name, key] : {std::pair{"Down", Qt::Key_Down}, {"Up", Qt::Key_Up}, {"Return", Qt::Key_Return}})
            QTest::addRow("employee, %s on the one row", name) << employee << int(key) << none << QPoint(4, 0)
                                                               << QPoint(4, 0) << box << true << typedEmployee << typedEmployee;
        QTest::newRow("employee, Tab") << employee << int(Qt::Key_Tab) << none << QPoint(4, 0) << QPoint(4, 0)
                                       << QStringLiteral("cmdHelp") << true << typedEmployee << QString();

        const int reasons = int(PanMode::Reasons);
        const QString t = QStringLiteral("t");
        const QString T = QStringLiteral("T");
        QTest::newRow("reasons, Down") << reasons << int(Qt::Key_Down) << none << QPoint(4, 0) << QPoint(4, 1) << box << true
                                       << t << T;
        QTest::newRow("reasons, Up") << reasons << int(Qt::Key_Up) << none << QPoint(4, 1) << QPoint(4, 0) << box << true << t
                                     << T;
        QTest::newRow("reasons, Return") << reasons << int(Qt::Key_Return) << none << QPoint(4, 0) << QPoint(4, 1)
                                         << box << true << t << T;
        QTest::newRow("reasons, Down in the certificates") << reasons << int(Qt::Key_Down) << none << QPoint(5, 0)
                                                           << QPoint(5, 1) << box << true << QStringLiteral("ao/1")
                                                           << QStringLiteral("AO/1");
        QTest::newRow("reasons, Tab to the certificate") << reasons << int(Qt::Key_Tab) << none << QPoint(4, 0)
                                                         << QPoint(5, 0) << box << true << QStringLiteral("ao/1")
                                                         << QStringLiteral("AO/1");
        QTest::newRow("reasons, Tab to the next row") << reasons << int(Qt::Key_Tab) << none << QPoint(5, 0)
                                                      << QPoint(4, 1) << box << true << t << T;
        QTest::newRow("reasons, Tab over a filed C row") << reasons << int(Qt::Key_Tab) << none << QPoint(5, 1)
                                                         << QPoint(4, 3) << box << true << t << T;
        QTest::newRow("reasons, Shift+Tab") << reasons << int(Qt::Key_Backtab) << shift << QPoint(4, 1)
                                            << QPoint(5, 0) << box << true << QStringLiteral("ao/1") << QStringLiteral("AO/1");
    }
    void boxKeysMoveToTheCellOnTheScreen()
    {
        QFETCH(int, mode);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QString, focus);
        QFETCH(bool, open);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        const std::unique_ptr<PanStatement> st = KeysStatement(PanMode(mode));
        frmPan w(st->session, PanMode(mode));
        OpenBox(w, from.y(), from.x());
        if (QTest::currentTestFailed())
            return;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(Grid(w)->currentIndex(), GridModel(w)->index(to.y(), to.x()));
        QCOMPARE(Focused(), focus);
        QCOMPARE(w.editedRow(), open ? to.y() : -1);
        QCOMPARE(w.editedColumn(), open ? to.x() : -1);
        QVERIFY(Box(w)->isVisible() == open);
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QCOMPARE(Grid(w)->currentIndex(), GridModel(w)->index(to.y(), to.x()));
        for (int r = 0; r < GridModel(w)->rowCount(); ++r)
            for (int c = kColCorrected; c < GridModel(w)->columnCount(); ++c)
                QCOMPARE(Cell(w, r, c), QPoint(c, r) == to ? shown : QString());
    }

    // A reason refused on leaving stays refused whichever key leaves: the box keeps the focus on
    // its cell, emptied, and what is typed next goes there.
    void boxKeysFinishTheEditFirst_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Down") << int(Qt::Key_Down) << int(Qt::NoModifier);
        QTest::newRow("Up") << int(Qt::Key_Up) << int(Qt::NoModifier);
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier);
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier);
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << int(Qt::NoModifier);
    }
    void boxKeysFinishTheEditFirst()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        const std::unique_ptr<PanStatement> st = KeysStatement(PanMode::Reasons);
        frmPan w(st->session, PanMode::Reasons);
        TypeRefusedReason(w);
        if (QTest::currentTestFailed())
            return;
        QTest::keyClick(Box(w), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(st->fakes.messages.texts(), QStringList{QStringLiteral("Not a valid reason")});
        QCOMPARE(Grid(w)->currentIndex(), GridModel(w)->index(1, kColCorrected));
        QCOMPARE(w.editedRow(), 1);
        QCOMPARE(QApplication::focusWidget(), Box(w));
        QCOMPARE(Cell(w, 1, kColCorrected), QString());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("y"));
        QCOMPARE(Column(w, kColCorrected), (QStringList{"", "Y", "", ""}));
        QCOMPARE(Column(w, kColCertificate), (QStringList{"", "", "", ""}));
    }

    // Save with the focus in the box ends as a click on Save ends: a row refused by the first pass
    // is the current cell, its box open with the focus, so that the correction typed next goes
    // there; the new PANs tested are shown in capitals, a stored one in lower case too.
    void saveFromTheBoxEndsAsAClick_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("fromTheBox");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("corrections");   // column 4 after the refusal
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("retyped");           // the refused row's cell after typing
        const QStringList pans{"AAACD9999C", "AAACD5555C", "AAACD999"};
        for (const bool box : {false, true}) {
            const char* how = box ? "Alt+S in the box" : "a click on Save";
            QTest::addRow("deductee PAN, %s", how) << int(PanMode::DeducteePan) << box << QStringLiteral("Invalid Pan")
                                                   << pans << QStringLiteral("aaacd8888c")
                                                   << QStringLiteral("aaacd8888c");
            QTest::addRow("reasons, %s", how) << int(PanMode::Reasons) << box
                                              << QStringLiteral("Flag 'S' is not applicable for 3000")
                                              << QStringList{"B", "", "S"} << QStringLiteral("t")
                                              << QStringLiteral("T");
        }
    }
    void saveFromTheBoxEndsAsAClick()
    {
        QFETCH(int, mode);
        QFETCH(bool, fromTheBox);
        QFETCH(QString, message);
        QFETCH(QStringList, corrections);
        QFETCH(QString, typed);
        QFETCH(QString, retyped);
        const bool reasons = PanMode(mode) == PanMode::Reasons;
        PanStatement st(QStringLiteral("26Q"), QStringLiteral("2013-2014"));
        for (int r = 1; r <= 3; ++r) {
            ColumnValues more;
            if (r == 2 && !reasons)
                more = {{"PartyRef", "aaacd5555c"}};   // stored in lower case
            st.tran(QString::number(r), QStringLiteral("KAMAL TRADERS"), QStringLiteral("AAACD1234C"), more);
        }
        frmPan w(st.session, PanMode(mode));
        OpenBox(w, 2, kColCorrected);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(Cell(w, 1, kColCorrected), reasons ? QString() : QStringLiteral("aaacd5555c"));
        // The row refused is typed first, then the box is left open on the first row.
        QTest::keyClicks(Box(w), reasons ? QStringLiteral("s") : QStringLiteral("aaacd999"));
        ClickCell(w, 0, kColCorrected);
        QTest::keyClicks(Box(w), reasons ? QStringLiteral("b") : QStringLiteral("aaacd9999c"));
        if (fromTheBox) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
            QTRY_COMPARE(st.fakes.messages.texts(), QStringList{message});
        } else {
            Press(&w, "cmdModify");
            QCOMPARE(st.fakes.messages.texts(), QStringList{message});
        }
        QVERIFY(w.editing());
        QCOMPARE(Column(w, kColCorrected), corrections);
        QCOMPARE(Grid(w)->currentIndex(), GridModel(w)->index(2, kColCorrected));
        QCOMPARE(w.editedRow(), 2);
        QCOMPARE(QApplication::focusWidget(), Box(w));
        QTest::keyClicks(QApplication::focusWidget(), typed);
        corrections[2] = retyped;
        QCOMPARE(Column(w, kColCorrected), corrections);
        QVERIFY(st.dump(QStringLiteral("SELECT 1 FROM RTran")).isEmpty());
        QCOMPARE(st.dump(QStringLiteral("SELECT PartyRef FROM Tran WHERE PartyRef IS NOT NULL")),
                 reasons ? QStringList() : QStringList{"aaacd5555c"});
    }

    // A save refused on the row whose box is open: the box shows the new PAN in capitals as its
    // cell does, and keeps the focus.
    void refusedSaveShowsTheOpenBoxInCapitals_data()
    {
        QTest::addColumn<bool>("fromTheBox");
        QTest::newRow("a click on Save") << false;
        QTest::newRow("Alt+S in the box") << true;
    }
    void refusedSaveShowsTheOpenBoxInCapitals()
    {
        QFETCH(bool, fromTheBox);
        const std::unique_ptr<PanStatement> st = KeysStatement(PanMode::EmployeePan);
        frmPan w(st->session, PanMode::EmployeePan);
        OpenBox(w, 0, kColCorrected);
        if (QTest::currentTestFailed())
            return;
        QTest::keyClicks(Box(w), QStringLiteral("abcca0003b"));   // a company's PAN: refused for an employee
        if (fromTheBox)
            QTest::keyClick(Box(w), Qt::Key_S, Qt::AltModifier);
        else
            Press(&w, "cmdModify");
        QTRY_COMPARE(st->fakes.messages.texts(), QStringList{QStringLiteral("Invalid Pan")});
        QCOMPARE(Cell(w, 0, kColCorrected), QStringLiteral("ABCCA0003B"));
        QCOMPARE(Box(w)->text(), QStringLiteral("ABCCA0003B"));
        QCOMPARE(QApplication::focusWidget(), Box(w));
        QTest::keyClick(Box(w), Qt::Key_Backspace);
        QTest::keyClicks(Box(w), QStringLiteral("c"));
        QCOMPARE(Cell(w, 0, kColCorrected), QStringLiteral("ABCCA0003c"));
    }

    // The save's first pass puts every new PAN in capitals before any row is refused by Form 26A.
    void newPansInCapitalsBeforeForm26A_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("form");
        QTest::newRow("deductee PAN") << int(PanMode::DeducteePan) << QStringLiteral("26Q");
        QTest::newRow("employee PAN") << int(PanMode::EmployeePan) << QStringLiteral("24Q");
    }
    void newPansInCapitalsBeforeForm26A()
    {
        QFETCH(int, mode);
        QFETCH(QString, form);
        PanStatement st(form, QStringLiteral("2015-2016"), QStringLiteral("Q4"));
        // Form 26A was submitted for the last row's PAN.
        const int rows = PanMode(mode) == PanMode::EmployeePan ? 1 : 2;
        if (rows == 1) {
            st.tran(QStringLiteral("1"), QStringLiteral("ASHA RANI"), QStringLiteral("ABCPA0001A"), {{"UpdMode", "F"}});
            st.salary(1, QStringLiteral("ASHA RANI"), QStringLiteral("ABCPA0001A"));
        } else {
            st.tran(QStringLiteral("1"), QStringLiteral("KAMAL TRADERS"), QStringLiteral("AAACD1234C"));
            st.tran(QStringLiteral("2"), QStringLiteral("KAMAL TRADERS"), QStringLiteral("AAACD1234C"), {{"UpdMode", "F"}});
        }
        frmPan w(st.session, PanMode(mode));
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        ClickParty(w, 0);
        Press(&w, "cmdModify");
        QStringList typed, capitals;
        for (int r = 0; r < rows; ++r) {
            QTest::mouseClick(Grid(w)->viewport(), Qt::LeftButton, {}, Grid(w)->visualRect(GridModel(w)->index(r, 4)).center());
            typed << QStringLiteral("abcpa000%1b").arg(r + 1);
            capitals << typed.last().toUpper();
            Box(w)->selectAll();
            QTest::keyClicks(Box(w), typed.last());
        }
        QCOMPARE(Column(w, 4), typed);
        Press(&w, "cmdModify");
        QCOMPARE(st.fakes.messages.texts().last(),
                 QStringLiteral("Update in 'PAN of Employee' is not allowed as 26A has been submitted for this PAN"));
        QVERIFY(w.editing());
        QCOMPARE(Column(w, 4), capitals);
        QCOMPARE(Box(w)->text(), capitals.last());   // still open on the last row
        QVERIFY(st.dump(QStringLiteral("SELECT 1 FROM Tran WHERE PartyRef IS NOT NULL")).isEmpty());
    }

    // Form 27EQ of 2013-14: reasons and certificate numbers into RTran.
    // Enter in the search box searches, in every mode, and closes nothing.
    void enterInTheSearchBoxSearches_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("reasons") << int(PanMode::Reasons);
        QTest::newRow("deductee PANs") << int(PanMode::DeducteePan);
    }
    void enterInTheSearchBoxSearches()
    {
        QFETCH(int, mode);
        PanStatement st(QStringLiteral("27EQ"), QStringLiteral("2013-2014"), QStringLiteral("Q3"));
        st.tran(QStringLiteral("1"), QStringLiteral("SCRAP BUYERS"), QStringLiteral("AABCS1234D"));
        st.tran(QStringLiteral("2"), QStringLiteral("NO PAN BUYER"), QStringLiteral("PANNOTAVBL"));
        frmPan w(st.session, PanMode(mode));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(PartyModel(w)->rowCount(), 2);
        QLineEdit* search = box(&w, "txtValue");
        search->setFocus();
        QTest::keyClicks(search, QStringLiteral("scrap"));
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(Parties(w), QStringList{"SCRAP BUYERS/AABCS1234D"});
        QVERIFY(w.isVisible());
        QCOMPARE(st.fakes.messages.texts(), QStringList());
        search->clear();
        QTest::keyClick(search, Qt::Key_Enter);
        QCOMPARE(PartyModel(w)->rowCount(), 2);
    }

    void reasons()
    {
        PanStatement st(QStringLiteral("27EQ"), QStringLiteral("2013-2014"), QStringLiteral("Q3"));
        st.tran(QStringLiteral("1"), QStringLiteral("SCRAP BUYERS"), QStringLiteral("AABCS1234D"), {{"Section", "6CE"}});
        st.tran(QStringLiteral("2"), QStringLiteral("SCRAP BUYERS"), QStringLiteral("AABCS1234D"), {{"SplSection", "C"}});
        st.tran(QStringLiteral("3"), QStringLiteral("SCRAP BUYERS"), QStringLiteral("AABCS1234D"));
        st.rtran(QStringLiteral("3"), QStringLiteral("U"), {{"SplSection", "C"}, {"RSection", "6CF"}});
        st.tran(QStringLiteral("4"), QStringLiteral("SCRAP BUYERS"), QStringLiteral("AABCS1234D"));
        st.rtran(QStringLiteral("4"), QStringLiteral("D"));
        st.tran(QStringLiteral("5"), QStringLiteral("SCRAP BUYERS"), QStringLiteral("AABCS1234D"));
        st.tran(QStringLiteral("6"), QStringLiteral("NO PAN BUYER"), QStringLiteral("PANNOTAVBL"));

        // "Reasons For Deduction": both flags set still open the reasons.
        st.session.g_PanSalaryMode = true;
        RouteEditorButton(HubEditorButton::SalaryDetails, st.session, {}, QStringLiteral("27EQ"), QStringLiteral("2013-2014"));
        frmPan w(st.session, PanModeFromFlags(st.session.g_ReasonsMode, st.session.g_PanSalaryMode));
        w.show();
        QCOMPARE(w.mode(), PanMode::Reasons);
        QCOMPARE(w.windowTitle(), QStringLiteral("Update reason for deduction"));
        QVERIFY(!shown(&w, "Label1"));
        QVERIFY(!shown(&w, "Label10"));
        QCOMPARE(text(&w, "Label3"), QStringLiteral("Deductee Grid"));
        QCOMPARE(child<QStackedWidget>(&w, "fraNotes")->currentWidget()->objectName(), QStringLiteral("Frame2"));
        QCOMPARE(GridModel(w)->columnCount(), 6);
        QCOMPARE(GridModel(w)->headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("AO CertificateNo"));

        ClickParty(w, 1);
        QCOMPARE(Column(w, 3), (QStringList{"", "C", "", "", ""}));
        QCOMPARE(Column(w, 4), (QStringList{"", "", "C", "", ""}));
        Press(&w, "cmdModify");

        // 27EQ takes no "S": refused at once, box and cell emptied.
        EnterCell(w, 0, 4);
        QCOMPARE(Box(w)->maxLength(), 10);
        Type(w, QStringLiteral("S"));
        QCOMPARE(st.fakes.messages.texts().last(), QStringLiteral("Not a valid reason"));
        QCOMPARE(Box(w)->text(), QString());
        QCOMPARE(Cell(w, 0, 4), QString());
        // "NONE" letter by letter; leaving after "NO" is refused and empties the cell.
        Type(w, QStringLiteral("NO"));
        QCOMPARE(Cell(w, 0, 4), QStringLiteral("NO"));
        const qsizetype before = st.fakes.messages.shown.size();
        QTest::mouseClick(Grid(w)->viewport(), Qt::LeftButton, {}, Grid(w)->visualRect(GridModel(w)->index(4, 4)).center());
        QCOMPARE(st.fakes.messages.shown.size(), before + 1);
        QCOMPARE(Grid(w)->currentIndex(), GridModel(w)->index(0, 4));   // the click did not move on
        QCOMPARE(Cell(w, 0, 4), QString());
        Type(w, QStringLiteral("a"));
        QCOMPARE(Cell(w, 0, 4), QStringLiteral("A"));
        EnterCell(w, 0, 5);
        QCOMPARE(Box(w)->maxLength(), 20);
        Type(w, QStringLiteral("ao/cert/1"));
        QCOMPARE(Cell(w, 0, 5), QStringLiteral("AO/CERT/1"));
        // A stored "C" is shown as it is when its cell is entered, not refused and emptied.
        const qsizetype shownBefore = st.fakes.messages.shown.size();
        EnterCell(w, 2, 4);
        QCOMPARE(Box(w)->text(), QStringLiteral("C"));
        EnterCell(w, 2, 5);
        QCOMPARE(Cell(w, 2, 4), QStringLiteral("C"));
        QCOMPARE(st.fakes.messages.shown.size(), shownBefore);
        // A row whose filed reason is "C" does not open, nor does a deleted row.
        EnterCell(w, 1, 4);
        QCOMPARE(w.editedRow(), -1);
        EnterCell(w, 3, 4);
        QCOMPARE(w.editedRow(), -1);
        // F3 on the reason: every later row except the deleted one, the filed "C" row included.
        EnterCell(w, 0, 4);
        QTest::keyClick(Box(w), Qt::Key_F3);
        QCOMPARE(Column(w, 4), (QStringList{"A", "A", "A", "", "A"}));

        // "A" without certificates in the later rows is refused; then the rows take other reasons.
        Press(&w, "cmdModify");
        QCOMPARE(st.fakes.messages.shown.last().text, QStringLiteral("Certificate No. cannot be blank!"));
        QCOMPARE(st.fakes.messages.shown.last().icon, MsgIcon::Information);
        QVERIFY(w.editing());
        EnterCell(w, 0, 5);
        QTest::keyClick(Box(w), Qt::Key_F3);
        QCOMPARE(Column(w, 5), (QStringList{"AO/CERT/1", "AO/CERT/1", "AO/CERT/1", "", "AO/CERT/1"}));
        EnterCell(w, 4, 4);
        Type(w, QStringLiteral("T"));
        EnterCell(w, 4, 5);
        Type(w, QString());
        EnterCell(w, 2, 4);
        Type(w, QStringLiteral("Y"));
        EnterCell(w, 2, 5);
        Type(w, QString());
        Press(&w, "cmdModify");
        QCOMPARE(st.fakes.messages.texts().last(), QStringLiteral("Record Successfully Updated"));
        QVERIFY(Marked(w, 1));

        // A party without a valid PAN takes "C" only.
        ClickParty(w, 0);
        QCOMPARE(text(&w, "lblDeducteeName"), QStringLiteral("NO PAN BUYER"));
        Press(&w, "cmdModify");
        EnterCell(w, 0, 4);
        Type(w, QStringLiteral("A"));
        QCOMPARE(st.fakes.messages.texts().last(), QStringLiteral("Not a valid reason"));
        Type(w, QStringLiteral("c"));
        QCOMPARE(Cell(w, 0, 4), QStringLiteral("C"));
        EnterCell(w, 0, 5);
        Type(w, QStringLiteral("X"));
        QCOMPARE(st.fakes.messages.texts().last(), QStringLiteral("Not a valid reason"));
        QCOMPARE(Cell(w, 0, 5), QString());
        Press(&w, "cmdModify");
        QCOMPARE(st.fakes.messages.texts().last(), QStringLiteral("Record Successfully Updated"));

        QCOMPARE(Tables(st), (QStringList{"Tran|1|AABCS1234D|<null>|<null>", "Tran|2|AABCS1234D|<null>|C",
                                          "Tran|3|AABCS1234D|<null>|<null>", "Tran|4|AABCS1234D|<null>|<null>",
                                          "Tran|5|AABCS1234D|<null>|<null>", "Tran|6|PANNOTAVBL|<null>|<null>",
                                          "RTran|3|U|<null>|Y|6CF|",
                                          "RTran|4|D|<null>|<null>|<null>|<null>",
                                          "RTran|1|U|N|A|6CE|AO/CERT/1",
                                          "RTran|2|U|N|A|94C|AO/CERT/1",
                                          "RTran|5|U|N|T|94C|",
                                          "RTran|6|U|N|C|94C|"}));
    }

    // 26Q of 2015-16 and 27EQ: what typing does to a stored or typed reason.
    void typingRules()
    {
        PanStatement st(QStringLiteral("26Q"), QStringLiteral("2015-2016"), QStringLiteral("Q1"));
        st.tran(QStringLiteral("1"), QStringLiteral("PARTY"), QStringLiteral("AAACB1234C"));
        st.rtran(QStringLiteral("1"), QStringLiteral("U"), {{"SplSection", "C"}});
        st.tran(QStringLiteral("2"), QStringLiteral("PARTY"), QStringLiteral("AAACB1234C"));
        frmPan w(st.session, PanMode::Reasons);
        w.show();
        QCOMPARE(GridModel(w)->columnCount(), 6);
        ClickParty(w, 0);
        Press(&w, "cmdModify");
        // The stored "C" stays when its cell is entered and left untouched.
        EnterCell(w, 0, 4);
        QCOMPARE(Box(w)->text(), QStringLiteral("C"));
        EnterCell(w, 1, 4);
        QCOMPARE(Cell(w, 0, 4), QStringLiteral("C"));
        // 26Q 2015-16: "R" reaches the cell but is refused on leaving; "Q" is ignored.
        Type(w, QStringLiteral("R"));
        QCOMPARE(Cell(w, 1, 4), QStringLiteral("R"));
        QVERIFY(!w.txtPan_Validate());
        QCOMPARE(st.fakes.messages.texts().last(), QStringLiteral("Not a valid reason"));
        QCOMPARE(Cell(w, 1, 4), QString());
        Type(w, QStringLiteral("A"));
        const qsizetype before = st.fakes.messages.shown.size();
        QTest::keyClicks(Box(w), QStringLiteral("Q"));
        QCOMPARE(Box(w)->text(), QStringLiteral("AQ"));
        QCOMPARE(Cell(w, 1, 4), QStringLiteral("A"));
        QCOMPARE(st.fakes.messages.shown.size(), before);
        QVERIFY(w.txtPan_Validate());
        // F3 copies nothing from a cell holding a partial "NONE".
        Type(w, QStringLiteral("N"));
        QTest::keyClick(Box(w), Qt::Key_F3);
        QCOMPARE(Cell(w, 0, 4), QStringLiteral("C"));
        // Cancel ends the editing without a check: the refused reason stays on the screen, unsaved,
        // for a save to refuse.
        const qsizetype beforeCancel = st.fakes.messages.shown.size();
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.editing());
        QCOMPARE(st.fakes.messages.shown.size(), beforeCancel);
        QCOMPARE(Cell(w, 1, 4), QStringLiteral("N"));
        Press(&w, "cmdModify");
        EnterCell(w, 0, 4);
        EnterCell(w, 1, 4);
        Type(w, QStringLiteral("NO"));
        // Save checks the box first.
        Press(&w, "cmdModify");
        QCOMPARE(st.fakes.messages.texts().last(), QStringLiteral("Not a valid reason"));
        QVERIFY(w.editing());
        Press(&w, "cmdModify");
        QCOMPARE(st.fakes.messages.texts().last(), QStringLiteral("Record Successfully Updated"));
        QCOMPARE(st.rtranRows(), QStringList{"1|1|1|1|U|<null>|C|<null>|<null>"});
    }

    // The press on Save moves the focus out of the box holding a partial "NONE"; Enter closes
    // the refusal while the button is held; the release over Save then runs nothing: one message,
    // no save, the party still in editing.
    void oneRefusalForOneClick()
    {
        const std::unique_ptr<PanStatement> st = KeysStatement(PanMode::Reasons);
        frmPan w(st->session, PanMode::Reasons);
        TypeRefusedReason(w);
        if (QTest::currentTestFailed())
            return;
        QTest::keyClicks(Box(w), QStringLiteral("N"));
        QCOMPARE(Cell(w, 1, kColCorrected), QStringLiteral("NON"));
        const QStringList stored = Tables(*st);

        ClickPressEnter(child<QPushButton>(&w, "cmdModify"), st->fakes.messages);
        QCoreApplication::processEvents();
        QCOMPARE(st->fakes.messages.texts(), QStringList{QStringLiteral("Not a valid reason")});
        QVERIFY(w.editing());
        QCOMPARE(Tables(*st), stored);
        QTRY_COMPARE(QApplication::focusWidget(), Box(w));
    }

    // The reason's leaving check answers only a move of the focus within the window: with a partial
    // "NONE" typed, closing the window, cancelling or switching to another window shows nothing
    // and loses nothing typed; Tab or a click on another cell still refuses it.
    void leavingCheckWithinTheWindowOnly_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("cell");   // the reason's cell afterwards
        const QStringList none;
        const QStringList refused{QStringLiteral("Not a valid reason")};
        QTest::newRow("close box") << QStringLiteral("close box") << none << QStringLiteral("NO");
        QTest::newRow("Esc") << QStringLiteral("Esc") << none << QStringLiteral("NO");
        QTest::newRow("Cancel clicked") << QStringLiteral("Cancel clicked") << none << QStringLiteral("NO");
        QTest::newRow("window switch") << QStringLiteral("window switch") << none << QStringLiteral("NO");
        QTest::newRow("Tab") << QStringLiteral("Tab") << refused << QString();
        QTest::newRow("another cell clicked") << QStringLiteral("another cell clicked") << refused << QString();
    }
    void leavingCheckWithinTheWindowOnly()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, messages);
        QFETCH(QString, cell);
        const std::unique_ptr<PanStatement> st = KeysStatement(PanMode::Reasons);
        frmPan w(st->session, PanMode::Reasons);
        TypeRefusedReason(w);
        if (QTest::currentTestFailed())
            return;

        QWidget other;
        if (how == u"close box") {
            w.close();
            QVERIFY(!w.isVisible());
        } else if (how == u"Esc") {
            QTest::keyClick(Box(w), Qt::Key_Escape);
            QVERIFY(!w.editing());
        } else if (how == u"Cancel clicked") {
            QCOMPARE(child<QPushButton>(&w, "cmdExit")->text(), QStringLiteral("&Cancel"));
            Press(&w, "cmdExit");
            QVERIFY(!w.editing());
        } else if (how == u"window switch") {
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            QCOMPARE(Box(w)->text(), QStringLiteral("NO"));
            QCOMPARE(w.editedRow(), 1);
        } else if (how == u"Tab") {
            QTest::keyClick(Box(w), Qt::Key_Tab);
        } else {
            ClickCell(w, 0, kColCorrected);
        }
        QCoreApplication::processEvents();
        QCOMPARE(st->fakes.messages.texts(), messages);
        QCOMPARE(Cell(w, 1, kColCorrected), cell);
        if (!messages.isEmpty())
            QTRY_COMPARE(QApplication::focusWidget(), Box(w));   // the refusal keeps the focus in the box
        QVERIFY(st->dump(QStringLiteral("SELECT 1 FROM RTran")).isEmpty());
    }

    // Every reason the save stores meets the check of its box, whatever left it unchecked: a
    // refused one shows the leaving check's message, is emptied as leaving empties it, the box
    // opens on it with the focus, and nothing is stored.
    void saveChecksEveryReasonItStores_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("Cancel, Modify, Save") << QStringLiteral("Cancel, Modify, Save");
        QTest::newRow("Esc, Modify, another cell, Alt+S") << QStringLiteral("Esc, Modify, another cell, Alt+S");
        QTest::newRow("Cancel pressed and released off, Save") << QStringLiteral("Cancel released off, Save");
        QTest::newRow("Cancel right-clicked, Save") << QStringLiteral("Cancel right-clicked, Save");
        QTest::newRow("window switch and back, Alt+S") << QStringLiteral("window switch, Alt+S");
    }
    void saveChecksEveryReasonItStores()
    {
        QFETCH(QString, road);
        const std::unique_ptr<PanStatement> st = KeysStatement(PanMode::Reasons);
        frmPan w(st->session, PanMode::Reasons);
        TypeRefusedReason(w);
        if (QTest::currentTestFailed())
            return;
        QPushButton* cancel = child<QPushButton>(&w, "cmdExit");

        QWidget other;
        if (road.startsWith(u"Cancel,")) {
            Press(&w, "cmdExit");
        } else if (road.startsWith(u"Esc")) {
            QTest::keyClick(Box(w), Qt::Key_Escape);
        } else if (road.contains(u"released off")) {
            QTest::mousePress(cancel, Qt::LeftButton);
            QTest::mouseRelease(cancel, Qt::LeftButton, {}, QPoint(-10, -10));
            QVERIFY(w.editing());
        } else if (road.contains(u"right-clicked")) {
            QTest::mouseClick(cancel, Qt::RightButton);
            QVERIFY(w.editing());
        } else {
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w));
        }
        QVERIFY(st->fakes.messages.texts().isEmpty());
        if (road.contains(u"Modify")) {
            QVERIFY(!w.editing());
            Press(&w, "cmdModify");
            QVERIFY(w.editing());
        }
        if (road.contains(u"another cell"))
            ClickCell(w, 0, kColCorrected);
        QCOMPARE(Cell(w, 1, kColCorrected), QStringLiteral("NO"));
        if (road.endsWith(u"Alt+S")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
            QTRY_VERIFY(!st->fakes.messages.texts().isEmpty());   // the access key's click comes a moment later
        } else {
            Press(&w, "cmdModify");
        }

        QCOMPARE(st->fakes.messages.texts(), QStringList{QStringLiteral("Not a valid reason")});
        QVERIFY(w.editing());
        QCOMPARE(Grid(w)->currentIndex(), GridModel(w)->index(1, kColCorrected));
        QCOMPARE(w.editedRow(), 1);
        QCOMPARE(Cell(w, 1, kColCorrected), QString());
        QCOMPARE(Box(w)->text(), QString());
        QTRY_COMPARE(QApplication::focusWidget(), Box(w));
        QVERIFY(st->dump(QStringLiteral("SELECT 1 FROM RTran")).isEmpty());
    }

    // Where the window shows less than its content (here a window made low), a press on a cell cut
    // by the edge of the view opens the cell, and what follows of the gesture (a move with the
    // button held, the release) lands where the press did, however the view then scrolls to show
    // the cell: the key typed next goes into that cell, not into the one the pointer stands over
    // once the view has moved, and the cell then shows whole.
    void gestureOnACellAtTheEdgeOfTheView()
    {
        // One party of twenty rows (reasons of 27EQ, with certificates).
        PanStatement st(QStringLiteral("27EQ"), QStringLiteral("2013-2014"));
        for (int r = 1; r <= 20; ++r)
            st.tran(QString::number(r), QStringLiteral("KAMAL TRADERS"), QStringLiteral("AAACD1234C"));
        frmPan w(st.session, PanMode::Reasons);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        ClickParty(w, 0);
        Press(&w, "cmdModify");
        auto* panes = w.findChild<QScrollArea*>();
        QVERIFY(panes);
        // The second row's certificate cell cut by the foot of the view.
        const QRect cell = Grid(w)->visualRect(GridModel(w)->index(1, kColCertificate));
        const QPoint top = Grid(w)->viewport()->mapTo(panes->widget(), cell.topLeft());
        w.setFixedHeight(w.height() - (panes->viewport()->height() - (top.y() - panes->verticalScrollBar()->value() + 5)));
        QCoreApplication::processEvents();
        panes->verticalScrollBar()->setValue(0);
        QCoreApplication::processEvents();
        const QPoint at(cell.left() + 4, cell.top() + 2);
        QVERIFY2(panes->viewport()->rect().contains(Grid(w)->viewport()->mapTo(panes->viewport(), at)),
                 "the cell is out of view");
        QVERIFY2(!panes->viewport()->rect().contains(Grid(w)->viewport()->mapTo(panes->viewport(), cell.bottomLeft())),
                 "the cell shows whole");
        // The gesture as the window system delivers it.
        QWindow* window = w.windowHandle();
        const QPoint pressAt = Grid(w)->viewport()->mapTo(&w, at);
        QTest::mousePress(window, Qt::LeftButton, {}, pressAt);
        QTest::mouseMove(window, pressAt + QPoint(1, 0));
        QTest::mouseRelease(window, Qt::LeftButton, {}, pressAt + QPoint(1, 0));
        QCoreApplication::processEvents();
        QCOMPARE(w.editedRow(), 1);
        QCOMPARE(w.editedColumn(), int(kColCertificate));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("X"));
        QStringList certificates(20);
        certificates[1] = QStringLiteral("X");
        QCOMPARE(Column(w, kColCertificate), certificates);
        // The open cell shows whole.
        const QRect box(Box(w)->mapTo(panes->viewport(), QPoint(0, 0)), Box(w)->size());
        QVERIFY2(panes->viewport()->rect().contains(box), "the certificate's box is not whole in view");
    }

    // The window is as wide in every mode: the party list takes the room a narrower grid leaves.
    void oneWidthInEveryMode_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("quarter");
        QTest::newRow("no certificate column") << QStringLiteral("26Q") << QStringLiteral("2012-2013") << QStringLiteral("Q1");
        QTest::newRow("certificates in the reasons") << QStringLiteral("27EQ") << QStringLiteral("2013-2014") << QStringLiteral("Q3");
    }
    void oneWidthInEveryMode()
    {
        QFETCH(QString, form);
        QFETCH(QString, year);
        QFETCH(QString, quarter);
        PanStatement st(form, year, quarter);
        st.tran(QStringLiteral("1"), QStringLiteral("PARTY"), QStringLiteral("AAACB1234C"));
        QList<int> widths, grids;
        for (PanMode mode : {PanMode::DeducteePan, PanMode::Reasons}) {
            frmPan w(st.session, mode);
            w.show();
            widths << w.sizeHint().width();
            grids << Grid(w)->width();
        }
        QVERIFY(grids.first() != grids.last());
        QCOMPARE(widths.first(), widths.last());
    }

    void helpAndLayout()
    {
        PanStatement st(QStringLiteral("26Q"), QStringLiteral("2012-2013"), QStringLiteral("Q1"));
        st.tran(QStringLiteral("1"), QStringLiteral("PARTY"), QStringLiteral("AAACB1234C"));
        frmPan w(st.session, PanMode::Reasons);
        w.show();
        QCOMPARE(GridModel(w)->columnCount(), 5);
        Press(&w, "cmdHelp");
        QCOMPARE(st.fakes.desktop.opened, QStringList{st.home.file(QStringLiteral("help/RPan.html"))});
        QVERIFY(QFileInfo::exists(st.fakes.desktop.opened.first()));
        // Every grid column is within the grid, and the window fits a 1280 x 720 screen.
        QTableView* grid = Grid(w);
        int columns = 0;
        for (int c = 0; c < GridModel(w)->columnCount(); ++c)
            columns += grid->columnWidth(c);
        QVERIFY(columns <= grid->viewport()->width());
        QVERIFY(w.frameGeometry().width() <= 1280);
        QVERIFY(w.frameGeometry().height() <= 720);
        // While editing, "&Save" and "&Cancel" share no access key with the other buttons.
        Press(&w, "cmdModify");
        QStringList keys;
        for (auto* b : w.findChildren<QPushButton*>()) {
            const qsizetype at = b->text().indexOf(QLatin1Char('&'));
            if (b->isVisible() && at >= 0)
                keys << b->text().mid(at + 1, 1).toUpper();
        }
        keys.sort();
        QCOMPARE(keys, (QStringList{"C", "E", "H", "S"}));
        for (int c = 0; c < 5; ++c) {
            const QString header = GridModel(w)->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            QVERIFY2(grid->fontMetrics().horizontalAdvance(header) < grid->columnWidth(c), qPrintable(header));
        }
    }
};

QTEST_MAIN(TstPanWindow)
#include "tst_panwindow.moc"
