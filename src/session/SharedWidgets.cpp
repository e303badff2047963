#include "session/SharedWidgets.h"
#include "platform/Services.h"
#include "session/SharedRoutines.h"
#include "platform/GuiServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHash>
#include <QLayout>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QShortcutEvent>
#include <QTabletEvent>
#include <QWheelEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QResizeEvent>
#include <QStyle>
#include <QTimer>
#include <QWindow>

namespace mendora {

QPushButton* MakeButton(const QString& name, const QString& caption, QWidget* parent, const QString& tip, EnterPress enter)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    if (enter == EnterPress::WhenFocused)
        b->setAutoDefault(false);
    return b;
}

QLabel* MakeLabel(const QString& name, const QString& text, QWidget* parent, Qt::TextFormat format)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(format);
    l->setText(text);
    return l;
}

namespace {

// Whether the frame is painted over the widget: at the first parent they share, the child that
// holds the frame stands later in the order of its siblings (raise() moves a child to the end).
bool InFrontOf(const QWidget* frame, const QWidget* widget)
{
    for (const QWidget* a = widget; a->parentWidget(); a = a->parentWidget()) {
        const QWidget* parent = a->parentWidget();
        if (!parent->isAncestorOf(frame))
            continue;
        const QWidget* b = frame;
        while (b->parentWidget() != parent)
            b = b->parentWidget();
        const QObjectList& siblings = parent->children();
        return siblings.indexOf(b) > siblings.indexOf(a);
    }
    return false;
}

class FrameCover : public QObject {
public:
    explicit FrameCover(QWidget* frame) : QObject(frame), m_frame(frame) { frame->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_frame) {
            const QEvent::Type t = event->type();
            if (t == QEvent::Hide) {
                uncover();
            } else if (t == QEvent::Show || ((t == QEvent::Move || t == QEvent::Resize) && m_frame->isVisible())) {
                uncover();
                cover();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void cover()
    {
        QWidget* window = m_frame->window();
        const QRect over(m_frame->mapTo(window, QPoint(0, 0)), m_frame->size());
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (w->focusPolicy() == Qt::NoFocus || w->window() != window || m_frame->isAncestorOf(w)
                || w->isAncestorOf(m_frame) || !w->isVisibleTo(window))
                continue;
            if (!over.contains(w->mapTo(window, w->rect().center())) || !InFrontOf(m_frame, w))
                continue;
            m_covered.append({w, w->focusPolicy()});
            w->setFocusPolicy(Qt::NoFocus);
        }
    }

    void uncover()
    {
        for (const Covered& c : std::as_const(m_covered))
            if (c.widget && c.widget->focusPolicy() == Qt::NoFocus)
                c.widget->setFocusPolicy(c.policy);
        m_covered.clear();
    }

    struct Covered {
        QPointer<QWidget> widget;
        Qt::FocusPolicy policy;
    };
    QWidget* m_frame;
    QList<Covered> m_covered;
};

} // namespace

void CoverControls(QWidget* frame) { new FrameCover(frame); }

// ---- wrapping labels -----------------------------------------------------------------------------

// What a wrapping label knows of its text: its shown characters (mnemonics resolved), the places a
// line may end and how far along its paragraph each stands, measured once from one shaping of the
// text; and the lines laid out for painting at the width it was last painted at. The height at a
// width is counted from the measures alone, and painting breaks the lines where that count did.
struct WrappingLabel::Laid {
    QString text;                 // the label's text these hold for
    QFont font;
    bool mnemonic = false;
    bool wraps = true;
    bool prepared = false;
    // Of the text alone.
    QString shown;                // '\n' as a line separator, "&&" as "&", a mnemonic's "&" dropped
    int underlined = -1;          // the mnemonic's character in `shown`
    // A piece ends where a line may end: `ink` where its last visible character ends (and its
    // glyph's ink past that), `next` where the piece after it starts (its trailing blanks passed),
    // both from its paragraph's start.
    struct Piece {
        int end;                  // the character after it
        qreal ink;
        qreal next;
    };
    struct Paragraph {
        int start;
        qreal lineHeight;
        QList<Piece> pieces;
    };
    QList<Paragraph> paragraphs;
    int oneLine = 0;              // its lines' widest natural width, unwrapped
    int longestWord = 0;
    int lineHeight = 0;
    // Painted at one width (or none yet), its lines that high.
    int width = -1;
    int height = 0;
    QTextLayout painted;
    int layouts = 0;              // the times its text was shaped and laid out
};

WrappingLabel::WrappingLabel(QWidget* parent, int preferredChars)
    : QLabel(parent), m_preferredChars(preferredChars), m_laid(std::make_shared<Laid>())
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

WrappingLabel* MakeWrappingLabel(const QString& name, const QString& text, QWidget* parent, int preferredChars)
{
    auto* l = new WrappingLabel(parent, preferredChars);
    l->setObjectName(name);
    l->setText(text);
    return l;
}

QString WrappingLabel::ShownText(const QString& text, bool mnemonic, int* underlined)
{
    // A formula's operators and closing brackets end a piece a line may break after, as the blanks
    // between words do ("(373)=[368+370+371-(369+372)]"): a break there marked by a zero-width space.
    const auto breaksAfter = [](QChar c) {
        return c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('=') || c == QLatin1Char('/')
               || c == QLatin1Char(')') || c == QLatin1Char(']');
    };
    const auto closes = [](QChar c) {
        return c.isSpace() || c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char(',') || c == QLatin1Char('.');
    };
    QString shown;
    if (underlined)
        *underlined = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);
        // With a buddy, "&x" marks x as the access key and "&&" shows "&".
        if (mnemonic && c == QLatin1Char('&') && i + 1 < text.size()) {
            c = text.at(++i);
            if (c != QLatin1Char('&') && underlined && *underlined < 0)
                *underlined = int(shown.size());
        }
        // A tab stands as a blank: its width would depend on where a line starts.
        shown.append(c == QLatin1Char('\n') ? QChar(QChar::LineSeparator) : c == QLatin1Char('\t') ? QChar(QLatin1Char(' ')) : c);
        if (breaksAfter(c) && i + 1 < text.size() && !closes(text.at(i + 1)) && !breaksAfter(text.at(i + 1)))
            shown.append(QChar(0x200B));
    }
    return shown;
}

