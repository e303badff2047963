// The window side of a filed-beside-corrected form: rows built from a table, and a view of the
// values written into the controls and read back.
#include "Controls.h"
#include "platform/DateBox.h"
#include "platform/GuiServices.h"
#include "platform/MultiLineBox.h"
#include "session/FieldGrid.h"
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

using namespace mendora;
using namespace mendora::test;

namespace {

QString S(const char* s) { return QString::fromLatin1(s); }

const FieldRow kRows[] = {
    {.caption = "PAN of Deductee", .filedColumn = "Pan", .correctedColumn = "Pan", .filedBox = "txtPan",
     .correctedBox = "txtRPan", .maxLength = 10, .captionName = "lblPan"},
    {.caption = "Name", .filedColumn = "PartyName", .correctedColumn = "PartyName", .filedBox = "txtName",
     .correctedBox = "txtRName", .maxLength = 5, .captionName = "lblName", .filedKind = BoxKind::MultiLine,
     .correctedKind = BoxKind::MultiLine},
    {.caption = "Date", .filedBox = "mskDate", .correctedBox = "mskRDate", .captionName = "lblDate",
     .filedKind = BoxKind::DateText, .correctedKind = BoxKind::Date},
    {.caption = "Amount", .filedBox = "txtAmt", .correctedBox = "txtRAmt", .maxLength = 12, .captionName = "lblAmt",
     .rightAligned = true},
    {.caption = "Code", .filedBox = "cmbCode", .correctedBox = "cmbRCode", .captionName = "lblCode",
     .filedKind = BoxKind::EditableList, .correctedKind = BoxKind::List},
    // Two rows on one line, each under its own heading; the second has no Correction box.
    {.caption = "Turnover", .filedBox = "txtLess", .correctedBox = "txtRLess", .captionName = "lblTurnover",
     .heading = "below", .filedHeadingName = "lblLess", .correctedHeadingName = "lblRLess"},
    {.caption = "Turnover", .filedBox = "txtMore", .captionName = "lblTurnover", .heading = "above",
     .filedHeadingName = "lblMore"},
    {.caption = "Paid", .filedBox = "mskPaid", .correctedBox = "mskRPaid", .captionName = "lblPaid",
     .filedKind = BoxKind::MaskedDate, .correctedKind = BoxKind::MaskedDate},
};

struct Form {
    QWidget w;
    QGridLayout* grid = nullptr;
    Form()
    {
        w.setObjectName(S("frmTest"));
        auto* submitted = new QLabel(S("Submitted"), &w);
        auto* correction = new QLabel(S("Correction"), &w);
        FieldGrid g(&w);
        g.addHeadings(submitted, correction).addRows(kRows);
        grid = g.layout();
        for (const char* code : {"cmbCode", "cmbRCode"})
            child<QComboBox>(&w, code)->addItems({S("1"), S("2")});
    }
    // The grid line that holds the control, directly or in a cell layout.
    int lineOf(const char* name)
    {
        QWidget* c = child<QWidget>(&w, name);
        for (int i = 0; i < grid->count(); ++i) {
            QLayoutItem* it = grid->itemAt(i);
            if (it->widget() == c || (it->layout() && holds(it->layout(), c))) {
                int row = -1, col = -1, rs = 0, cs = 0;
                grid->getItemPosition(i, &row, &col, &rs, &cs);
                return row;
            }
        }
        return -1;
    }
    static bool holds(QLayout* l, QWidget* c)
    {
        for (int k = 0; k < l->count(); ++k) {
            QLayoutItem* it = l->itemAt(k);
            if (it->widget() == c || (it->layout() && holds(it->layout(), c)))
                return true;
        }
        return false;
    }
};

// A one-column form: rows in table order, placed out of it; a frame standing in the main frame
// and a table frame in a pop-up frame.
const FieldRow kFormRows[] = {
    {.caption = "Name", .correctedColumn = "Name", .correctedBox = "txtName", .captionName = "lblName", .frame = "fraMain",
     .line = 1, .span = 2},
    {.caption = "PAN", .correctedColumn = "Pan", .correctedBox = "txtPan", .captionName = "lblPan", .frame = "fraMain"},
    {.caption = "From", .correctedBox = "mskFrom", .captionName = "lblFrom", .correctedKind = BoxKind::Date,
     .frame = "fraPeriod"},
    {.caption = "PAN", .correctedBox = "txtPartyPAN1", .frame = "fraParties"},
    {.caption = "Name", .correctedBox = "txtPartyName1", .frame = "fraParties", .pair = 1, .span = 3},
    {.caption = "Fund", .correctedBox = "txtFund", .captionName = "lblFund", .frame = "fraMore"},
};
const FieldFrame kFrames[] = {
    {.name = "fraMain", .title = "Main", .pairs = 2},
    {.name = "fraPeriod", .title = "Period", .within = "fraMain", .pair = 1},
    {.name = "fraMore", .title = "More", .pairs = 1},
    {.name = "fraParties", .title = "Parties", .pairs = 4, .table = true, .within = "fraMore", .line = 1},
};

// Where a control stands in its frame's grid: line, column and columns taken (for a control beside
// others at its place, those of the layout holding them).
QList<int> placeIn(QWidget* frame, QWidget* control)
{
    auto* grid = static_cast<QGridLayout*>(frame->layout());
    int row = -1, col = -1, rs = 0, cs = 0;
    for (int i = 0; i < grid->count(); ++i) {
        QLayoutItem* item = grid->itemAt(i);
        if (item->widget() == control || (item->layout() && item->layout()->indexOf(control) >= 0))
            grid->getItemPosition(i, &row, &col, &rs, &cs);
    }
    return {row, col, cs};
}
QList<int> placeOf(QWidget* frame, const char* name) { return placeIn(frame, frame->findChild<QWidget*>(QLatin1String(name))); }

bool from2020(const StatementPeriod& p) { return p.from(2020); }

// A right click on the box opens its menu; a click chooses the entry whose caption begins so.
void chooseFromMenu(QLineEdit* box, const QString& entry)
{
    QTest::mouseClick(box->window()->windowHandle(), Qt::RightButton, {}, box->mapTo(box->window(), box->rect().center()));
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    auto* menu = static_cast<QMenu*>(QApplication::activePopupWidget());
    QAction* action = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().startsWith(entry))
            action = a;
    QVERIFY2(action && action->isEnabled(), qPrintable(entry));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

const QStringList& codes(const StatementPeriod& p)
{
    static const QStringList older{S("A"), S("B")}, newer{S("A"), S("B"), S("C")};
    return p.from(2020) ? newer : older;
}
const FieldList kCodes{codes};

// One frame of a one-column form, its boxes left to the builder's own rules.
const FieldRow kRuledRows[] = {
    {.caption = "PIN", .correctedBox = "txtPin", .maxLength = 6, .keys = KeyRule::Digits, .frame = "fraRuled"},
    {.correctedBox = "txtPin2", .maxLength = 4, .keys = KeyRule::Digits, .frame = "fraRuled"},   // beside txtPin
    {.caption = "PAN", .correctedBox = "txtPanNo", .maxLength = 10, .keys = KeyRule::PanLetters, .frame = "fraRuled",
     .line = 1},
    {.caption = "Amount", .correctedBox = "txtAmount", .maxLength = 14, .emptyToZero = true, .note = "In rupees",
     .frame = "fraRuled", .line = 2},
    {.correctedBox = "txtMore", .frame = "fraRuled", .line = 3},   // under txtAmount's box
    {.caption = "Total", .correctedBox = "txtTotal", .fill = BoxFill::Computed, .frame = "fraRuled", .line = 4},
    {.caption = "Code", .correctedBox = "cmbCode", .correctedKind = BoxKind::List, .typingGate = from2020,
     .list = &kCodes, .frame = "fraRuled", .line = 5},
    {.correctedBox = "txtOther", .frame = "fraRuled", .line = 0, .pair = 1},   // nothing captioned above: wide
};
const FieldFrame kRuledFrames[] = {{.name = "fraRuled", .title = "Ruled", .pairs = 2}};

} // namespace

