// Every window on a screen of a user's size, with DejaVu Sans as the only font and its frame as
// openbox draws it, as it opens, after Modify or Add and on each page a button shows in its place:
// the frame stands whole in the screen's available area, every command the window enables and the
// box that has the focus are seen whole (not cut by the window's edge, by a scrolled view or by the
// screen), and every caption, label, button and frame title shows its text whole (by its font's
// metrics, its wrapped lines counted). The reasons window and the salary editors show their columns
// without scrolling across.
// One screen a run, its size the program's first argument ("1024x768", "1280x720", "1366x768", "1920x1080").
#include "DrawnFrames.h"
#include "OtherProgram.h"
#include "TwoScreens.h"
#include "Windows.h"
#include "session/SharedWidgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>
#include <functional>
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

// Where `c`'s rectangle stands in its window.
QRect InWindow(const QWidget* c) { return QRect(c->mapTo(c->window(), QPoint(0, 0)), c->size()); }

// Where the ink of `text` stands when it is drawn in `box` as a label or a button draws it, by the
// font's metrics: its lines broken at the box's width where it wraps (a word longer than the width
// stands out of it), the lines placed one under the other by the font's line spacing and the block
// by the alignment; across, each line as wide as its characters' advances, and down, as high as
// its glyphs' tight bounds.
QRect TextInk(const QFont& font, const QRect& box, int flags, QString text)
{
    if (flags & Qt::TextShowMnemonic)
        text.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
    const QFontMetrics fm(font);
    struct Line { QString text; qreal width; };
    QList<Line> lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode((flags & Qt::TextWordWrap) ? QTextOption::WordWrap : QTextOption::ManualWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(box.width());
            lines.append({paragraph.mid(line.textStart(), line.textLength()).trimmed(), line.naturalTextWidth()});
        }
        layout.endLayout();
    }
    const qreal height = lines.size() * qreal(fm.lineSpacing()) - fm.leading();
    qreal y = box.top();
    if (flags & Qt::AlignVCenter)
        y += (box.height() - height) / 2;
    else if (flags & Qt::AlignBottom)
        y += box.height() - height;
    QRectF ink;
    for (const Line& line : std::as_const(lines)) {
        qreal x = box.left();
        if (flags & Qt::AlignHCenter)
            x += (box.width() - line.width) / 2;
        else if (flags & Qt::AlignRight)
            x += box.width() - line.width;
        const QRect glyphs = fm.tightBoundingRect(line.text);
        if (!line.text.isEmpty())
            ink |= QRectF(x, y + fm.ascent() + glyphs.top(), line.width, glyphs.height());
        y += fm.lineSpacing();
    }
    return ink.toAlignedRect();
}

// Where the ink of a label's text stands in the label: plain text as above; rich text laid out as
// a document at the label's width where it wraps.
QRect LabelInk(const QLabel* l, const QRect& room)
{
    const Qt::TextFormat format = l->textFormat() == Qt::AutoText
                                      ? (Qt::mightBeRichText(l->text()) ? Qt::RichText : Qt::PlainText)
                                      : l->textFormat();
    if (format == Qt::RichText || format == Qt::MarkdownText) {
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        doc.setDocumentMargin(0);
        if (format == Qt::RichText)
            doc.setHtml(l->text());
        else
            doc.setMarkdown(l->text());
        doc.setTextWidth(l->wordWrap() ? room.width() : -1);
        const QSize size(int(std::ceil(l->wordWrap() ? doc.idealWidth() : doc.size().width())), int(std::ceil(doc.size().height())));
        return QRect(room.topLeft(), size);
    }
    int flags = int(l->alignment()) | (l->buddy() ? Qt::TextShowMnemonic : 0);
    if (l->wordWrap())
        flags |= Qt::TextWordWrap;
    // A wrapping label lays out its text with the places a formula may break.
    if (dynamic_cast<const WrappingLabel*>(l))
        return TextInk(l->font(), room, flags & ~Qt::TextShowMnemonic, WrappingLabel::ShownText(l->text(), l->buddy()));
    return TextInk(l->font(), room, flags, l->text());
}