namespace {

// A character a line hangs past its width at its end: a blank, a zero-width space, the separator.
bool Hangs(QChar c) { return c.isSpace() || c == QChar(0x200B) || c == QChar(QChar::LineSeparator); }
// A blank a line may end after (a no-break space is none).
bool BreakableBlank(QChar c)
{
    return c.isSpace() && c != QChar(QChar::LineSeparator) && c.decompositionTag() != QChar::NoBreak;
}

} // namespace

WrappingLabel::Laid& WrappingLabel::prepared() const
{
    Laid& l = *m_laid;
    const bool mnemonic = buddy() != nullptr;
    if (l.prepared && l.text == text() && l.font == font() && l.mnemonic == mnemonic && l.wraps == wordWrap())
        return l;
    l.prepared = true;
    l.text = text();
    l.font = font();
    l.mnemonic = mnemonic;
    l.wraps = wordWrap();
    l.width = -1;
    l.shown = ShownText(l.text, mnemonic, &l.underlined);
    QList<QTextLayout::FormatRange> formats;
    if (l.underlined >= 0 && style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this)) {
        QTextLayout::FormatRange range;
        range.start = l.underlined;
        range.length = 1;
        range.format.setFontUnderline(true);
        formats = {range};
    }
    l.painted.setFont(l.font);
    l.painted.setText(l.shown);
    l.painted.setFormats(formats);

    // The text shaped once and measured along it at every place a line may end. Its paragraphs are
    // laid out in lines of a few hundred characters, each ending where a line may, so that every
    // measure walks a short line: positions along a paragraph add up its lines' widths.
    constexpr int kMeasured = 256;
    const int size = int(l.shown.size());
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, l.shown);
    const QFontMetricsF fm(l.font);
    QTextLayout measure(l.shown, l.font);
    measure.setFormats(formats);
    QTextOption unwrapped;
    unwrapped.setWrapMode(QTextOption::ManualWrap);
    measure.setTextOption(unwrapped);
    measure.beginLayout();
    l.paragraphs.clear();
    qreal oneLine = 0, longestWord = 0;
    bool open = false;   // a paragraph goes on in the next line
    qreal along = 0;     // where the line starts in its paragraph
    for (QTextLine line = measure.createLine(); line.isValid(); line = measure.createLine()) {
        if (!open)
            l.paragraphs.append({line.textStart(), 0, {}});
        Laid::Paragraph& p = l.paragraphs.last();
        if (!open)
            along = 0;
        int upTo = size;
        if (line.textStart() + kMeasured < size) {
            breaks.setPosition(line.textStart() + kMeasured);
            upTo = std::max(line.textStart() + 1, int(breaks.toNextBoundary()));
        }
        line.setNumColumns(std::max(1, upTo - line.textStart()));
        const int end = line.textStart() + line.textLength();
        const qreal origin = line.cursorToX(line.textStart());
        int from = line.textStart();
        while (from < end) {
            breaks.setPosition(from);
            int to = int(breaks.toNextBoundary());
            if (to < 0 || to > end)
                to = end;
            // The layout also ends a line after any blanks a line may break at.
            for (int i = from + 1; i < to; ++i)
                if (BreakableBlank(l.shown.at(i - 1)) && !BreakableBlank(l.shown.at(i))) {
                    to = i;
                    break;
                }
            int visible = to;
            while (visible > from && Hangs(l.shown.at(visible - 1)))
                --visible;
            const qreal advance = along + line.cursorToX(visible) - origin;
            const qreal start = p.pieces.isEmpty() ? 0 : p.pieces.last().next;
            longestWord = std::max(longestWord, advance - start);
            // A line ends where its last glyph's ink ends, where that reaches past its advance.
            const qreal past = visible > from ? std::max<qreal>(0, -fm.rightBearing(l.shown.at(visible - 1))) : 0;
            p.pieces.append({to, advance + past, along + line.cursorToX(to) - origin});
            from = to;
        }
        p.lineHeight = std::max(p.lineHeight, line.height());
        oneLine = std::max(oneLine, along + line.naturalTextWidth());
        // A separator ends the paragraph (the line then stops short of where it was asked to).
        open = end < size && end >= upTo && l.shown.at(end - 1).category() != QChar::Separator_Line
               && l.shown.at(end - 1).category() != QChar::Separator_Paragraph;
        along += line.cursorToX(end) - origin;
    }
    measure.endLayout();
    ++l.layouts;
    l.oneLine = int(std::ceil(oneLine));
    l.longestWord = int(std::ceil(longestWord));
    l.lineHeight = int(std::ceil(fm.height()));
    return l;
}