class TstFieldGrid : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // No box takes the statement files' field separator, typed or pasted, nor a pasted line break.
    void boxesRefuseTheFieldSeparator()
    {
        InstallEnterClicksFocusedButton();
        QWidget w;
        auto* line = new QLineEdit(&w);
        auto* multi = new MultiLineBox(&w);
        w.show();
        line->setFocus();
        QTest::keyClicks(line, QStringLiteral("A^B"));
        QCOMPARE(line->text(), QStringLiteral("AB"));
        multi->setFocus();
        QTest::keyClicks(multi, QStringLiteral("C^D"));
        QCOMPARE(multi->text(), QStringLiteral("CD"));
        QGuiApplication::clipboard()->setText(QStringLiteral("X\r\nY^Z\nW"));
        multi->paste();
        QCOMPARE(multi->text(), QStringLiteral("CDX Y Z W"));
    }
    void buildsRowsFromTable();
    void writesAndReadsValues_data();
    void writesAndReadsValues();
    void storedValueLongerThanTheLimit_data();
    void storedValueLongerThanTheLimit();
    void clearsOneColumn();
    void keptControlsAreFoundOnce();
    void multiLineBoxTyping();
    void buildsFramesOfOneColumnForm();
    void buildsPopupFrame();
    void boxesFollowTheirRows();
    void formJudgesKeysAndLeaving();
};