// The shown labels, buttons and frame titles of the window whose text does not stand whole: wider
// or taller (its wrapped lines counted) than the room its box gives it, its box cut by a parent
// other than a scrolled view, or its box over another's of the same layouts.
QStringList CutTexts(QWidget* window)
{
    QStringList out;
    auto name = [](const QWidget* c) {
        return c->objectName().isEmpty() ? c->parentWidget()->objectName() + QStringLiteral(">") + c->metaObject()->className()
                                         : c->objectName();
    };
    auto size = [](const QSize& s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); };
    QList<QWidget*> texts;
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (c->window() != window || !c->isVisible() || c->width() <= 0 || c->height() <= 0)
            continue;
        QString text;
        QRect room;
        QRect ink;   // where its text's ink stands
        if (auto* l = qobject_cast<QLabel*>(c)) {
            if (l->text().isEmpty())
                continue;
            text = l->text();
            room = l->contentsRect().marginsRemoved(QMargins(l->margin(), l->margin(), l->margin(), l->margin()));
            ink = LabelInk(l, room);
        } else if (auto* b = qobject_cast<QAbstractButton*>(c)) {
            if (b->text().isEmpty())
                continue;
            QStyleOptionButton option;
            option.initFrom(b);
            option.text = b->text();
            option.icon = b->icon();
            option.iconSize = b->iconSize();
            const bool push = qobject_cast<QPushButton*>(b) != nullptr;
            const QStyle::SubElement contents = push ? QStyle::SE_PushButtonContents
                                                : qobject_cast<QRadioButton*>(b) ? QStyle::SE_RadioButtonContents
                                                                                 : QStyle::SE_CheckBoxContents;
            text = b->text();
            room = b->style()->subElementRect(contents, &option, b);
            if (!b->icon().isNull())
                room.setLeft(room.left() + b->iconSize().width() + 4);
            ink = TextInk(b->font(), room, (push ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextShowMnemonic,
                          b->text());
        } else if (auto* g = qobject_cast<QGroupBox*>(c)) {
            if (g->title().isEmpty())
                continue;
            QStyleOptionGroupBox option;
            option.initFrom(g);
            option.text = g->title();
            option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            option.lineWidth = 1;
            option.textAlignment = g->alignment();
            text = g->title();
            room = g->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, g).intersected(g->rect());
            ink = TextInk(g->font(), room, Qt::AlignCenter | Qt::TextShowMnemonic, g->title());
        } else {
            continue;
        }
        if (!room.contains(ink))
            out << QStringLiteral("%1 \"%2\" inks %3 in %4").arg(name(c), text.left(40), Place(ink), Place(room));
        // Cut by a parent, up to the content of a scrolled view (which the user scrolls).
        QRect r = c->rect();
        for (const QWidget* p = c; !p->isWindow(); p = p->parentWidget()) {
            const QWidget* parent = p->parentWidget();
            if (qobject_cast<QAbstractScrollArea*>(parent->parentWidget()))
                break;
            r = r.translated(p->pos()).intersected(parent->rect());
        }
        if (r.size() != c->size())
            out << QStringLiteral("%1 shows %2 of its %3").arg(name(c), size(r.size()), size(c->size()));
        texts << c;
    }
    // Two boxes the layouts place side by side never meet.
    const auto laidOut = [](const QWidget* c) {
        const QWidget* p = c->parentWidget();
        return p && p->layout() && (p->layout()->indexOf(const_cast<QWidget*>(c)) >= 0
                                    || std::any_of(p->findChildren<QLayout*>().cbegin(), p->findChildren<QLayout*>().cend(),
                                                   [c](QLayout* l) { return l->indexOf(const_cast<QWidget*>(c)) >= 0; }));
    };
    for (qsizetype i = 0; i < texts.size(); ++i)
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            QWidget* a = texts[i];
            QWidget* b = texts[j];
            if (a->parentWidget() == b->parentWidget() && laidOut(a) && laidOut(b) && InWindow(a).intersects(InWindow(b)))
                out << QStringLiteral("%1 stands over %2").arg(name(a), name(b));
        }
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

