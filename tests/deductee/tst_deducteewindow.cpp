// The deductee editor's window on real screen sizes: every control a layout names exists, the
// lists and boxes show their contents whole, the window sits in the middle of the hub's screen,
// and the edit screen shows each row's own values only. Runs on two offscreen screens side by
// side, 1280x720 and 1600x1000.
#include "DeducteeFixture.h"
#include "Painted.h"
#include "TwoScreens.h"
#include "deductee/PickLists.h"
#include "deductee/frmTrans.h"
#include "deductee/OlderDeducteeScreen.h"
#include "deductee/ScreenLayout.h"
#include "exchange/ExchangeWorkbooks.h"
#include "exchange/ModificationSheet.h"
#include "platform/Paths.h"
#include "platform/DateBox.h"
#include "platform/MultiLineBox.h"
#include "session/FieldGrid.h"
#include "session/TabOrder.h"
#include "OtherProgram.h"

#include <QTableView>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <cmath>

using namespace mendora;
using namespace mendora::test;

namespace {

// The width a text box gives its text.
int textRoom(QLineEdit* box)
{
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.rect = box->rect();
    opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    const QRect r = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box).marginsRemoved(box->textMargins());
    return r.width() - 2 * 2;   // the box's own margin on each side
}

QStringList allLayoutNames()
{
    QStringList names;
    auto take = [&names](const ScreenLayout& l) {
        for (auto it = l.settings.cbegin(); it != l.settings.cend(); ++it)
            names << it.key();
    };
    const QStringList sections = {S(""), S("194"), S("94N"), S("4NF"), S("BA1"), S("6CO"), S("6CR"), S("6CE")};
    for (const char* form : {"24Q", "26Q", "27Q", "27EQ"})
        for (int year : {2010, 2012, 2013, 2016, 2017, 2019, 2020, 2023})
            for (int quarter : {1, 2}) {
                const QString fy = QStringLiteral("%1-%2").arg(year).arg(year + 1);
                for (const QString& parameterYear : {fy, S("2023-2024")}) {
                    const DeducteeIdentity id =
                        DeducteeIdentity::make(S(form), fy, QStringLiteral("Q%1").arg(quarter), parameterYear);
                    for (const QString& reason : {S(""), S("C")}) {
                        take(AdditionalDetailsLayout(reason, id));
                        for (const QString& section : sections)
                            take(OpeningLayout(id, {reason, section, section, reason.isEmpty()}));
                    }
                    names << FocusAfterReason(false, id) << FocusAfterReason(true, id) << FocusAfterGrossingUp(id);
                }
            }
    for (const QString& f : sections)
        for (const QString& c : sections)
            take(SectionRowsLayout(f, c));
    names << FocusAfterCountry() << FixedComboNames() << kSubmittedSectionBox << kCorrectedSectionBox;
    names.removeAll(QString());
    names.removeDuplicates();
    return names;
}

// The controls the focus stops on, in turn, as Tab (or Shift+Tab) is pressed from the one that has
// it, once round the window.
QList<QWidget*> tabStops(QWidget* window, bool forward)
{
    QList<QWidget*> stops;
    QWidget* start = QApplication::focusWidget();
    for (int i = 0; i < 400; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        QWidget* now = QApplication::focusWidget();
        if (!now || now == start || now->window() != window)
            break;
        stops << now;
    }
    return stops;
}

// The stops of both directions whose middle lies under the frame (in front of them), by name.
QStringList stopsUnder(QWidget* window, QWidget* frame)
{
    const QRect over(frame->mapTo(window, QPoint()), frame->size());
    QStringList under;
    for (bool forward : {true, false})
        for (QWidget* w : tabStops(window, forward))
            if (!frame->isAncestorOf(w) && over.contains(w->mapTo(window, w->rect().center())))
                under << w->objectName();
    under.removeDuplicates();
    return under;
}

std::unique_ptr<DeducteeEditor> openEditor(bool older, Session& session)
{
    std::unique_ptr<DeducteeEditor> w;
    if (older)
        w = std::make_unique<frmTrans>(session);
    else
        w = std::make_unique<frmTransFVU3>(session);
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        qFatal("the editor does not become active");
    return w;
}

} // namespace

class TestDeducteeWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { SetDeducteeWorkbooks(ExchangeWorkbooks()); }

    void layoutNamesAreControls();
    void centredOnTheHubsScreen_data();
    void centredOnTheHubsScreen();
    void listColumnsFitTheirContent();
    void boxesShowTheirContent();
    void nameBoxTakesSeventyFiveCharacters();
    void storedAmountsShownWhole();
    void nonResidentRowsMoveUp();
    void rowsShowTheirOwnValuesOnly();
    void olderEditorFitsCentred_data();
    void olderEditorFitsCentred();
    void olderEditorFramesInPlace_data();
    void olderEditorFramesInPlace();
    void hiddenControlsWhenShown();
    void valid69PictureOverTheLists_data();
    void valid69PictureOverTheLists();
    void workbookFrameOverTheCorrectionScreen_data();
    void workbookFrameOverTheCorrectionScreen();
    void framesTakeTheFocusOffWhatTheyCover_data();
    void framesTakeTheFocusOffWhatTheyCover();
    void submittedValuesRead_data();
    void submittedValuesRead();
    void submittedBoxesTakeNoKeys_data();
    void submittedBoxesTakeNoKeys();
};

void TestDeducteeWindow::framesTakeTheFocusOffWhatTheyCover_data()
{
    QTest::addColumn<bool>("older");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("fy");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("opening");   // "workbook during an Add", "additional details", "valid 69"
    QTest::addColumn<QString>("closing");   // the frame's button that closes it
    QTest::newRow("older editor, the workbook frame during an Add")
        << true << S("26Q") << S("2009-2010") << S("fmSelectExcel") << S("workbook during an Add") << S("cmdCancel");
    QTest::newRow("additional details over the rows")
        << false << S("27EQ") << S("2017-2018") << S("frmAdditionalDetail") << S("additional details")
        << S("cmdAdditionalOK");
    QTest::newRow("valid 69 picture over the lists")
        << false << S("26Q") << S("2020-2021") << S("frameValid69Help") << S("valid 69") << S("cmdValid69OK");
}