void TstFieldGrid::buildsRowsFromTable()
{
    Form f;
    QCOMPARE(child<QLabel>(&f.w, "lblPan")->text(), S("PAN of Deductee"));
    QCOMPARE(f.lineOf("lblPan"), 1);   // under the headings
    QCOMPARE(f.lineOf("txtPan"), 1);
    QCOMPARE(f.lineOf("txtRPan"), 1);
    // Controls by kind, the Submitted ones disabled, the Correction ones limited.
    QVERIFY(!child<QWidget>(&f.w, "txtPan")->isEnabled() && child<QWidget>(&f.w, "txtRPan")->isEnabled());
    QCOMPARE(box(&f.w, "txtRPan")->maxLength(), 10);
    QVERIFY(qobject_cast<MultiLineBox*>(child<QWidget>(&f.w, "txtRName")));
    QVERIFY(qobject_cast<DateBox*>(child<QWidget>(&f.w, "mskRDate")));
    QVERIFY(!qobject_cast<DateBox*>(child<QWidget>(&f.w, "mskDate")));
    QCOMPARE(box(&f.w, "mskRPaid")->inputMask(), S("99/99/9999"));
    QVERIFY(child<QComboBox>(&f.w, "cmbCode")->isEditable() && !child<QComboBox>(&f.w, "cmbRCode")->isEditable());
    QCOMPARE(box(&f.w, "txtRAmt")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(box(&f.w, "txtRPan")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    // Rows naming one caption share its line; each heading names its box.
    QCOMPARE(f.lineOf("txtLess"), f.lineOf("txtMore"));
    QCOMPARE(f.lineOf("txtRLess"), f.lineOf("lblTurnover"));
    QCOMPARE(child<QLabel>(&f.w, "lblLess")->text(), S("below"));
    QCOMPARE(child<QLabel>(&f.w, "lblMore")->text(), S("above"));
    QCOMPARE(child<QLabel>(&f.w, "lblRLess")->text(), S("below"));
    QCOMPARE(f.lineOf("mskRPaid") - f.lineOf("txtLess"), 1);
    QCOMPARE(f.w.findChildren<QLabel*>(S("lblTurnover")).size(), 1);
}

void TstFieldGrid::writesAndReadsValues_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("read");
    QTest::newRow("text") << S("txtRPan") << S("ABCPE1234F") << S("ABCPE1234F");
    QTest::newRow("multi-line") << S("txtRName") << S("Ram") << S("Ram");
    QTest::newRow("date text") << S("mskDate") << S("15/07/2020") << S("15/07/2020");
    QTest::newRow("date box") << S("mskRDate") << S("15/07/2020") << S("15/07/2020");
    QTest::newRow("date box, no date") << S("mskRDate") << S("31/02/2020") << S("//");
    QTest::newRow("list entry") << S("cmbRCode") << S("2") << S("2");
    QTest::newRow("list, no entry") << S("cmbRCode") << S("7") << S("");
    QTest::newRow("editable list, no entry") << S("cmbCode") << S("7") << S("7");
    QTest::newRow("list, empty") << S("cmbRCode") << S("") << S("");
}

void TstFieldGrid::writesAndReadsValues()
{
    QFETCH(QString, box);
    QFETCH(QString, written);
    QFETCH(QString, read);
    Form f;
    FieldValues v;
    v.set(box, written);
    const bool filed = !box.contains(QLatin1Char('R'));
    SetControlValues(&f.w, {kRows}, v, filed ? FieldColumn::Filed : FieldColumn::Corrected);
    QCOMPARE(ControlValues(&f.w, {kRows}).text(box), read);
    // Writing the other column leaves this box as it is.
    SetControlValues(&f.w, {kRows}, v, filed ? FieldColumn::Corrected : FieldColumn::Filed);
    QCOMPARE(ControlText(f.w.findChild<QWidget*>(box)), read);
}

// A stored value longer than a box's limit is shown whole; typing, pasting and replacing never
// leave a text longer than the limit (12), however long the value shown before.
void TstFieldGrid::storedValueLongerThanTheLimit_data()
{
    QTest::addColumn<QStringList>("stored");   // shown one after the other
    // "Home", "End", "ShiftLeft", "ShiftRight", "SelectAll", "Backspace", "Copy", "Paste", "Undo", "Redo",
    // "MenuUndo", "MenuRedo", "MenuPaste" (from the box's menu) or text typed
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("typed");
    const QString longer = S("1234567890123.45");
    QTest::newRow("shown whole") << QStringList{longer} << QStringList{} << longer;
    QTest::newRow("typed at the end") << QStringList{longer} << QStringList{S("End"), S("6")} << longer;
    QTest::newRow("typed over a character") << QStringList{longer} << QStringList{S("End"), S("ShiftLeft"), S("9")}
                                            << longer;
    QTest::newRow("shortened") << QStringList{longer} << QStringList{S("End"), S("Backspace"), S("Backspace")}
                               << S("1234567890123.");
    QTest::newRow("shortened, then typed") << QStringList{longer}
                                           << QStringList{S("End"), S("Backspace"), S("Backspace"), S("Backspace"),
                                                          S("Backspace"), S("Backspace"), S("99")}
                                           << S("123456789019");
    QTest::newRow("typed over all") << QStringList{longer} << QStringList{S("SelectAll"), S("98765432109876")}
                                    << S("987654321098");
    QTest::newRow("pasted over all") << QStringList{longer} << QStringList{S("SelectAll"), S("Paste")}
                                     << S("111122223333");
    QTest::newRow("a shorter value shown after it") << QStringList{longer, S("1")} << QStringList{S("End"), S("234567890123456")}
                                                    << S("123456789012");
    QTest::newRow("cleared after it") << QStringList{longer, QString()} << QStringList{S("98765432109876")}
                                      << S("987654321098");
    // A selection typed over inserts what is typed, whatever the characters around it.
    const QString same(16, QLatin1Char('7'));
    const QStringList lastThree{S("End"), S("ShiftLeft"), S("ShiftLeft"), S("ShiftLeft")};
    QTest::newRow("typed over equal characters at the end") << QStringList{same} << lastThree + QStringList{S("7")}
                                                             << same;
    QTest::newRow("typed over equal characters inside")
        << QStringList{same} << QStringList{S("Home"), S("ShiftRight"), S("ShiftRight"), S("ShiftRight"), S("7")}
        << same;
    QTest::newRow("pasted over equal characters")
        << QStringList{same}
        << QStringList{S("End"), S("ShiftLeft"), S("Copy"), S("ShiftLeft"), S("ShiftLeft"), S("Paste")} << same;
    QTest::newRow("typed over a selection ending as it begins") << QStringList{longer} << lastThree + QStringList{S("5")}
                                                                << longer;
    QTest::newRow("selection deleted") << QStringList{same} << lastThree + QStringList{S("Backspace")}
                                       << QString(13, QLatin1Char('7'));
    // Undo and redo give back exactly what the box held; typing after them is held to the limit.
    QTest::newRow("typed over all, undone") << QStringList{longer} << QStringList{S("SelectAll"), S("9"), S("Undo")}
                                            << longer;
    QTest::newRow("typed over all, undone, redone")
        << QStringList{longer} << QStringList{S("SelectAll"), S("98765432109876"), S("Undo"), S("Redo")}
        << S("987654321098");
    QTest::newRow("pasted over all, undone") << QStringList{longer} << QStringList{S("SelectAll"), S("Paste"), S("Undo")}
                                             << longer;
    QTest::newRow("shortened, undone") << QStringList{longer} << QStringList{S("End"), S("Backspace"), S("Undo")} << longer;
    QTest::newRow("typed over equal characters at the start, undone")
        << QStringList{same}
        << QStringList{S("Home"), S("ShiftRight"), S("ShiftRight"), S("ShiftRight"), S("ShiftRight"), S("ShiftRight"),
                       S("ShiftRight"), S("ShiftRight"), S("ShiftRight"), S("7"), S("Undo")}
        << same;
    QTest::newRow("undone, then typed at the end") << QStringList{longer}
                                                   << QStringList{S("SelectAll"), S("9"), S("Undo"), S("End"), S("6")}
                                                   << longer;
    QTest::newRow("pasted over all, undone, redone") << QStringList{longer}
                                                     << QStringList{S("SelectAll"), S("Paste"), S("Undo"), S("Redo")}
                                                     << S("111122223333");
    QTest::newRow("undone and redone by the box's menu")
        << QStringList{longer} << QStringList{S("SelectAll"), S("9"), S("MenuUndo"), S("MenuRedo"), S("MenuUndo")}
        << longer;
    QTest::newRow("pasted over all by the box's menu, undone")
        << QStringList{longer} << QStringList{S("SelectAll"), S("MenuPaste"), S("Undo")} << longer;
    QTest::newRow("pasted by the box's menu") << QStringList{longer} << QStringList{S("SelectAll"), S("MenuPaste")}
                                              << S("111122223333");
}

void TstFieldGrid::storedValueLongerThanTheLimit()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, keys);
    QFETCH(QString, typed);
    Form f;
    f.w.show();
    f.w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.w));
    QLineEdit* amount = box(&f.w, "txtRAmt");
    for (const QString& value : stored) {
        FieldValues v;
        v.set(S("txtRAmt"), value);
        v.set(S("txtRName"), S("A longer name"));
        SetControlValues(&f.w, {kRows}, v, FieldColumn::Corrected);
        QCOMPARE(ControlValues(&f.w, {kRows}).text(S("txtRAmt")), value);
        QCOMPARE(ControlText(child<QWidget>(&f.w, "txtRName")), S("A longer name"));
    }
    QGuiApplication::clipboard()->setText(S("11112222333344445555"));
    amount->setFocus();
    for (const QString& key : keys) {
        if (key == S("Home"))
            QTest::keyClick(amount, Qt::Key_Home);
        else if (key == S("End"))
            QTest::keyClick(amount, Qt::Key_End);
        else if (key == S("ShiftLeft"))
            QTest::keyClick(amount, Qt::Key_Left, Qt::ShiftModifier);
        else if (key == S("ShiftRight"))
            QTest::keyClick(amount, Qt::Key_Right, Qt::ShiftModifier);
        else if (key == S("Copy"))
            QTest::keyClick(amount, Qt::Key_C, Qt::ControlModifier);
        else if (key == S("SelectAll"))
            QTest::keyClick(amount, Qt::Key_A, Qt::ControlModifier);
        else if (key == S("Backspace"))
            QTest::keyClick(amount, Qt::Key_Backspace);
        else if (key == S("Paste"))
            QTest::keyClick(amount, Qt::Key_V, Qt::ControlModifier);
        else if (key == S("Undo"))
            QTest::keyClick(amount, Qt::Key_Z, Qt::ControlModifier);
        else if (key == S("Redo"))
            QTest::keyClick(amount, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        else if (key.startsWith(S("Menu")))
            chooseFromMenu(amount, S("&") + key.mid(4));
        else
            QTest::keyClicks(amount, key);
    }
    QCOMPARE(amount->text(), typed);
}

