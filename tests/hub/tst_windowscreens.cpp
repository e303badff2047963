// Every window on a small screen, with DejaVu Sans as the only font and its frame as openbox draws
// it: the frame stands whole in the screen's available area, and every command the window enables
// and the box that has the focus are seen whole (not cut by the window's edge, by a scrolled view or
// by the screen), as it opens and after Modify or Add.
// One screen a run, its size the program's first argument ("1024x768", "1280x720").
#include "DrawnFrames.h"
#include "OtherProgram.h"
#include "TwoScreens.h"
#include "Windows.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace mendora;
using namespace mendora::test;

namespace {

// Where `c` stands on the screen, whole, in its window framed as the window manager frames it.
QRect WholePart(const OpenboxFrames& frames, const QWidget* c)
{
    const QWidget* w = c->window();
    return QRect(frames.origin(w) + c->mapTo(w, QPoint(0, 0)), c->size());
}

// What the user sees of `c`, on the screen: its rectangle cut by every parent's (a scrolled view
// among them), by the window's and by the screen's available area.
QRect ShownPart(const OpenboxFrames& frames, const QWidget* c)
{
    QRect r = c->rect();
    const QWidget* w = c;
    for (; !w->isWindow(); w = w->parentWidget())
        r = r.translated(w->pos()).intersected(w->parentWidget()->rect());
    return r.translated(frames.origin(w)).intersected(w->screen()->availableGeometry());
}

QString Place(const QRect& r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

// What the user cannot reach of the window on its screen: the window's frame out of the screen's
// available area, the window squeezed, a command enabled but not seen whole, the focused box not
// seen whole.
QStringList Unreachable(const OpenboxFrames& frames, QWidget* window)
{
    QStringList out;
    const QRect area = window->screen()->availableGeometry();
    if (!area.contains(frames.frame(window)))
        out << QStringLiteral("the frame %1 leaves the screen's %2").arg(Place(frames.frame(window)), Place(area));
    // A window smaller than its layout's least size shows its controls cut or over one another.
    if (const QSize least = window->minimumSizeHint(); window->width() < least.width() || window->height() < least.height())
        out << QStringLiteral("the window %1x%2 is smaller than the %3x%4 its controls need")
                   .arg(window->width()).arg(window->height()).arg(least.width()).arg(least.height());
    // Content that scrolls down while the screen has room for the window to show it whole.
    if (auto* panes = window->findChild<QScrollArea*>(); panes && panes->window() == window && panes->isVisible()) {
        const int hidden = panes->verticalScrollBar()->maximum();
        const int room = area.height() - frames.frame(window).height();
        if (hidden > 0 && room > 0)
            out << QStringLiteral("the content scrolls down %1 px where the screen has %2 px more").arg(hidden).arg(room);
    }
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->window() == window && b->isVisible() && b->isEnabled()
            && ShownPart(frames, b) != WholePart(frames, b))
            out << QStringLiteral("%1 shows %2 of %3").arg(b->objectName(), Place(ShownPart(frames, b)), Place(WholePart(frames, b)));
    // A box, not a list (a list may stand taller than the screen and scroll its own rows).
    if (QWidget* f = QApplication::focusWidget(); f && f->window() == window && !qobject_cast<QAbstractItemView*>(f)
                                                  && ShownPart(frames, f) != WholePart(frames, f))
        out << QStringLiteral("the focused %1 shows %2 of %3")
                   .arg(f->objectName().isEmpty() ? f->parentWidget()->objectName() : f->objectName(),
                        Place(ShownPart(frames, f)), Place(WholePart(frames, f)));
    return out;
}

bool IsEditor(const QString& window)
{
    for (const QString& e : {kFrmDeductor, kFrmChallanDetails, kFrmChallanDetailsFVU3, kFrmTrans, kFrmTransFVU3, kFrmSalary,
                             kFrmSalary1314, kFrmSalary1819})
        if (window == e)
            return true;
    return window.startsWith(kFrmPan);
}

} // namespace