int WrappingLabel::breakLines(int width, QList<int>* starts) const
{
    const Laid& l = prepared();
    qreal height = 0;
    for (const Laid::Paragraph& p : l.paragraphs) {
        if (starts)
            starts->append(p.start);
        int lines = 1;
        qreal lineStart = 0;
        for (qsizetype i = 0; i < p.pieces.size(); ++i) {
            // A piece starts a line where it would reach past the width, unless it is the line's first.
            const qreal start = i > 0 ? p.pieces[i - 1].next : 0;
            if (l.wraps && start > lineStart && p.pieces[i].ink - lineStart > width) {
                ++lines;
                lineStart = start;
                if (starts)
                    starts->append(p.pieces[i - 1].end);
            }
        }
        height += lines * p.lineHeight;
    }
    return int(std::ceil(height));
}

const WrappingLabel::Laid& WrappingLabel::laidOut(int width) const
{
    Laid& l = prepared();
    if (l.width == width)
        return l;
    QList<int> starts;
    l.height = breakLines(width, &starts);
    starts.append(int(l.shown.size()));
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::ManualWrap);
    l.painted.setTextOption(option);
    l.painted.beginLayout();
    qreal y = 0;
    for (qsizetype i = 0; i + 1 < starts.size(); ++i) {
        QTextLine line = l.painted.createLine();
        if (!line.isValid())
            break;
        line.setNumColumns(std::max(1, starts[i + 1] - starts[i]), width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    l.painted.endLayout();
    ++l.layouts;
    l.width = width;
    return l;
}

int WrappingLabel::layoutsForTest() const { return m_laid->layouts; }

namespace {

// The room a label's frame, contents margins and margin take around its text.
QSize TextExtra(const QLabel* l)
{
    return l->size() - l->contentsRect().size() + QSize(2 * l->margin(), 2 * l->margin());
}

} // namespace

QSize WrappingLabel::sizeHint() const
{
    const Laid& l = prepared();
    int width = l.oneLine;
    if (m_preferredChars > 0)
        width = std::min(width, std::max(l.longestWord, fontMetrics().averageCharWidth() * m_preferredChars));
    const QSize extra = TextExtra(this);
    return QSize(width + extra.width(), heightForWidth(width + extra.width()));
}

QSize WrappingLabel::minimumSizeHint() const
{
    const Laid& l = prepared();
    const QSize extra = TextExtra(this);
    return QSize((l.wraps ? l.longestWord : l.oneLine) + extra.width(), l.lineHeight + extra.height());
}

int WrappingLabel::heightForWidth(int width) const
{
    const QSize extra = TextExtra(this);
    return breakLines(std::max(0, width - extra.width()), nullptr) + extra.height();
}

void WrappingLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect r = contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
    const Laid& l = laidOut(r.width());
    qreal y = r.top();
    if (alignment() & Qt::AlignBottom)
        y += r.height() - l.height;
    else if (!(alignment() & Qt::AlignTop))
        y += (r.height() - l.height) / 2.0;
    painter.setPen(QPen(palette().brush(foregroundRole()), 1));
    l.painted.draw(&painter, QPointF(r.left(), y));
}