void TstFieldGrid::clearsOneColumn()
{
    Form f;
    FieldValues v;
    for (const char* b : {"txtPan", "txtRPan", "txtName", "txtRName", "mskRDate", "cmbCode", "cmbRCode"})
        v.set(S(b), S(b) == S("mskRDate") ? S("01/04/2020") : S("1"));
    SetControlValues(&f.w, {kRows}, v, FieldColumn::Filed);
    SetControlValues(&f.w, {kRows}, v, FieldColumn::Corrected);
    ClearControls(&f.w, {kRows}, FieldColumn::Corrected);
    const FieldValues after = ControlValues(&f.w, {kRows});
    QCOMPARE(after.text(S("txtPan")), S("1"));
    QCOMPARE(after.text(S("cmbCode")), S("1"));
    QCOMPARE(after.text(S("txtRPan")), S(""));
    QCOMPARE(after.text(S("txtRName")), S(""));
    QVERIFY(child<DateBox>(&f.w, "mskRDate")->isEmptyDate());
    QCOMPARE(child<QComboBox>(&f.w, "cmbRCode")->currentIndex(), -1);
    QCOMPARE(BoxNames({kRows}, FieldColumn::Corrected).size(), 7);
}

// A window keeps its boxes found once: values move through the kept controls as through the
// look-ups by name, column by column, even after a box's name changed.
void TstFieldGrid::keptControlsAreFoundOnce()
{
    Form f;
    const FieldControls kept(&f.w, {kRows});
    child<QLineEdit>(&f.w, "txtRPan")->setObjectName(S("renamed"));
    FieldValues v;
    v.set(S("txtPan"), S("AAAPA1111A"));
    v.set(S("txtRPan"), S("ABCPE1234F"));
    v.set(S("cmbRCode"), S("2"));
    kept.set(v, FieldColumn::Corrected);
    QCOMPARE(child<QLineEdit>(&f.w, "renamed")->text(), S("ABCPE1234F"));
    QCOMPARE(child<QLineEdit>(&f.w, "txtPan")->text(), S(""));
    kept.set(v, FieldColumn::Filed);
    const FieldValues read = kept.values();
    QCOMPARE(read.text(S("txtPan")), S("AAAPA1111A"));
    QCOMPARE(read.text(S("txtRPan")), S("ABCPE1234F"));
    QCOMPARE(read.text(S("cmbRCode")), S("2"));
    child<QLineEdit>(&f.w, "renamed")->setObjectName(S("txtRPan"));
    QCOMPARE(read, ControlValues(&f.w, {kRows}));

    kept.clear(FieldColumn::Corrected);
    QCOMPARE(child<QLineEdit>(&f.w, "txtRPan")->text(), S(""));
    QCOMPARE(child<QComboBox>(&f.w, "cmbRCode")->currentIndex(), -1);
    QCOMPARE(child<QLineEdit>(&f.w, "txtPan")->text(), S("AAAPA1111A"));

    // One column's controls name exactly that column's boxes.
    const FieldValues filed = FieldControls(&f.w, {kRows}, FieldColumn::Filed).values();
    QStringList names = filed.texts().keys();
    QStringList expected = BoxNames({kRows}, FieldColumn::Filed);
    names.sort();
    expected.sort();
    QCOMPARE(names, expected);
}