// While a frame stands over other controls, Tab and Shift+Tab never stop on what it hides; once
// it is closed they do again.
void TestDeducteeWindow::framesTakeTheFocusOffWhatTheyCover()
{
    QFETCH(bool, older);
    QFETCH(QString, form);
    QFETCH(QString, fy);
    QFETCH(QString, frame);
    QFETCH(QString, opening);
    QFETCH(QString, closing);
    Statement s(form, fy, S("Q1"));
    s.challan(S("1"), {{S("TdsAmt"), 5000}});
    for (int i = 1; i <= 3; ++i)
        s.tran(S("1"), i, i, S("Party %1").arg(i), 100, {{S("SplSection"), S("C")}});
    const auto w = openEditor(older, s.session);
    auto* covering = child<QWidget>(w.get(), qPrintable(frame));
    if (opening == S("workbook during an Add")) {
        QTest::mouseClick(button(w.get(), "cmdAdd"), Qt::LeftButton);
        QTest::mousePress(button(w.get(), "cmdAdd"), Qt::RightButton);
        QTest::keyClicks(box(w.get(), "txtPassword"), S("QuBinta"));
        QTest::keyClick(box(w.get(), "txtPassword"), Qt::Key_Return);
        QTest::mouseClick(button(w.get(), "cmdReadExcel"), Qt::LeftButton);
    } else if (opening == S("additional details")) {
        QTest::mouseClick(button(w.get(), "cmdModify"), Qt::LeftButton);
        QTest::mouseClick(button(w.get(), "cmdAdditionalDetails"), Qt::LeftButton);
    } else {
        QTest::mouseClick(button(w.get(), "cmdValid69Help"), Qt::LeftButton);
    }
    QCoreApplication::processEvents();   // the frame takes its place in the layout queued
    QVERIFY(covering->isVisible());
    if (!covering->isAncestorOf(QApplication::focusWidget()))
        button(w.get(), qPrintable(closing))->setFocus();
    QCOMPARE(stopsUnder(w.get(), covering), QStringList());

    const QRect stood(covering->mapTo(w.get(), QPoint()), covering->size());
    QTest::mouseClick(button(w.get(), qPrintable(closing)), Qt::LeftButton);
    QVERIFY(!covering->isVisible());
    QStringList reached;
    for (bool forward : {true, false})
        for (QWidget* c : tabStops(w.get(), forward))
            if (stood.contains(c->mapTo(w.get(), c->rect().center())))
                reached << c->objectName();
    QVERIFY2(!reached.isEmpty(), "nothing where the frame stood takes the focus again");
}

void TestDeducteeWindow::submittedValuesRead_data()
{
    QTest::addColumn<bool>("older");
    QTest::addColumn<QString>("fy");
    QTest::addColumn<QString>("command");   // "" : browsing
    for (const char* command : {"", "cmdModify"}) {
        QTest::addRow("older editor, %s", *command ? command : "browsing") << true << S("2009-2010") << S(command);
        QTest::addRow("newer editor, %s", *command ? command : "browsing") << false << S("2020-2021") << S(command);
    }
}

// The Submitted column is read to compare with the correction: each of its boxes and lists that
// shows a value paints it at 4.5:1 or more against its own background, which stays grey (the
// control takes no input), browsing and in a Modify.
void TestDeducteeWindow::submittedValuesRead()
{
    QFETCH(bool, older);
    QFETCH(QString, fy);
    QFETCH(QString, command);
    Statement s(S("26Q"), fy, S("Q2"));
    s.challan(S("1"), {{S("TdsAmt"), 5000}});
    s.tran(S("1"), 1, 1, S("Payee"), 100, {{S("Status"), 1}, {S("PaidCr"), S("N")}, {S("Section"), S("194")}});
    const auto w = openEditor(older, s.session);
    showRow(w.get(), 0);
    if (!command.isEmpty())
        QTest::mouseClick(button(w.get(), qPrintable(command)), Qt::LeftButton);
    const FieldTables tables = older ? older::EditPanelRows().all() : DeducteeRows().all();
    const QRgb editable = w->palette().color(QPalette::Active, QPalette::Base).rgb();
    QStringList measured;
    for (const FieldTable& table : tables)
        for (const FieldRow& row : table) {
            if (!row.filedBox)
                continue;
            QWidget* c = child<QWidget>(w.get(), row.filedBox);
            auto* edit = qobject_cast<QLineEdit*>(c);
            if (!c->isVisible() || ControlText(c).trimmed().isEmpty() || (c->isEnabled() && !(edit && edit->isReadOnly())))
                continue;
            const Painted p = painted(c);
            QVERIFY2(p.textContrast >= 4.5, qPrintable(S("%1: %2:1").arg(c->objectName()).arg(p.textContrast, 0, 'f', 2)));
            QVERIFY2(p.background != editable, qPrintable(c->objectName()));
            measured << (qobject_cast<QComboBox*>(c) ? S("list") : edit ? S("box") : S(c->metaObject()->className()));
        }
    // At least a box and a list among them.
    QVERIFY2(measured.contains(S("list")) && measured.contains(S("box")), qPrintable(measured.join(u',')));
}

void TestDeducteeWindow::submittedBoxesTakeNoKeys_data()
{
    QTest::addColumn<bool>("older");
    QTest::addColumn<QString>("fy");
    QTest::addColumn<QString>("command");
    for (const char* command : {"cmdAdd", "cmdModify"}) {
        QTest::addRow("older editor, %s", command) << true << S("2009-2010") << S(command);
        QTest::addRow("newer editor, %s", command) << false << S("2020-2021") << S(command);
    }
}