// Opens the window of the current test row (window, form, fy, quarter, pages) on its statement
// with openbox's frames, and hands it to `look` as it opens, as an entry starts (an editor's Modify
// or Add) and on each page a button of the row shows in its place.
void LookThrough(const std::function<void(const OpenboxFrames& frames, QWidget* window, const QString& when)>& look)
{
    QFETCH(QString, window);
    QFETCH(QString, form);
    QFETCH(QString, fy);
    QFETCH(QString, quarter);
    QFETCH(QStringList, pages);
    const OpenboxFrames frames;
    WindowHome h(form, fy, quarter);
    AddEditorRecords(h, window);
    WizardState wizard;
    const std::unique_ptr<QWidget> w = OpenWindow(window, h, wizard);
    QVERIFY(w);
    QVERIFY(ShownActive(w.get()));
    QCoreApplication::processEvents();
    look(frames, w.get(), QStringLiteral("opened"));
    if (IsEditor(window)) {
        StartEditing(w.get(), window);
        QCoreApplication::processEvents();
        look(frames, w.get(), QStringLiteral("after Modify or Add"));
    }
    for (const QString& page : pages) {
        QTest::mouseClick(button(w.get(), qPrintable(page)), Qt::LeftButton);
        QCoreApplication::processEvents();
        look(frames, w.get(), page);
    }
}

// Every window of the program, on a statement it opens on; the pages a button of the window shows
// in its place (the salary editors' pop-up frames).
void WindowRows()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("fy");
    QTest::addColumn<QString>("quarter");
    QTest::addColumn<QStringList>("pages");
    const QString older = QStringLiteral("2009-2010");
    const QString newer = QStringLiteral("2020-2021");
    const QString q26 = QStringLiteral("26Q");
    const QString q24 = QStringLiteral("24Q");
    const QString q2 = QStringLiteral("Q2");
    const QString q4 = QStringLiteral("Q4");
    const QStringList additional{QStringLiteral("cmdAdditionalDetails")};
    const struct { QString name, form, fy, quarter; QStringList pages; } windows[] = {
        {QStringLiteral("frmSplash"), q26, newer, q2, {}},
        {QStringLiteral("frmRMain"), q26, newer, q2, {}},
        {kFrmCreateFileFVU3, q26, newer, q2, {}},
        {kFrmCreateFile, q26, older, q2, {}},
        {QStringLiteral("frmCSIFile"), q26, newer, q2, {}},
        {QStringLiteral("frmImport"), q26, newer, q2, {}},
        {QStringLiteral("frmImportSalaryDetails"), q24, newer, q4, {}},
        {kFrmDeductor, q26, newer, q2, {}},
        {kFrmChallanDetails, q26, older, q2, {}},
        {kFrmChallanDetailsFVU3, q26, newer, q2, {}},
        {kFrmChallanDetailsFVU3, QStringLiteral("27EQ"), newer, q2, {}},
        {kFrmTrans, q26, older, q2, {}},
        {kFrmTransFVU3, q26, newer, q2, {}},
        {kFrmTransFVU3, QStringLiteral("27Q"), newer, q2, {}},
        {kFrmTransFVU3, q24, newer, q4, {}},
        {QStringLiteral("frmPan deductee"), q26, newer, q2, {}},
        {QStringLiteral("frmPan employee"), q24, newer, q4, {}},
        {QStringLiteral("frmPan reasons"), q26, newer, q2, {}},
        {kFrmSalary, q24, QStringLiteral("2012-2013"), q4, {}},
        {kFrmSalary1314, q24, QStringLiteral("2016-2017"), q4, additional},
        {kFrmSalary1819, q24, QStringLiteral("2023-2024"), q4,
         {QStringLiteral("cmdTaxDetails"), QStringLiteral("cmdExamptionDetails"), QStringLiteral("cmdVIADetails"),
          QStringLiteral("cmdAdditionalDetails")}},
        {QStringLiteral("frmWelcome first page"), q26, newer, q2, {}},
        {QStringLiteral("frmWelcome challan page"), q26, newer, q2, {}},
        {QStringLiteral("frmWelcome deductee page"), q26, newer, q2, {}},
        {QStringLiteral("frmWelcome spreadsheet group"), q26, newer, q2, {}},
        {QStringLiteral("frmReadChallan"), q26, newer, q2, {}},
    };
    for (const auto& w : windows)
        QTest::newRow(qPrintable(QStringLiteral("%1 %2 %3").arg(w.name, w.form, w.fy)))
            << w.name << w.form << w.fy << w.quarter << w.pages;
}

} // namespace