void WrappingLabel::changeEvent(QEvent* event)
{
    // A style may underline access keys otherwise, or draw other glyphs: measured again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_laid->prepared = false;
    QLabel::changeEvent(event);
}

namespace {

// The layout of a WrappingRow: its items side by side where the width gives each its least width,
// else one under the other at the whole width. It answers the height it needs at a width, so that
// a window is sized for the arrangement its width gives, and it picks the arrangement where it
// places its items, once for each size it is given.
class WrapLayout : public QLayout {
public:
    explicit WrapLayout(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }
    ~WrapLayout() override
    {
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }

    void addWidget(QWidget* w, int stretch)
    {
        QLayout::addWidget(w);
        m_stretch.last() = stretch;
    }

    void addItem(QLayoutItem* item) override
    {
        m_items.append(item);
        m_stretch.append(0);
        invalidate();
    }
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override
    {
        if (index < 0 || index >= m_items.size())
            return nullptr;
        m_stretch.removeAt(index);
        QLayoutItem* item = m_items.takeAt(index);
        invalidate();
        return item;
    }
    Qt::Orientations expandingDirections() const override
    {
        Qt::Orientations o;
        for (const QLayoutItem* item : m_items)
            o |= item->expandingDirections();
        return o;
    }

    // Side by side: as wide as the items ask for, as high as the highest.
    QSize sizeHint() const override
    {
        QSize s(spacingAcross(), 0);
        for (const QLayoutItem* item : shown()) {
            s.rwidth() += item->sizeHint().width();
            s.setHeight(std::max(s.height(), item->sizeHint().height()));
        }
        return s.grownBy(contentsMargins());
    }
    // One under the other: as wide as the widest item's least width.
    QSize minimumSize() const override
    {
        QSize s;
        for (const QLayoutItem* item : shown())
            s = s.expandedTo(item->minimumSize());
        return s.grownBy(contentsMargins());
    }
    QSize maximumSize() const override { return QSize(QLAYOUTSIZE_MAX, QLAYOUTSIZE_MAX); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        if (width != m_hfwWidth) {
            m_hfwWidth = width;
            m_hfw = arrange(QRect(0, 0, width, 0), nullptr);
        }
        return m_hfw;
    }
    void invalidate() override
    {
        m_hfwWidth = -1;
        QLayout::invalidate();
    }
    void setGeometry(const QRect& r) override
    {
        QLayout::setGeometry(r);
        QList<QRect> places;
        arrange(r, &places);
        const QList<QLayoutItem*> items = shown();
        for (qsizetype i = 0; i < items.size(); ++i)
            items[i]->setGeometry(places[i]);
    }

private:
    QList<QLayoutItem*> shown() const
    {
        QList<QLayoutItem*> out;
        for (QLayoutItem* item : m_items)
            if (!item->isEmpty())
                out << item;
        return out;
    }
    int stretchOf(const QLayoutItem* item) const { return m_stretch.value(m_items.indexOf(const_cast<QLayoutItem*>(item))); }
    int spacingAcross() const { return std::max(0, spacing()) * std::max(0, int(shown().size()) - 1); }
    static int heightAt(const QLayoutItem* item, int width)
    {
        return item->hasHeightForWidth() ? std::max(item->heightForWidth(width), item->minimumSize().height())
                                         : item->sizeHint().height();
    }