void TstFieldGrid::multiLineBoxTyping()
{
    Form f;
    f.w.show();
    auto* name = child<MultiLineBox>(&f.w, "txtRName");
    name->setFocus();
    QTest::keyClicks(name, S("Abcdefgh"));
    QCOMPARE(name->text(), S("Abcde"));   // typing stops at the limit
    name->selectAll();
    QTest::keyClicks(name, S("xy"));
    QCOMPARE(name->text(), S("xy"));      // a selection is room to type into
    QTest::keyClick(name, Qt::Key_Tab);
    QCOMPARE(name->text(), S("xy"));      // Tab moves on, it types nothing
}

// Each box at its place, caption beside it, built in screen order; a frame standing in another at
// its place; the form's hook sees every box, with no caption in a table frame.
void TstFieldGrid::buildsFramesOfOneColumnForm()
{
    QWidget w;
    QStringList finished;
    QGroupBox* main = BuildFrame(S("fraMain"), kFrames, kFormRows, &w, [&](const FieldRow& row, QWidget*, QLabel* caption) {
        finished << QLatin1String(row.correctedBox) + (caption ? S("+") + caption->objectName() : QString());
    });
    QCOMPARE(main->objectName(), S("fraMain"));
    QCOMPARE(main->title(), S("Main"));
    QCOMPARE(finished, (QStringList{S("txtPan+lblPan"), S("mskFrom+lblFrom"), S("txtName+lblName")}));
    QCOMPARE(placeOf(main, "lblPan"), (QList<int>{0, 0, 1}));
    QCOMPARE(placeOf(main, "txtPan"), (QList<int>{0, 1, 1}));
    QCOMPARE(placeOf(main, "fraPeriod"), (QList<int>{0, 2, 2}));
    QCOMPARE(placeOf(main, "lblName"), (QList<int>{1, 0, 1}));
    QCOMPARE(placeOf(main, "txtName"), (QList<int>{1, 1, 3}));
    QVERIFY(qobject_cast<DateBox*>(child<QWidget>(&w, "mskFrom")));
    QCOMPARE(child<QLabel>(&w, "lblFrom")->buddy(), child<QWidget>(&w, "mskFrom"));
    // The focus runs through the boxes as they stand, not in table order.
    QWidget* next = child<QWidget>(&w, "txtPan")->nextInFocusChain();
    while (next && !next->inherits("QLineEdit"))
        next = next->nextInFocusChain();
    QCOMPARE(next, child<QWidget>(&w, "mskFrom"));
    QVERIFY(!w.findChild<QWidget*>(S("txtFund")));   // another frame's box
    QCOMPARE(FrameBoxes(kFrames, kFormRows, S("fraMain")), (QStringList{S("txtName"), S("txtPan"), S("mskFrom")}));
    QCOMPARE(FrameBoxes(kFrames, kFormRows, S("fraMore")), (QStringList{S("txtPartyPAN1"), S("txtPartyName1"), S("txtFund")}));
}

