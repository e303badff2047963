#pragma once
// Where every window stands and how large it is: the one unit that sizes and places a window. No
// window sizes itself (a layering rule keeps it so): it builds its content in layouts, declares
// whether the user may resize it (a fixed border: Qt::MSWindowsFixedSizeDialogHint among its
// flags), and calls CenterForm once its controls are built and filled.
#include <QScrollArea>

class QLabel;
class QWidget;

namespace mendora {

// Sizes the window for its content and centres it in the available area of the screen that holds
// the window opening it (the hub), within that area and the frame the window manager draws around
// it. The width is what the content asks for, within the area; the height is what the content needs
// at that width, its wrapping rows and labels counted, within the area: beyond it the content of its
// ScrollingContent scrolls. A window of a fixed border takes that size as its fixed size; any other
// takes it as its size and keeps the least size its layout allows. Once the window is shown and the
// window manager frames it, it is sized and placed again by the frame it was given.
void CenterForm(QWidget* form);

// Shows `text` in `note`, a wrapping label in its window's layout (hidden when the text is empty),
// and gives the window the height its content needs with it at the window's width, within the
// screen, as CenterForm does: the window keeps its place where its frame stays in the screen.
void ShowNote(QLabel* note, const QString& text);

// A frameless scroll area around a window's content: the window asks for the content's whole size
// and the height it needs at each width, or as much as its screen leaves (CenterForm), and then the
// content scrolls, with the box that takes the focus scrolled whole into view. The window's
// commands stand outside it, so that they stay in view.
class FittingScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A scroll bar down the side only where the content, at the width the view has without it,
    // needs more height than the view has: a bar shown at a narrower width, where wrapped content
    // is higher, does not keep itself shown.
    void fitBars();
};
QScrollArea* ScrollingContent(QWidget* content, QWidget* parent);
// Scrolls the views that hold the box until it shows whole, as far as they can: the box that
// takes the focus is brought into view this way, and so is the box a refusal concerns, wherever
// the focus goes after it. Asked during a gesture of the pointer (a press that gave the box the
// focus), the views scroll once the gesture ends, so that what follows of the gesture lands where
// its press did.
void BringIntoView(QWidget* box);

} // namespace mendora