// In an Add or a Modify, the Submitted column takes no focus and no key: Shift+Tab from the first
// Correction box and then Up and Down change no filed value, and no round of Tab or Shift+Tab
// stops on a Submitted box.
void TestDeducteeWindow::submittedBoxesTakeNoKeys()
{
    QFETCH(bool, older);
    QFETCH(QString, fy);
    QFETCH(QString, command);
    Statement s(S("26Q"), fy, S("Q2"));
    s.challan(S("1"), {{S("TdsAmt"), 5000}});
    s.tran(S("1"), 1, 1, S("Payee"), 100, {{S("Status"), 1}, {S("PaidCr"), S("N")}});
    const auto w = openEditor(older, s.session);
    const FieldTables tables = older ? older::EditPanelRows().all() : DeducteeRows().all();
    QStringList submitted;
    for (const FieldTable& table : tables)
        for (const FieldRow& row : table)
            if (row.filedBox)
                submitted << QString::fromLatin1(row.filedBox);
    auto filedValues = [&] {
        QStringList values;
        for (const QString& name : submitted)
            values << name + S("=") + ControlText(child<QWidget>(w.get(), qPrintable(name)));
        return values;
    };

    QTest::mouseClick(button(w.get(), qPrintable(command)), Qt::LeftButton);
    const QStringList filed = filedValues();
    QWidget* first = nullptr;
    for (QWidget* c : CorrectionColumn(w.get(), tables))
        if (!first && c->isVisible() && c->isEnabled())
            first = c;
    QVERIFY(first);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Tab, Qt::ShiftModifier);
    QWidget* before = QApplication::focusWidget();
    QVERIFY2(!submitted.contains(before->objectName()), qPrintable(before->objectName()));
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Down})
        QTest::keyClick(QApplication::focusWidget(), key);
    QCOMPARE(filedValues(), filed);

    first->setFocus();
    for (bool forward : {true, false})
        for (QWidget* c : tabStops(w.get(), forward))
            QVERIFY2(!submitted.contains(c->objectName()), qPrintable(c->objectName()));
    QCOMPARE(filedValues(), filed);
}

// cmdExport and the access-code frame stay hidden; shown, they work: the export writes the
// selected challan's modification workbook and opens it, the frame's OK takes the access code.
void TestDeducteeWindow::hiddenControlsWhenShown()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    s.challan(S("1"), {{S("TdsAmt"), 5000}});
    s.tran(S("1"), 10, 1, S("First"), 100);
    frmTransFVU3 w(s.session);
    w.show();
    QVERIFY(!shown(&w, "cmdExport"));
    QVERIFY(!shown(&w, "fraPassword"));
    QVERIFY(!shown(&w, "cmdReadExcel"));

    button(&w, "cmdExport")->show();
    QTest::mouseClick(button(&w, "cmdExport"), Qt::LeftButton);
    QCOMPARE(s.fakes.desktop.opened, QStringList{ProgramPath(kModificationWorkbook)});
    QVERIFY(QFile::exists(ProgramPath(kModificationWorkbook)));
    QVERIFY(s.fakes.messages.shown.isEmpty());

    child<QWidget>(&w, "fraPassword")->show();
    QVERIFY(!w.findChild<QWidget*>(S("cmdPasswordOK")));
    box(&w, "txtPassword")->setText(S("wrong"));
    QTest::mouseClick(button(&w, "cmdPassOK"), Qt::LeftButton);
    QCOMPARE(s.fakes.messages.texts(), QStringList{S("Invalid Password! Please try again!")});
    QCOMPARE(text(&w, "txtPassword"), S("wrong"));
    QVERIFY(shown(&w, "fraPassword"));
    QVERIFY(!shown(&w, "cmdReadExcel"));

    box(&w, "txtPassword")->setText(S(" QuBinta "));
    QTest::mouseClick(button(&w, "cmdPassOK"), Qt::LeftButton);
    QCOMPARE(s.fakes.messages.shown.size(), 1);
    QCOMPARE(text(&w, "txtPassword"), S(""));
    QVERIFY(!shown(&w, "fraPassword"));
    QVERIFY(shown(&w, "cmdReadExcel"));
}

// Every name a layout or a focus rule gives is a control of the window, of a kind that takes the
// setting; a misspelt name would leave the screen silently as it was.
void TestDeducteeWindow::layoutNamesAreControls()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    frmTransFVU3 w(s.session);
    const QStringList names = allLayoutNames();
    QVERIFY(names.size() > 60);
    QStringList missing;
    for (const QString& name : names)
        if (!w.findChild<QWidget*>(name))
            missing << name;
    QCOMPARE(missing, QStringList());

    QStringList wrongKind;
    auto check = [&](const ScreenLayout& l) {
        for (auto it = l.settings.cbegin(); it != l.settings.cend(); ++it) {
            QWidget* c = w.findChild<QWidget*>(it.key());
            const ControlSetting& set = it.value();
            const bool box = qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c) || qobject_cast<MultiLineBox*>(c);
            if ((set.caption && !qobject_cast<QLabel*>(c) && !qobject_cast<QAbstractButton*>(c) && !qobject_cast<QGroupBox*>(c))
                || (set.maxLength && !qobject_cast<QLineEdit*>(c)) || ((set.clear || set.text) && !box))
                wrongKind << it.key();
        }
    };
    for (const char* form : {"24Q", "26Q", "27Q", "27EQ"}) {
        const DeducteeIdentity id = DeducteeIdentity::make(S(form), S("2019-2020"), S("Q2"), S("2023-2024"));
        check(OpeningLayout(id, {S("C"), S("94N"), S("6CO"), true}));
        check(AdditionalDetailsLayout(S("C"), id));
    }
    check(SectionRowsLayout(S("4NF"), S("6CO")));
    check(SectionRowsLayout(S("94N"), S("")));
    QCOMPARE(wrongKind, QStringList());
}

void TestDeducteeWindow::centredOnTheHubsScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("1600x1000") << QSize(1600, 1000);
}