// A pop-up frame: the frame with the table frame in it, its Ok and Cancel in a frame of their own
// beside the note, or at the frame's foot.
void TstFieldGrid::buildsPopupFrame()
{
    QWidget w;
    QStringList captionless;
    const FinishBox finish = [&](const FieldRow& row, QWidget*, QLabel* caption) {
        if (!caption)
            captionless << QLatin1String(row.correctedBox);
    };
    const PopupFrame withNote{.frame = "fraMore", .okButton = "cmdOk", .okCaption = "&Ok", .cancelButton = "cmdCancel",
                              .cancelCaption = "Ca&ncel", .buttonsFrame = "fraButtons", .note = "A note"};
    const PopupPage page = BuildPopup(withNote, kFrames, kFormRows, &w, finish);
    QCOMPARE(page.frame->objectName(), S("fraMore"));
    QCOMPARE(page.ok->parentWidget()->objectName(), S("fraButtons"));
    QVERIFY(page.ok->isDefault());
    QCOMPARE(page.cancel->text(), S("Ca&ncel"));
    QCOMPARE(text(&w, "lblNote"), S("A note"));
    QCOMPARE(captionless, (QStringList{S("txtPartyPAN1"), S("txtPartyName1")}));
    auto* parties = child<QGroupBox>(&w, "fraParties");
    QCOMPARE(text(&w, "lblfraPartiesHeading0"), S("PAN"));
    QCOMPARE(text(&w, "lblfraPartiesHeading1"), S("Name"));
    QCOMPARE(placeOf(parties, "txtPartyPAN1"), (QList<int>{1, 0, 1}));
    QCOMPARE(placeOf(parties, "txtPartyName1"), (QList<int>{1, 1, 3}));
    QCOMPARE(placeOf(page.frame, "fraParties"), (QList<int>{1, 0, 2}));

    QWidget other;
    const PopupFrame plain{.frame = "fraPeriod", .okButton = "cmdOk2", .okCaption = "Ok", .cancelButton = "cmdCancel2",
                           .cancelCaption = "Cancel"};
    const PopupPage foot = BuildPopup(plain, kFrames, kFormRows, &other, {});
    QCOMPARE(foot.ok->parentWidget(), foot.frame);
    QVERIFY(!other.findChild<QLabel*>(S("lblNote")));
}