    // The places of the shown items within `r` (its height ignored where `places` is null), and
    // the height they take.
    int arrange(const QRect& whole, QList<QRect>* places) const
    {
        ++m_arrangements;
        const QRect r = whole.marginsRemoved(contentsMargins());
        const QList<QLayoutItem*> items = shown();
        const int gap = std::max(0, spacing());
        int least = spacingAcross();
        for (const QLayoutItem* item : items)
            least += item->minimumSize().width();
        int height = 0;
        if (r.width() >= least) {
            // Side by side: each its least width, then toward the width it asks for, then what is
            // left to those that stretch (or to every one where none does), within their largest.
            QList<int> widths;
            int left = r.width() - least;
            int wanting = 0;
            for (const QLayoutItem* item : items) {
                widths << item->minimumSize().width();
                wanting += std::max(0, item->sizeHint().width() - item->minimumSize().width());
            }
            if (wanting > 0) {
                const int given = std::min(left, wanting);
                for (qsizetype i = 0; i < items.size(); ++i) {
                    const int want = std::max(0, items[i]->sizeHint().width() - items[i]->minimumSize().width());
                    widths[i] += int(qint64(given) * want / wanting);
                }
                left = r.width() - spacingAcross() - std::accumulate(widths.cbegin(), widths.cend(), 0);
            }
            int stretches = 0;
            for (const QLayoutItem* item : items)
                stretches += stretchOf(item);
            for (qsizetype i = 0; i < items.size() && left > 0; ++i) {
                const int share = stretches > 0 ? int(qint64(left) * stretchOf(items[i]) / stretches)
                                                : left / int(items.size() - i);
                const int take = std::min(share, items[i]->maximumSize().width() - widths[i]);
                if (take > 0) {
                    widths[i] += take;
                    if (stretches == 0)
                        left -= take;
                }
            }
            int x = r.x();
            for (qsizetype i = 0; i < items.size(); ++i)
                height = std::max(height, heightAt(items[i], widths[i]));
            if (places)
                for (qsizetype i = 0; i < items.size(); ++i) {
                    places->append(QRect(x, r.y(), widths[i], r.height()));
                    x += widths[i] + gap;
                }
        } else {
            // One under the other, each as wide as the row (within its largest width).
            int y = r.y();
            for (const QLayoutItem* item : items) {
                const int w = std::min(r.width(), item->maximumSize().width());
                const int h = heightAt(item, w);
                if (places)
                    places->append(QRect(r.x(), y, w, h));
                y += h + gap;
                height += h;
            }
            height += gap * std::max(0, int(items.size()) - 1);
        }
        return height + contentsMargins().top() + contentsMargins().bottom();
    }

    QList<QLayoutItem*> m_items;
    QList<int> m_stretch;
    mutable int m_hfwWidth = -1;
    mutable int m_hfw = 0;
    mutable int m_arrangements = 0;

public:
    int arrangements() const { return m_arrangements; }
};

} // namespace