class TstWindowScreens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reachable_data() { WindowRows(); }
    void reachable()
    {
        QStringList unreachable;
        LookThrough([&](const OpenboxFrames& frames, QWidget* w, const QString& when) {
            for (const QString& u : Unreachable(frames, w))
                unreachable << when + QStringLiteral(": ") + u;
        });
        QVERIFY2(unreachable.isEmpty(), qPrintable(unreachable.join(QStringLiteral("; "))));
    }

    // Every caption, label, button and frame title of every window stands whole, as it opens, as an
    // entry starts and on each page a button shows in its place.
    void textsWhole_data() { WindowRows(); }
    void textsWhole()
    {
        QStringList cut;
        LookThrough([&](const OpenboxFrames&, QWidget* w, const QString& when) {
            for (const QString& c : CutTexts(w))
                cut << when + QStringLiteral(": ") + c;
        });
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }

    // The reasons window and the salary editors show their columns whole across on a screen of
    // 1024x768 and larger: their content does not scroll across, as it opens, as an entry starts
    // and on each page a button shows in its place.
    void wholeAcross_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("fy");
        QTest::addColumn<QString>("quarter");
        QTest::addColumn<QStringList>("pages");
        const QString q24 = QStringLiteral("24Q"), q4 = QStringLiteral("Q4");
        QTest::newRow("reasons") << QStringLiteral("frmPan reasons") << QStringLiteral("26Q") << QStringLiteral("2020-2021")
                                 << QStringLiteral("Q2") << QStringList();
        QTest::newRow("reasons with certificates") << QStringLiteral("frmPan reasons") << QStringLiteral("27EQ")
                                                   << QStringLiteral("2013-2014") << QStringLiteral("Q2") << QStringList();
        QTest::newRow("salary 2012-13") << kFrmSalary << q24 << QStringLiteral("2012-2013") << q4 << QStringList();
        QTest::newRow("salary 2016-17") << kFrmSalary1314 << q24 << QStringLiteral("2016-2017") << q4
                                        << QStringList{QStringLiteral("cmdAdditionalDetails")};
        QTest::newRow("salary 2023-24") << kFrmSalary1819 << q24 << QStringLiteral("2023-2024") << q4
                                        << QStringList{QStringLiteral("cmdTaxDetails"), QStringLiteral("cmdExamptionDetails"),
                                                       QStringLiteral("cmdVIADetails"), QStringLiteral("cmdAdditionalDetails")};
    }
    void wholeAcross()
    {
        QStringList scrolled;
        LookThrough([&](const OpenboxFrames&, QWidget* w, const QString& when) {
            auto* panes = w->findChild<QScrollArea*>();
            if (!panes)
                scrolled << when + QStringLiteral(": no scrolling content");
            else if (const int across = panes->horizontalScrollBar()->maximum(); across > 0)
                scrolled << QStringLiteral("%1: %2 px (content %3 wide in a view of %4)")
                                .arg(when)
                                .arg(across)
                                .arg(panes->widget()->width())
                                .arg(panes->viewport()->width());
        });
        QVERIFY2(scrolled.isEmpty(), qPrintable(scrolled.join(QStringLiteral("; "))));
    }

    // What the window manager was seen to draw is forgotten with the frames that drew it: a window
    // placed once another source of frames is installed is never placed by the frame the one
    // before drew.
    void framesSeenForgottenWithTheirSource()
    {
        WindowHome h(QStringLiteral("26Q"), QStringLiteral("2020-2021"), QStringLiteral("Q2"));
        WizardState wizard;
        {
            const OpenboxFrames frames;
            const std::unique_ptr<QWidget> w = OpenWindow(QStringLiteral("frmCSIFile"), h, wizard);
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            QCoreApplication::processEvents();
            QCOMPARE(SeenFrame(true), QMargins(1, 20, 1, 1));
        }
        QCOMPARE(SeenFrame(true), QMargins());
        QCOMPARE(SeenFrame(false), QMargins());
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
        QVERIFY(ShownActive(w.get()));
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
        QVERIFY(ShownActive(w.get()));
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