// Without a form's own rules a box takes keys by its row's rule, gets "0" left empty where its row
// says so, is locked when computed, takes no typing where its typing gate fails and lists the
// statement's entries; rows at one place stand side by side, a note under its box, a row without a
// caption under the box above or, with nothing captioned above, in the caption's column too.
void TstFieldGrid::boxesFollowTheirRows()
{
    for (const char* fy : {"2019-2020", "2020-2021"}) {
        QWidget w;
        auto* v = new QVBoxLayout(&w);
        FrameRules rules;
        rules.period = StatementPeriod::make(S("26Q"), QLatin1String(fy), S("Q1"));
        QGroupBox* frame = BuildFrame(S("fraRuled"), kRuledFrames, kRuledRows, &w, {}, rules);
        auto* other = new QLineEdit(&w);
        v->addWidget(frame);
        v->addWidget(other);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const bool newer = QLatin1String(fy) == QLatin1String("2020-2021");

        QLineEdit* pin = box(&w, "txtPin");
        pin->setFocus();
        QTest::keyClicks(pin, S("4a00.0-01"));
        QCOMPARE(pin->text(), S("400001"));
        QTest::keyClicks(box(&w, "txtPanNo"), S("ab-c1"));
        QCOMPARE(text(&w, "txtPanNo"), S("ABC1"));

        QLineEdit* amount = box(&w, "txtAmount");
        amount->setFocus();
        other->setFocus();
        QCOMPARE(amount->text(), S("0"));
        QLineEdit* more = box(&w, "txtMore");
        more->setFocus();
        other->setFocus();
        QCOMPARE(more->text(), QString());

        QVERIFY(box(&w, "txtTotal")->isReadOnly());
        QCOMPARE(box(&w, "txtTotal")->focusPolicy(), Qt::ClickFocus);
        auto* code = child<QComboBox>(&w, "cmbCode");
        QCOMPARE(ownEnabled(code), newer);
        QCOMPARE(code->count(), newer ? 3 : 2);
        QCOMPARE(code->currentIndex(), -1);

        QCOMPARE(placeIn(frame, pin), (QList<int>{0, 1, 1}));
        QCOMPARE(placeIn(frame, box(&w, "txtPin2")), (QList<int>{0, 1, 1}));
        QCOMPARE(placeIn(frame, amount), (QList<int>{2, 1, 1}));
        QLabel* note = nullptr;
        for (QLabel* l : frame->findChildren<QLabel*>())
            if (l->text() == S("In rupees"))
                note = l;
        QVERIFY(note);
        QCOMPARE(placeIn(frame, note), (QList<int>{3, 1, 1}));
        QCOMPARE(placeIn(frame, more), (QList<int>{4, 1, 1}));        // under the note
        QCOMPARE(placeIn(frame, box(&w, "txtOther")), (QList<int>{0, 2, 2}));
    }
}