WrappingRow::WrappingRow(QWidget* parent) : QWidget(parent), m_layout(new WrapLayout(this)) {}

void WrappingRow::add(QWidget* w, int stretch) { static_cast<WrapLayout*>(m_layout)->addWidget(w, stretch); }

int WrappingRow::arrangementsForTest() const { return static_cast<const WrapLayout*>(m_layout)->arrangements(); }

bool RequireText(QLineEdit* box, const QString& caption)
{
    if (!box->text().isEmpty())
        return false;
    ShowMessage(caption + QStringLiteral(" Can not Be Empty"), QStringLiteral("vAvo"), MsgIcon::Warning);
    box->setFocus();
    return true;
}

int FindComboIndex(const QComboBox* combo, const QString& value, bool byItemData)
{
    QStringList texts;
    QList<QVariant> data;
    for (int i = 0; i < combo->count(); ++i) {
        texts.append(combo->itemText(i));
        data.append(combo->itemData(i));
    }
    return FindComboIndex(texts, data, value, byItemData);
}

void FillMinistryList(QComboBox* combo) { combo->addItems(MinistryList()); }

QIcon WelcomeIcon() { return QIcon(QStringLiteral(":/icons/frmWelcome.png")); }

} // namespace mendora

#include <QKeyEvent>

namespace mendora {

namespace {
class NumericKeyFilter : public QObject {
public:
    NumericKeyFilter(QObject* parent, bool allowDecimalPoint) : QObject(parent), m_decimal(allowDecimalPoint) {}
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            if (!text.isEmpty() && !IsWindowKey(*key)) {
                int code = text.at(0).unicode();
                FilterNumericKey(code, m_decimal);
                if (code == 0)
                    return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
private:
    bool m_decimal;
};
} // namespace

bool IsWindowKey(const QKeyEvent& key) { return key.key() == Qt::Key_Escape; }

namespace {
const char* const kClosingCommand = "mendoraClosingCommand";
}

void MarkClosingCommand(QAbstractButton* command) { command->setProperty(kClosingCommand, true); }

namespace {

// The part an input event plays in a gesture of the pointer (mouse, wheel, pen or finger).
enum class GestureInput { None, Starts, DoubleClick, Continues, Key };

GestureInput gestureInput(const QEvent& e)
{
    switch (e.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TabletPress:
    case QEvent::TouchBegin:
        return GestureInput::Starts;
    case QEvent::MouseButtonDblClick:
        return GestureInput::DoubleClick;
    case QEvent::Wheel: {
        // A notch of a wheel is a gesture of its own; a touchpad's scroll goes on until it ends.
        const Qt::ScrollPhase phase = static_cast<const QWheelEvent&>(e).phase();
        return phase == Qt::NoScrollPhase || phase == Qt::ScrollBegin ? GestureInput::Starts : GestureInput::Continues;
    }
    case QEvent::MouseMove:
        return static_cast<const QMouseEvent&>(e).buttons() == Qt::NoButton ? GestureInput::None : GestureInput::Continues;
    case QEvent::TabletMove:
        return static_cast<const QTabletEvent&>(e).buttons() == Qt::NoButton ? GestureInput::None : GestureInput::Continues;
    case QEvent::MouseButtonRelease:
    case QEvent::TabletRelease:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return GestureInput::Continues;
    case QEvent::ContextMenu:
        // The menu a right press or release asks for belongs to that press; the menu key is a key.
        return static_cast<const QContextMenuEvent&>(e).reason() == QContextMenuEvent::Mouse ? GestureInput::Continues
                                                                                             : GestureInput::None;
    case QEvent::KeyPress:
        return IsModifierAlone(static_cast<const QKeyEvent&>(e)) ? GestureInput::None : GestureInput::Key;
    default:
        return GestureInput::None;
    }
}

// Hands an event of the objects it watches to a function (the rule's filters on the application
// and on the areas whose presses it watches).
class ForwardingFilter : public QObject {
public:
    ForwardingFilter(QObject* parent, std::function<bool(QObject*, QEvent*)> filter)
        : QObject(parent), m_filter(std::move(filter))
    {}
    bool eventFilter(QObject* watched, QEvent* e) override { return m_filter(watched, e); }

private:
    std::function<bool(QObject*, QEvent*)> m_filter;
};

// The one rule per user gesture, with all its state; one for the application, which owns it.
//
// The gesture of the pointer whose move of the focus a leaving check refused is dropped from the
// refusal to the user's next gesture. Qt moves the focus by a press (a double-click, a wheel notch
// over a control that takes the focus by the wheel, a pen or finger) before the control under it
// hears of it: the rule then drops that input, and what follows of its gesture (moves, release,
// double-click, the context menu of a right press), before any control does, and gives the focus
// back. Only one gesture is dropped at a time.
class GestureRule : public QObject {
public:
    static GestureRule& get()
    {
        static QPointer<GestureRule> rule;
        if (!rule)
            rule = new GestureRule(QCoreApplication::instance());
        return *rule;
    }