void TestDeducteeWindow::centredOnTheHubsScreen()
{
    QFETCH(QSize, screen);
    QScreen* target = screenOfSize(screen);
    // The form with the most rows.
    Statement s(S("27Q"), S("2023-2024"), S("Q2"));
    s.challan(S("1"), {{S("TdsAmt"), 1000}});
    s.tran(S("1"), 1, 1, S("Party"), 100, {{S("SplSection"), S("C")}, {S("Section"), S("94N")}});
    Hub hub(target);
    frmTransFVU3 w(s.session, &hub.w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect area = target->availableGeometry();
    const QRect frame = w.frameGeometry();
    QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
    QVERIFY(std::abs((frame.left() - area.left()) - (area.right() - frame.right())) <= 1);
    QVERIFY(std::abs((frame.top() - area.top()) - (area.bottom() - frame.bottom())) <= 1);
}

// At the window's default size on the smaller screen, with more rows than the list shows, every
// column of both lists is as wide as its widest text and its header, and none runs under the
// scroll bar.
void TestDeducteeWindow::listColumnsFitTheirContent()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    for (int c = 1; c <= 3; ++c)
        s.challan(QString::number(c * 12345), {{S("TDSCD"), S("194LBC")}, {S("TdsAmt"), 1234567890123.45}});
    for (int i = 1; i <= 60; ++i)
        s.tran(S("12345"), i, i == 60 ? 1000000 : i, S("A DEDUCTEE NAME OF SEVENTY FIVE CHARACTERS %1").arg(i), 1,
               {{S("DocAmt"), 1234567890123.45}, {S("TdsAmt"), 1234567890123.45}});
    // Corrected rows show their serial, name and date in bold.
    for (int i = 1; i <= 3; ++i)
        s.rtran(S("12345"), i, i, S("U"), {});
    OtherProgram(s.db()).exec(S("UPDATE Tran SET Pan = 'WWWPW9999W'"));
    Hub hub(screenOfSize({1280, 720}));
    frmTransFVU3 w(s.session, &hub.w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    auto* deductees = child<QTableView>(&w, "lstDeductee");
    QCOMPARE(deductees->model()->rowCount(), 60);
    QVERIFY(deductees->verticalScrollBar()->isVisible());
    QCOMPARE(listModel(&w)->cellText(59, 4), S("1234567890123.45"));
    auto* challans = child<QTreeWidget>(&w, "lstChallan");
    for (const auto& [list, h] : {std::pair<QAbstractItemView*, QHeaderView*>{deductees, deductees->horizontalHeader()},
                                  {challans, challans->header()}}) {
        int total = 0;
        for (int c = 0; c < h->count(); ++c) {
            if (h->isSectionHidden(c))
                continue;
            total += h->sectionSize(c);
            const QString at = list->objectName() + S(" column ") + QString::number(c);
            QVERIFY2(h->sectionSize(c) >= h->sectionSizeHint(c), qPrintable(at + S(" cuts its header")));
            // The names may end in an ellipsis; every other text shows whole.
            if (!(list == deductees && c == 1))
                QVERIFY2(h->sectionSize(c) >= list->sizeHintForColumn(c), qPrintable(at + S(" cuts its text")));
        }
        QVERIFY2(total <= list->viewport()->width(), qPrintable(list->objectName()));
    }
    QVERIFY(deductees->horizontalHeader()->sectionSize(1) >= 133);   // room for twenty characters of a name

    // The list moves as a list of rows: Home and End go to the first and last row, each row
    // shows in the edit screen, and Tab leaves the list.
    deductees->setFocus();
    const QList<QPair<Qt::Key, int>> moves = {{Qt::Key_End, 59}, {Qt::Key_Up, 58}, {Qt::Key_Home, 0}, {Qt::Key_Down, 1}};
    for (const auto& [key, row] : moves) {
        QTest::keyClick(deductees, key);
        QCOMPARE(deductees->currentIndex().row(), row);
        QCOMPARE(deductees->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(text(&w, "txtCoName"), S("A DEDUCTEE NAME OF SEVENTY FIVE CHARACTERS %1").arg(row + 1));
    }
    QTest::keyClick(deductees, Qt::Key_Tab);
    QVERIFY(!deductees->hasFocus());
}

// The boxes of amounts, PANs and dates show the widest of them whole.
void TestDeducteeWindow::boxesShowTheirContent()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    Hub hub(screenOfSize({1280, 720}));
    frmTransFVU3 w(s.session, &hub.w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QString amount = S("1234567890123.45"), pan = S("WWWPW9999W"), date = S("28/08/2020");
    const QList<QPair<const char*, QString>> samples = {
        {"txtPan", pan},         {"txtRPan", pan},         {"txtGross", amount},       {"txtRGross", amount},
        {"txtTax", amount},      {"txtRTds", amount},      {"txtTot", amount},         {"txtPaid", amount},
        {"txtRPaid", amount},    {"mskPaidDate", date},    {"mskRPayDate", date},      {"mskDeductDate", date},
        {"mskRDEDDate", date},   {"txtTotAmt", amount},    {"txtAllocateAmt", amount}, {"txtTotDed", amount},
        {"txtDedAnnexAmt", amount}, {"txtNsdlBal", amount}, {"txtBal", amount}};
    for (const auto& [name, sample] : samples) {
        QLineEdit* b = box(&w, name);
        b->setText(sample);
        QVERIFY2(textRoom(b) >= b->fontMetrics().horizontalAdvance(b->text()), name);
    }

    // The boxes that the section codes show: turnover, excess and the challan of 6CO to 6CR.
    Statement s26(S("26Q"), S("2020-2021"), S("Q2"));
    s26.challan(S("1"), {{S("TdsAmt"), 1000}});
    s26.tran(S("1"), 1, 1, S("Party"), 100, {{S("Section"), S("4NF")}, {S("Less1Crore"), 1234567890123.45},
                                             {S("More1Crore"), 1234567890123.45}});
    s26.rtran(S("1"), 1, 1, S("U"), {{S("RSection"), S("94N")}, {S("RExcess1cr"), 1234567890123.45}});
    Statement s27(S("27EQ"), S("2019-2020"), S("Q3"));
    s27.challan(S("1"), {{S("TdsAmt"), 1000}});
    s27.tran(S("1"), 1, 1, S("Collectee"), 100, {{S("Section"), S("6CR")}});
    s27.rtran(S("1"), 1, 1, S("U"), {{S("RSection"), S("6CR")}, {S("RLiableToTDS"), S("Y")},
                                    {S("RCHLNSrNo"), S("9999999999")}, {S("RChallanPymtDate"), QDate(2019, 11, 28)}});
    for (Statement* st : {&s26, &s27}) {
        frmTransFVU3 e(st->session, &hub.w);
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        e.lstDeducteeRefresh();   // the section rows follow the codes of the row shown
        QTest::qWait(0);
        const QList<const char*> names = st == &s26
            ? QList<const char*>{"txtLess1Crore", "txtMore1Crore", "txtRExcess1cr"}
            : QList<const char*>{"txtRLiableToTDS", "txtRCHLNSrNo", "MskdtRChallanPymtDate"};
        for (const char* name : names) {
            QLineEdit* b = box(&e, name);
            QVERIFY2(b->isVisible() && !b->text().trimmed().isEmpty(), name);
            QVERIFY2(textRoom(b) >= b->fontMetrics().horizontalAdvance(b->text()), name);
        }
    }
}

// The name boxes take several lines: a name of 75 characters shows whole, and the Correction box
// takes no more than 75 typed characters.
void TestDeducteeWindow::nameBoxTakesSeventyFiveCharacters()
{
    const QString name = S("M/S BHARATIYA SAMPLE TRADERS AND CONSTRUCTION COMPANY PRIVATE LIMITED UNIT");
    QCOMPARE(name.size(), 74);
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    s.challan(S("1"), {{S("TdsAmt"), 1000}});
    s.tran(S("1"), 1, 1, name + S("S"), 100);
    Hub hub(screenOfSize({1280, 720}));
    frmTransFVU3 w(s.session, &hub.w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* filed = child<MultiLineBox>(&w, "txtCoName");
    QCOMPARE(filed->text(), name + S("S"));
    QCOMPARE(filed->verticalScrollBar()->maximum(), 0);   // nothing scrolled out of sight

    child<QPushButton>(&w, "cmdAdd")->click();
    auto* corrected = child<MultiLineBox>(&w, "txtRCoName");
    corrected->setFocus();
    QTest::keyClicks(corrected, name + S("S AND MORE"));
    QCOMPARE(corrected->text(), name + S("S"));
    QCOMPARE(corrected->verticalScrollBar()->maximum(), 0);
}

// A stored amount longer than a box takes typed is shown whole, and a save keeps it whole.
void TestDeducteeWindow::storedAmountsShownWhole()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    s.challan(S("1"), {{S("TdsAmt"), 200000000000.0}});
    s.fullTran(10, 1, S("First"), 100, {{S("DocAmt"), 1234567890.25}});
    s.rtran(S("1"), 10, 1, S("U"), {{S("DocAmt"), 1234567890123.45}, {S("GrossAmt"), 123456789012.35},
                                   {S("TaxAllot"), 123456789012.35}});
    frmTransFVU3 w(s.session);
    w.show();
    QCOMPARE(text(&w, "txtGross"), S("1234567890.25"));         // the filed box held 10 characters
    QCOMPARE(text(&w, "txtRGross"), S("1234567890123.45"));     // the Correction box takes 12 typed
    child<QPushButton>(&w, "cmdModify")->click();
    setText(&w, "txtRCoName", S("Renamed"));
    child<QPushButton>(&w, "cmdAdd")->click();
    QCOMPARE(s.fakes.messages.texts(), QStringList({S("Record Updated Successfully")}));
    QCOMPARE(s.dump(S("SELECT PartyName, DocAmt FROM RTran")), QStringList({S("Renamed|1234567890123.45")}));
}

// For a 27EQ row of reason C the hidden contact rows give their room to the non-resident rows.
void TestDeducteeWindow::nonResidentRowsMoveUp()
{
    Statement s(S("27EQ"), S("2017-2018"), S("Q1"));
    s.challan(S("1"), {{S("TdsAmt"), 1000}});
    s.tran(S("1"), 1, 1, S("Collectee"), 100, {{S("SplSection"), S("C")}, {S("IsNRI_TCS"), S("Y")}});
    frmTransFVU3 w(s.session);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    child<QPushButton>(&w, "cmdModify")->click();
    child<QPushButton>(&w, "cmdAdditionalDetails")->click();
    auto* frame = child<QGroupBox>(&w, "frmAdditionalDetail");
    QVERIFY(frame->isVisible());
    QTest::qWait(0);
    QVERIFY(!child<QWidget>(&w, "Label6")->isVisible());
    const int top = child<QWidget>(&w, "Label14")->geometry().top();
    for (QWidget* c : frame->findChildren<QWidget*>())
        if (c->isVisible() && c->parentWidget() == frame)
            QVERIFY2(c->geometry().top() >= top - 4, qPrintable(c->objectName()));
    QVERIFY(child<QWidget>(&w, "Label15")->geometry().top() > top);
}

// Showing a row, or starting a new one, leaves nothing of the row shown before on the screen.
void TestDeducteeWindow::rowsShowTheirOwnValuesOnly()
{
    {
        // The challan of a 6CO to 6CR row that is not liable is not the previous row's.
        Statement s(S("27EQ"), S("2019-2020"), S("Q3"));
        s.challan(S("1"), {{S("TdsAmt"), 1000}});
        s.tran(S("1"), 1, 1, S("Liable"), 100, {{S("Section"), S("6CR")}});
        s.tran(S("1"), 2, 2, S("Not liable"), 100, {{S("Section"), S("6CR")}});
        s.rtran(S("1"), 1, 1, S("U"), {{S("RSection"), S("6CR")}, {S("RLiableToTDS"), S("Y")}, {S("RCHLNSrNo"), S("12")},
                                      {S("RChallanPymtDate"), QDate(2019, 11, 15)}});
        s.rtran(S("1"), 2, 2, S("U"), {{S("RSection"), S("6CR")}, {S("RLiableToTDS"), S("N")}});
        frmTransFVU3 w(s.session);
        QCOMPARE(text(&w, "MskdtRChallanPymtDate"), S("15/11/2019"));
        showRow(&w, 1);
        QCOMPARE(text(&w, "txtRLiableToTDS"), S("N"));
        QCOMPARE(text(&w, "txtRCHLNSrNo"), S(""));
        QVERIFY(DateEntry::fromText(text(&w, "MskdtRChallanPymtDate")).isEmpty());
    }
    {
        // A new row starts without the corrected book entry or the 94N excess of the row shown.
        Statement s(S("26Q"), S("2012-2013"), S("Q4"));
        s.challan(S("1"), {{S("TdsAmt"), 1000}});
        s.tran(S("1"), 1, 1, S("Party"), 100);
        s.rtran(S("1"), 1, 1, S("U"), {{S("PaidCr"), S("Y")}});
        frmTransFVU3 w(s.session);
        QCOMPARE(text(&w, "cmbRBookEntry"), S("Y"));
        child<QPushButton>(&w, "cmdAdd")->click();
        QCOMPARE(text(&w, "cmbRBookEntry"), S(""));
        QCOMPARE(text(&w, "txtCoName"), S(""));
    }
    {
        Statement s(S("26Q"), S("2020-2021"), S("Q2"));
        s.challan(S("1"), {{S("TdsAmt"), 1000}});
        s.tran(S("1"), 1, 1, S("Filed"), 100, {{S("Section"), S("94N")}, {S("Excess1cr"), 500}});
        s.fx->row(S("Tran"), {{S("Glcd"), 1}, {S("Period"), S("1")}, {S("DocNo"), S("2")}, {S("DDSrNo"), 2}});
        s.rtran(S("1"), 2, 2, S("A"), {{S("PartyName"), S("Added")}, {S("RSection"), S("194")}});
        frmTransFVU3 w(s.session);
        QCOMPARE(text(&w, "txtExcess1cr"), S("500"));
        showRow(&w, 1);
        QCOMPARE(text(&w, "txtRCoName"), S("Added"));
        QCOMPARE(text(&w, "txtExcess1cr"), S(""));   // an added row has no filed values
    }
}

void TestDeducteeWindow::olderEditorFitsCentred_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("form");
    for (const QSize& size : {QSize(1280, 720), QSize(1600, 1000)})
        for (const char* form : {"24Q", "27Q", "27EQ"})
            QTest::newRow(qPrintable(QStringLiteral("%1x%2 %3").arg(size.width()).arg(size.height()).arg(QLatin1String(form))))
                << size << S(form);
}

// The editor of statements up to 2009-10 shows everything without scrolling on both screens, in
// their middle, with the widest amounts, PANs, dates and serials whole.
void TestDeducteeWindow::olderEditorFitsCentred()
{
    QFETCH(QSize, screen);
    QFETCH(QString, form);
    QScreen* target = screenOfSize(screen);
    Statement s(form, S("2009-2010"), S("Q3"));
    for (int c = 1; c <= 3; ++c)
        s.challan(QString::number(c * 12345), {{S("TDSCD"), S("194")}, {S("TdsAmt"), 1234567890123.45}});
    for (int i = 1; i <= 60; ++i)
        s.tran(S("12345"), i, i == 60 ? 1000000 : i, S("A DEDUCTEE NAME OF SEVENTY FIVE CHARACTERS %1").arg(i), 1,
               {{S("DocAmt"), 1234567890123.45}, {S("TdsAmt"), 1234567890123.45}, {S("Pan"), S("WWWPW9999W")}});
    for (int i = 1; i <= 3; ++i)
        s.rtran(S("12345"), i, i, S("U"), {});   // shown in bold
    Hub hub(target);
    frmTrans w(s.session, &hub.w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect area = target->availableGeometry();
    const QRect frame = w.frameGeometry();
    QVERIFY(area.contains(frame));
    QVERIFY(std::abs((frame.left() - area.left()) - (area.right() - frame.right())) <= 1);
    QVERIFY(std::abs((frame.top() - area.top()) - (area.bottom() - frame.bottom())) <= 1);
    auto* scroll = w.findChild<QScrollArea*>();
    QVERIFY(scroll);
    QVERIFY(!scroll->verticalScrollBar()->isVisible());
    QVERIFY(!scroll->horizontalScrollBar()->isVisible());

    auto* deductees = child<QTableView>(&w, "lstDeductee");
    QCOMPARE(deductees->model()->rowCount(), 60);
    auto* challans = child<QTreeWidget>(&w, "lstChallan");
    for (const auto& [list, h] : {std::pair<QAbstractItemView*, QHeaderView*>{deductees, deductees->horizontalHeader()},
                                  {challans, challans->header()}}) {
        int total = 0;
        for (int c = 0; c < h->count(); ++c) {
            if (h->isSectionHidden(c))
                continue;
            total += h->sectionSize(c);
            const QString at = list->objectName() + S(" column ") + QString::number(c);
            QVERIFY2(h->sectionSize(c) >= h->sectionSizeHint(c), qPrintable(at + S(" cuts its header")));
            if (!(list == deductees && c == 1))
                QVERIFY2(h->sectionSize(c) >= list->sizeHintForColumn(c),
                         qPrintable(at + S(" cuts its text")));
        }
        QVERIFY2(total <= list->viewport()->width(), qPrintable(list->objectName()));
    }
    const QString amount = S("1234567890123.45"), pan = S("WWWPW9999W"), date = S("28/08/2009");
    const QList<QPair<const char*, QString>> samples = {
        {"txtPan", pan},       {"txtRPan", pan},        {"txtGross", amount},       {"txtRGross", amount},
        {"txtTax", amount},    {"txtRTds", amount},     {"txtTot", amount},         {"txtRPaid", amount},
        {"mskPaidDate", date}, {"mskRDEDDate", date},   {"txtTotAmt", amount},      {"txtAllocateAmt", amount},
        {"txtTotDed", amount}, {"txtNsdlBal", amount},  {"txtBal", amount},         {"txtRPurchase", amount}};
    for (const auto& [name, sample] : samples) {
        QLineEdit* b = box(&w, name);
        if (!b->isVisible())
            continue;   // the purchase box shows on 27EQ only
        b->setText(sample);
        QVERIFY2(textRoom(b) >= b->fontMetrics().horizontalAdvance(b->text()), name);
    }
    QCOMPARE(box(&w, "txtRPurchase")->isVisible(), form == S("27EQ"));
    // Every caption of the panel whole.
    for (QLabel* l : child<QWidget>(&w, "fmEdit")->findChildren<QLabel*>())
        if (l->isVisible() && !l->text().isEmpty())
            QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->objectName()));
}