// A form's own rules decide the keys and the leaving of every text box, in place of the rows'.
void TstFieldGrid::formJudgesKeysAndLeaving()
{
    QWidget w;
    auto* v = new QVBoxLayout(&w);
    QStringList left;
    FrameRules rules;
    rules.typedKey = [](const FieldRow& row, int key) {
        // No "5" in the PIN; lower case letters typed into the PAN come out as "X".
        if (QLatin1String(row.correctedBox) == QLatin1String("txtPin"))
            return key == '5' ? 0 : key;
        return key >= 'a' && key <= 'z' ? int('X') : key;
    };
    rules.left = [&left](const FieldRow& row) {
        left << QLatin1String(row.correctedBox);
        return true;
    };
    v->addWidget(BuildFrame(S("fraRuled"), kRuledFrames, kRuledRows, &w, {}, rules));
    auto* other = new QLineEdit(&w);
    v->addWidget(other);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QLineEdit* pin = box(&w, "txtPin");
    pin->setFocus();
    QTest::keyClicks(pin, S("15a"));
    QCOMPARE(pin->text(), S("1a"));
    box(&w, "txtPanNo")->setFocus();
    QTest::keyClicks(box(&w, "txtPanNo"), S("a1"));
    QCOMPARE(text(&w, "txtPanNo"), S("X1"));
    box(&w, "txtAmount")->setFocus();
    other->setFocus();
    QCOMPARE(text(&w, "txtAmount"), QString());   // the form's own leaving, not the row's "0"
    QCOMPARE(left, (QStringList{S("txtPin"), S("txtPanNo"), S("txtAmount")}));
}

QTEST_MAIN(TstFieldGrid)
#include "tst_fieldgrid.moc"