    // A leaving check refused what `box` holds; the press that moved the focus is to come
    // (`underway` false) or is being delivered (true: its caller drops it).
    void refused(QWidget* box, bool byPointer, bool underway)
    {
        ++m_refusals;
        m_refusedBox = box;
        if (!byPointer) {
            // The key (Tab, an access key) has done its part: the focus comes back once it has moved.
            QTimer::singleShot(0, box, [this, box] { giveFocusBack(box); });
            return;
        }
        stopDropping();
        m_dropping = underway ? Dropping::Now : Dropping::FromNextInput;
        // Each refusal puts the rule in front of every other filter of the application.
        qApp->installEventFilter(this);
        if (underway)
            giveFocusBack(box);
        else
            m_noInput.start();   // a move of the focus by the mouse with no input behind it
    }

    bool givingFocusBack() const { return m_givingFocusBack; }

    // A command of the keyboard (an access key, a shortcut) leaves the box as a click on its control
    // would: the focus moves to the control first, running the box's leaving check, and a refusal
    // ends the command there.
    void focusBeforeShortcuts()
    {
        if (m_shortcuts || !qobject_cast<QApplication*>(QCoreApplication::instance()))
            return;
        m_shortcuts = new ForwardingFilter(this, [this](QObject* watched, QEvent* e) { return shortcut(watched, e); });
        qApp->installEventFilter(m_shortcuts);
    }

    void watchPresses(QWidget* area, QWidget* box, std::function<bool()> leave)
    {
        if (!m_presses)
            m_presses = new ForwardingFilter(this, [this](QObject* watched, QEvent* e) { return press(watched, e); });
        m_pressAreas.insert(area, {box, std::move(leave)});
        connect(area, &QObject::destroyed, this, [this, area] { m_pressAreas.remove(area); });
        area->installEventFilter(m_presses);
    }

    // The input of a gesture being dropped.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Each control's own events: the window hears of each input before the control under it does.
        if (m_dropping == Dropping::No || !watched->isWidgetType())
            return false;
        switch (gestureInput(*e)) {
        case GestureInput::None:
            return false;
        case GestureInput::Key:
            stopDropping();
            return false;
        case GestureInput::Starts:
            if (m_dropping == Dropping::Now) {   // the user's next gesture
                stopDropping();
                return false;
            }
            break;
        case GestureInput::DoubleClick:
            break;
        case GestureInput::Continues:
            if (m_dropping == Dropping::FromNextInput)
                return false;
            break;
        }
        if (m_dropping == Dropping::FromNextInput) {
            m_dropping = Dropping::Now;
            m_noInput.stop();
            giveFocusBack(m_refusedBox);
        }
        e->accept();
        return true;
    }

private:
    enum class Dropping { No, FromNextInput, Now };

    explicit GestureRule(QObject* parent) : QObject(parent)
    {
        m_noInput.setSingleShot(true);
        m_noInput.setInterval(0);
        connect(&m_noInput, &QTimer::timeout, this, [this] {
            giveFocusBack(m_refusedBox);
            stopDropping();
        });
    }