class TstWindowScreens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reachable_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("fy");
        QTest::addColumn<QString>("quarter");
        const QString older = QStringLiteral("2009-2010");
        const QString newer = QStringLiteral("2020-2021");
        const QString q26 = QStringLiteral("26Q");
        const QString q24 = QStringLiteral("24Q");
        const QString q2 = QStringLiteral("Q2");
        const QString q4 = QStringLiteral("Q4");
        const struct { QString name, form, fy, quarter; } windows[] = {
            {QStringLiteral("frmSplash"), q26, newer, q2},
            {QStringLiteral("frmRMain"), q26, newer, q2},
            {kFrmCreateFileFVU3, q26, newer, q2},
            {kFrmCreateFile, q26, older, q2},
            {QStringLiteral("frmCSIFile"), q26, newer, q2},
            {QStringLiteral("frmImport"), q26, newer, q2},
            {QStringLiteral("frmImportSalaryDetails"), q24, newer, q4},
            {kFrmDeductor, q26, newer, q2},
            {kFrmChallanDetails, q26, older, q2},
            {kFrmChallanDetailsFVU3, q26, newer, q2},
            {kFrmChallanDetailsFVU3, QStringLiteral("27EQ"), newer, q2},
            {kFrmTrans, q26, older, q2},
            {kFrmTransFVU3, q26, newer, q2},
            {kFrmTransFVU3, QStringLiteral("27Q"), newer, q2},
            {kFrmTransFVU3, q24, newer, q4},
            {QStringLiteral("frmPan deductee"), q26, newer, q2},
            {QStringLiteral("frmPan employee"), q24, newer, q4},
            {QStringLiteral("frmPan reasons"), q26, newer, q2},
            {kFrmSalary, q24, QStringLiteral("2012-2013"), q4},
            {kFrmSalary1314, q24, QStringLiteral("2016-2017"), q4},
            {kFrmSalary1819, q24, QStringLiteral("2023-2024"), q4},
            {QStringLiteral("frmWelcome first page"), q26, newer, q2},
            {QStringLiteral("frmWelcome challan page"), q26, newer, q2},
            {QStringLiteral("frmWelcome deductee page"), q26, newer, q2},
            {QStringLiteral("frmWelcome spreadsheet group"), q26, newer, q2},
            {QStringLiteral("frmReadChallan"), q26, newer, q2},
        };
        for (const auto& w : windows)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2 %3").arg(w.name, w.form, w.fy)))
                << w.name << w.form << w.fy << w.quarter;
    }

    void reachable()
    {
        QFETCH(QString, window);
        QFETCH(QString, form);
        QFETCH(QString, fy);
        QFETCH(QString, quarter);
        const OpenboxFrames frames;
        WindowHome h(form, fy, quarter);
        AddEditorRecords(h, window);
        WizardState wizard;
        const std::unique_ptr<QWidget> w = OpenWindow(window, h, wizard);
        QVERIFY(w);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // What the window does once it has painted.
        QCoreApplication::processEvents();
        QStringList unreachable;
        for (const QString& u : Unreachable(frames, w.get()))
            unreachable << QStringLiteral("opened: ") + u;
        if (IsEditor(window)) {
            StartEditing(w.get(), window);
            QCoreApplication::processEvents();
            for (const QString& u : Unreachable(frames, w.get()))
                unreachable << QStringLiteral("after Modify or Add: ") + u;
        }
        QVERIFY2(unreachable.isEmpty(), qPrintable(unreachable.join(QStringLiteral("; "))));
    }

    // The deductee editor's workbook frame stands over the top of the edit screen however its panes
    // are scrolled, and shows whole when they are scrolled back.
    void workbookFrameMovesWithItsPane_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("fy");
        QTest::addColumn<QString>("quarter");
        QTest::addColumn<QString>("filed");   // what the statement holds beyond the editor's rows
        const QString newer = QStringLiteral("2020-2021");
        QTest::newRow("26Q") << QStringLiteral("26Q") << newer << QStringLiteral("Q2") << QString();
        QTest::newRow("24Q") << QStringLiteral("24Q") << newer << QStringLiteral("Q4") << QString();
        // The 4NF rows and "Is 115 BAC?" shown: the edit screen scrolls.
        QTest::newRow("27Q 4NF") << QStringLiteral("27Q") << QStringLiteral("2023-2024") << QStringLiteral("Q2")
                                 << QStringLiteral("UPDATE Tran SET Section = '4NF'");
    }

    void workbookFrameMovesWithItsPane()
    {
        QFETCH(QString, form);
        QFETCH(QString, fy);
        QFETCH(QString, quarter);
        QFETCH(QString, filed);
        const OpenboxFrames frames;
        WindowHome h(form, fy, quarter);
        AddEditorRecords(h, kFrmTransFVU3);
        if (!filed.isEmpty())
            OtherProgram(h.db.db()).exec(filed);   // as the statement was filed
        h.home.writeFile(QStringLiteral("ImpCorrection.txt"), "");
        WizardState wizard;
        const std::unique_ptr<QWidget> w = OpenWindow(kFrmTransFVU3, h, wizard);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::mouseClick(button(w.get(), "cmdReadExcel"), Qt::LeftButton);
        QCoreApplication::processEvents();
        auto* frame = child<QWidget>(w.get(), "fmSelectExcel");
        auto* edit = child<QWidget>(w.get(), "fmEdit");
        QVERIFY(frame->isVisible());
        // Where the frame stands on the edit screen.
        const auto over = [&] { return frame->mapTo(w.get(), QPoint(0, 0)) - edit->mapTo(w.get(), QPoint(0, 0)); };
        QCOMPARE(over(), QPoint(0, 0));
        auto* panes = w->findChild<QScrollArea*>();
        QVERIFY(panes);
        for (QScrollBar* bar : {panes->horizontalScrollBar(), panes->verticalScrollBar()})
            for (const int at : {bar->maximum(), bar->minimum()}) {
                bar->setValue(at);
                QCoreApplication::processEvents();
                QCOMPARE(over(), QPoint(0, 0));
            }
        QStringList cut;
        for (QWidget* c : frame->findChildren<QWidget*>())
            if (c->isVisible() && ShownPart(frames, c) != WholePart(frames, c))
                cut << QStringLiteral("%1 shows %2 of %3").arg(c->objectName(), Place(ShownPart(frames, c)),
                                                               Place(WholePart(frames, c)));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }

    // A refusal that gives the focus to no box leaves the box it is about in view, however the
    // user had scrolled the window's content before Save: here to the end of it farthest from the box.
    void refusalShowsItsBox_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("fy");
        QTest::addColumn<QString>("quarter");
        QTest::addColumn<QString>("filed");         // what the statement holds beyond the editor's rows
        QTest::addColumn<QStringList>("typed");     // box, text, box, text ...
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("box");
        const QString newer = QStringLiteral("2020-2021"), older = QStringLiteral("2009-2010");
        const QString zero = QStringLiteral("Zero is not allowed in [Amount Paid/Credited].");
        const QStringList nothing = {QStringLiteral("txtRTds"), QStringLiteral("0"), QStringLiteral("txtRPaid"),
                                     QStringLiteral("0")};
        // The 4NF and 94N rows of the newer editor shown, and "Is 115 BAC?": the edit screen scrolls.
        const QString rows4NF = QStringLiteral("UPDATE Tran SET Section = '4NF', Pan = 'PANNOTAVBL'");
        const QStringList panWord = {QStringLiteral("cmbTdsCode(1)"), QStringLiteral("94N"), QStringLiteral("txtRPan"),
                                     QStringLiteral("PANNOTAVBL")};
        QTest::newRow("deductees 26Q") << kFrmTransFVU3 << QStringLiteral("26Q") << newer << QStringLiteral("Q2") << QString()
                                       << nothing << zero << QStringLiteral("txtRGross");
        QTest::newRow("deductees 24Q") << kFrmTransFVU3 << QStringLiteral("24Q") << newer << QStringLiteral("Q4") << QString()
                                       << nothing << zero << QStringLiteral("txtRGross");
        QTest::newRow("deductees 27Q PAN word") << kFrmTransFVU3 << QStringLiteral("27Q") << QStringLiteral("2023-2024")
                                                << QStringLiteral("Q2") << rows4NF << nothing + panWord
                                                << QStringLiteral("If [Reason for Non. Ded.] is other than C.\r\n"
                                                                  "'PANAPPLIED/PANNOTAVBL/PANINVALID' in [PAN of Deductee] "
                                                                  "field is not allowed.")
                                                << QStringLiteral("txtRPan");
        QTest::newRow("older deductees") << kFrmTrans << QStringLiteral("26Q") << older << QStringLiteral("Q2") << QString()
                                         << nothing + QStringList{QStringLiteral("cmbRBookEntry"), QStringLiteral("N")}
                                         << zero << QStringLiteral("txtRGross");
        QTest::newRow("challans minor head") << kFrmChallanDetailsFVU3 << QStringLiteral("26Q") << newer << QStringLiteral("Q2")
                                      << QString()
                                      << QStringList{QStringLiteral("cmbNilChln"), QStringLiteral("N"),
                                                     QStringLiteral("txtRTdsAmt"), QStringLiteral("1000"),
                                                     QStringLiteral("txtRBookEntry"), QStringLiteral("N")}
                                      << QStringLiteral("Minor Head can be 200 or 400 ") << QStringLiteral("txtRminorHead");
    }

    void refusalShowsItsBox()
    {
        QFETCH(QString, window);
        QFETCH(QString, form);
        QFETCH(QString, fy);
        QFETCH(QString, quarter);
        QFETCH(QString, filed);
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        QFETCH(QString, box);
        const OpenboxFrames frames;
        WindowHome h(form, fy, quarter);
        AddEditorRecords(h, window);
        if (!filed.isEmpty())
            OtherProgram(h.db.db()).exec(filed);   // as the statement was filed
        WizardState wizard;
        const std::unique_ptr<QWidget> w = OpenWindow(window, h, wizard);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::mouseClick(button(w.get(), "cmdModify"), Qt::LeftButton);
        for (int i = 0; i + 1 < typed.size(); i += 2) {
            auto* c = child<QWidget>(w.get(), qPrintable(typed[i]));
            c->setFocus();
            if (auto* list = qobject_cast<QComboBox*>(c)) {
                list->setCurrentIndex(list->findText(typed[i + 1]));
                continue;
            }
            qobject_cast<QLineEdit*>(c)->selectAll();
            QTest::keyClicks(c, typed[i + 1]);
        }
        QCoreApplication::processEvents();   // the rows the entries show laid out
        QWidget* concerned = child<QWidget>(w.get(), qPrintable(box));
        auto* panes = w->findChild<QScrollArea*>();
        QVERIFY(panes);
        const QPoint at = concerned->mapTo(panes->widget(), concerned->rect().center());
        panes->horizontalScrollBar()->setValue(at.x() < panes->widget()->width() / 2 ? panes->horizontalScrollBar()->maximum() : 0);
        panes->verticalScrollBar()->setValue(at.y() < panes->widget()->height() / 2 ? panes->verticalScrollBar()->maximum() : 0);
        QCoreApplication::processEvents();
        QTest::mouseClick(button(w.get(), "cmdAdd"), Qt::LeftButton);   // Save
        QCoreApplication::processEvents();
        QCOMPARE(h.fakes.messages.texts().value(h.fakes.messages.texts().size() - 1), message);
        QVERIFY2(ShownPart(frames, concerned) == WholePart(frames, concerned),
                 qPrintable(QStringLiteral("%1 shows %2 of %3")
                                .arg(box, Place(ShownPart(frames, concerned)), Place(WholePart(frames, concerned)))));
    }
};

// The screen's size comes first on the command line; DejaVu Sans is the only font the run sees,
// whatever a window asks for.
int main(int argc, char** argv)
{
    QSize size(1024, 768);
    if (argc > 1) {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(QString::fromLatin1(argv[1]));
        if (m.hasMatch()) {
            size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
            for (int i = 1; i + 1 < argc; ++i)
                argv[i] = argv[i + 1];
            --argc;
        }
    }
    QTemporaryDir fonts;
    QFile conf(fonts.filePath(QStringLiteral("fonts.conf")));
    if (!conf.open(QIODevice::WriteOnly))
        return 1;
    conf.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                              "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n  <cachedir>%1</cachedir>\n"
                              "  <match target=\"pattern\"><edit name=\"family\" mode=\"prepend\" binding=\"strong\">"
                              "<string>DejaVu Sans</string></edit></match>\n</fontconfig>\n")
                   .arg(fonts.filePath(QStringLiteral("cache")))
                   .toUtf8());
    conf.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(conf.fileName()));
    return RunOnScreens<TstWindowScreens>(argc, argv, {size});
}

#include "tst_windowscreens.moc"