void TestDeducteeWindow::olderEditorFramesInPlace_data() { centredOnTheHubsScreen_data(); }

// The older editor's access-code frame stands over the totals panel and its workbook choice at the
// foot of the edit screen, in front: the window stays whole, without scroll bars, its commands
// in view. Return in the code's box is its OK.
void TestDeducteeWindow::olderEditorFramesInPlace()
{
    QFETCH(QSize, screen);
    QScreen* target = screenOfSize(screen);
    Statement s(S("26Q"), S("2009-2010"), S("Q3"));
    s.challan(S("12345"), {{S("TdsAmt"), 1234567890123.45}});
    for (int i = 1; i <= 30; ++i)
        s.tran(S("12345"), i, i, S("A DEDUCTEE NAME OF SEVENTY FIVE CHARACTERS %1").arg(i), 1,
               {{S("DocAmt"), 1234567890123.45}, {S("Pan"), S("WWWPW9999W")}});
    Hub hub(target);
    frmTrans w(s.session, &hub.w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* scroll = w.findChild<QScrollArea*>();
    QVERIFY(scroll);
    const QRect window(w.mapToGlobal(QPoint()), w.size());
    auto globalRect = [](const QWidget* c) { return QRect(c->mapToGlobal(QPoint()), c->size()); };
    // Whole: no scroll bar, the window on the screen and every command shown in it.
    auto whole = [&](const QString& state) -> QString {
        QCoreApplication::processEvents();   // the scroll bars follow the content's size queued
        if (scroll->verticalScrollBar()->isVisible() || scroll->horizontalScrollBar()->isVisible())
            return state + S(": scroll bars");
        if (!target->availableGeometry().contains(w.frameGeometry()))
            return state + S(": off the screen");
        for (const char* name : {"cmdHelp", "cmdAdd", "cmdModify", "cmdDelete", "cmdExit", "cmdReadExcel"}) {
            QPushButton* b = button(&w, name);
            // A command in the scrolled panes shows within the view, one outside them within the window.
            const QRect seen = scroll->widget()->isAncestorOf(b) ? globalRect(scroll->viewport()).intersected(window) : window;
            if (b->isVisible() && !seen.contains(globalRect(b)))
                return state + S(": ") + S(name) + S(" cut off");
        }
        return QString();
    };
    // In front of what it covers, every control of it whole and inside it.
    auto standsWhole = [&](QWidget* frame) -> QString {
        if (!window.contains(globalRect(frame)))
            return frame->objectName() + S(" outside the window");
        QWidget* top = w.childAt(w.mapFromGlobal(globalRect(frame).center()));
        if (!top || !(top == frame || frame->isAncestorOf(top)))
            return frame->objectName() + S(" behind another control");
        for (QWidget* c : frame->findChildren<QWidget*>()) {
            if (!c->isVisible())
                continue;
            if (!globalRect(frame).contains(globalRect(c)) || c->width() < c->minimumSizeHint().width())
                return c->objectName() + S(" cut off");
        }
        return QString();
    };
    QVERIFY2(whole(S("browsing")).isEmpty(), qPrintable(whole(S("browsing"))));

    auto* password = child<QWidget>(&w, "fraPassword");
    QTest::mousePress(button(&w, "cmdAdd"), Qt::RightButton);
    QVERIFY(password->isVisible());
    QCOMPARE(QApplication::focusWidget(), box(&w, "txtPassword"));
    QVERIFY2(whole(S("code")).isEmpty(), qPrintable(whole(S("code"))));
    QCOMPARE(globalRect(password), globalRect(child<QWidget>(&w, "fmTotal")));
    QVERIFY2(standsWhole(password).isEmpty(), qPrintable(standsWhole(password)));

    QTest::keyClicks(box(&w, "txtPassword"), S("wrong"));
    QTest::keyClick(box(&w, "txtPassword"), Qt::Key_Return);
    QCOMPARE(s.fakes.messages.texts(), QStringList{S("Invalid Password! Please try again!")});
    QVERIFY(password->isVisible());
    box(&w, "txtPassword")->selectAll();
    QTest::keyClicks(box(&w, "txtPassword"), S("QuBinta"));
    QTest::keyClick(box(&w, "txtPassword"), Qt::Key_Return);
    QCOMPARE(s.fakes.messages.shown.size(), 1);
    QVERIFY(!password->isVisible());
    QVERIFY(button(&w, "cmdReadExcel")->isVisible());
    QVERIFY2(whole(S("code taken")).isEmpty(), qPrintable(whole(S("code taken"))));

    auto* choice = child<QWidget>(&w, "fmSelectExcel");
    QTest::mouseClick(button(&w, "cmdReadExcel"), Qt::LeftButton);
    QVERIFY(choice->isVisible());
    QVERIFY2(whole(S("workbook")).isEmpty(), qPrintable(whole(S("workbook"))));
    QVERIFY2(standsWhole(choice).isEmpty(), qPrintable(standsWhole(choice)));
    QVERIFY(globalRect(child<QWidget>(&w, "fmEdit")).contains(globalRect(choice).center()));
    QTest::mouseClick(button(&w, "cmdCancel"), Qt::LeftButton);
    QVERIFY(!choice->isVisible());
    QVERIFY2(whole(S("workbook cancelled")).isEmpty(), qPrintable(whole(S("workbook cancelled"))));
}

void TestDeducteeWindow::valid69PictureOverTheLists_data() { centredOnTheHubsScreen_data(); }

// "Valid 69 Help" lays its picture over the lists: nothing else moves, the commands stay on the
// screen, the picture shows whole and in front; "Ok" takes it away again.
void TestDeducteeWindow::valid69PictureOverTheLists()
{
    QFETCH(QSize, screen);
    QScreen* target = screenOfSize(screen);
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    s.challan(S("1"), {{S("TdsAmt"), 1000}});
    for (int i = 1; i <= 30; ++i)
        s.tran(S("1"), i, i, S("Party %1").arg(i), 10);
    Hub hub(target);
    frmTransFVU3 w(s.session, &hub.w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* picture = child<QWidget>(&w, "frameValid69Help");
    auto placesOfTheOthers = [&] {
        QStringList places;
        for (QWidget* c : w.findChildren<QWidget*>())
            if (c->isVisible() && c != picture && !picture->isAncestorOf(c))
                places << QStringLiteral("%1 %2,%3 %4x%5")
                              .arg(c->objectName()).arg(c->mapTo(&w, QPoint()).x()).arg(c->mapTo(&w, QPoint()).y())
                              .arg(c->width()).arg(c->height());
        return places;
    };
    const QStringList before = placesOfTheOthers();

    QTest::mouseClick(button(&w, "cmdValid69Help"), Qt::LeftButton);
    QVERIFY(picture->isVisible());
    QCOMPARE(placesOfTheOthers(), before);
    auto* scroll = w.findChild<QScrollArea*>();
    const QRect seen = QRect(scroll->viewport()->mapToGlobal(QPoint()), scroll->viewport()->size())
                           .intersected(target->availableGeometry());
    const QRect window = QRect(w.mapToGlobal(QPoint()), w.size()).intersected(target->availableGeometry());
    for (const char* name : {"cmdHelp", "cmdAdd", "cmdModify", "cmdDelete", "cmdExit", "cmdValid69Help"}) {
        QPushButton* b = button(&w, name);
        // A command in the scrolled panes shows within the view, one outside them within the window.
        QVERIFY2((scroll->widget()->isAncestorOf(b) ? seen : window).contains(QRect(b->mapToGlobal(QPoint()), b->size())), name);
    }
    const QRect shownAt(picture->mapToGlobal(QPoint()), picture->size());
    QVERIFY(seen.contains(shownAt));
    QVERIFY(picture->width() >= picture->sizeHint().width() && picture->height() >= picture->sizeHint().height());
    for (const char* list : {"lstChallan", "lstDeductee"}) {
        auto* l = child<QWidget>(&w, list);
        QVERIFY2(shownAt.intersects(QRect(l->mapToGlobal(QPoint()), l->size())), list);
    }
    // In front: what lies under its middle is the picture.
    QWidget* top = w.childAt(w.mapFromGlobal(shownAt.center()));
    QVERIFY(top && (top == picture || picture->isAncestorOf(top)));

    QTest::mouseClick(button(&w, "cmdValid69OK"), Qt::LeftButton);
    QVERIFY(!picture->isVisible());
    QCOMPARE(placesOfTheOthers(), before);
}

void TestDeducteeWindow::workbookFrameOverTheCorrectionScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("form");
    for (const QSize size : {QSize(1280, 720), QSize(1600, 1000)})
        for (const char* form : {"24Q", "26Q", "27Q", "27EQ"})
            QTest::addRow("%dx%d %s", size.width(), size.height(), form) << size << S(form);
}

// The newer editor's "Import From Excel" frame stands within the correction screen, in front of
// it, every control of it whole, and covers nothing of the challan list beside it.
void TestDeducteeWindow::workbookFrameOverTheCorrectionScreen()
{
    QFETCH(QSize, screen);
    QFETCH(QString, form);
    QScreen* target = screenOfSize(screen);
    Statement s(form, S("2020-2021"), S("Q2"));
    s.challan(S("1"), {{S("TdsAmt"), 1000}});
    for (int i = 1; i <= 5; ++i)
        s.tran(S("1"), i, i, S("Party %1").arg(i), 10);
    s.home.writeFile(S("ImpCorrection.txt"), "");
    Hub hub(target);
    frmTransFVU3 w(s.session, &hub.w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* frame = child<QWidget>(&w, "fmSelectExcel");
    QTest::mouseClick(button(&w, "cmdReadExcel"), Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(frame->isVisible());

    auto at = [&w](const QWidget* c) { return QRect(c->mapTo(&w, QPoint()), c->size()); };
    const QRect stands = at(frame);
    const QRect edit = at(child<QWidget>(&w, "fmEdit"));
    const QRect challans = at(child<QWidget>(&w, "lstChallan"));
    auto text = [](const QRect& r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); };
    QVERIFY2(edit.contains(stands), qPrintable(text(stands) + S(" outside the correction screen ") + text(edit)));
    QVERIFY2(!stands.intersects(challans), qPrintable(text(stands) + S(" over the challan list ") + text(challans)));
    QWidget* top = w.childAt(stands.center());
    QVERIFY(top && (top == frame || frame->isAncestorOf(top)));
    for (QWidget* c : frame->findChildren<QWidget*>())
        if (c->isVisible())
            QVERIFY2(at(frame).contains(at(c)) && c->width() >= std::max(c->minimumWidth(), c->minimumSizeHint().width()),
                     qPrintable(c->objectName() + S(" cut off")));
}

int main(int argc, char** argv) { return RunOnTwoScreens<TestDeducteeWindow>(argc, argv); }

#include "tst_deducteewindow.moc"