    void stopDropping()
    {
        m_noInput.stop();
        if (m_dropping == Dropping::No)
            return;
        m_dropping = Dropping::No;
        qApp->removeEventFilter(this);
    }

    void giveFocusBack(QWidget* box)
    {
        if (!box || !box->isVisible() || !box->isEnabled() || box->hasFocus())
            return;
        m_givingFocusBack = true;
        box->setFocus(Qt::OtherFocusReason);
        m_givingFocusBack = false;
    }

    bool shortcut(QObject* watched, QEvent* e)
    {
        if (e->type() != QEvent::Shortcut || static_cast<QShortcutEvent*>(e)->isAmbiguous())
            return false;
        auto* command = qobject_cast<QAbstractButton*>(watched);
        QWidget* from = QApplication::focusWidget();
        if (!command || !from || from == command || from->window() != command->window() || !command->isEnabled()
            || !(command->focusPolicy() & Qt::ClickFocus))
            return false;
        const int refusals = m_refusals;
        command->setFocus(Qt::ShortcutFocusReason);
        if (m_refusals == refusals)
            return false;
        giveFocusBack(m_refusedBox);
        return true;
    }

    // A press on a watched area that moved no focus out of its box (the window was not active)
    // runs the box's leaving check all the same; a refusal drops the press and its gesture.
    bool press(QObject* watched, QEvent* e)
    {
        if (e->type() != QEvent::MouseButtonPress)
            return false;
        const auto it = m_pressAreas.constFind(watched);
        if (it == m_pressAreas.cend() || !it->box || it->leave())
            return false;
        refused(it->box, true, true);
        return true;
    }

    struct PressArea {
        QPointer<QWidget> box;
        std::function<bool()> leave;
    };

    bool m_givingFocusBack = false;   // no control leaves for the box the focus goes back to
    // The refusals of leaving checks, counted, and the box of the last: a command that moved the
    // focus first sees whether its move was refused.
    int m_refusals = 0;
    QPointer<QWidget> m_refusedBox;
    Dropping m_dropping = Dropping::No;
    QTimer m_noInput;
    ForwardingFilter* m_shortcuts = nullptr;
    ForwardingFilter* m_presses = nullptr;
    QHash<QObject*, PressArea> m_pressAreas;
};

} // namespace

bool IsModifierAlone(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

void EndGestureAfterRefusal(QWidget* box, const QFocusEvent& leaving)
{
    GestureRule::get().refused(box, leaving.reason() == Qt::MouseFocusReason, false);
}

void LeaveOnPress(QWidget* area, QWidget* box, std::function<bool()> leave)
{
    GestureRule::get().watchPresses(area, box, std::move(leave));
}

void InstallShortcutFocusesFirst() { GestureRule::get().focusBeforeShortcuts(); }

void InstallWindowServices()
{
    InstallEnterClicksFocusedButton();
    InstallLegibleDisabledText();
    InstallShortcutFocusesFirst();
}

bool LeftWithinWindow(const QWidget* box, const QFocusEvent& event)
{
    switch (event.reason()) {
    case Qt::ActiveWindowFocusReason:   // another window or application, or this one closing
    case Qt::PopupFocusReason:          // a menu or a list's drop-down over the window
    case Qt::NoFocusReason:
        return false;
    default:
        break;
    }
    if (GestureRule::get().givingFocusBack())
        return false;
    // By the time the box hears of it, the focus is where it went.
    const QWidget* next = QApplication::focusWidget();
    if (!next || next == box || next->window() != box->window())
        return false;
    // A box the program hid or closed (its own entry ended) is no longer the user's to leave.
    if (!box->isVisible() || !box->isEnabled() || !box->window()->isVisible())
        return false;
    return !next->property(kClosingCommand).toBool();
}

void InstallNumericKeyFilter(QLineEdit* box, bool allowDecimalPoint)
{
    box->installEventFilter(new NumericKeyFilter(box, allowDecimalPoint));
}

} // namespace mendora

