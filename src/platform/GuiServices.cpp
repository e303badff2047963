#include "platform/GuiServices.h"
#include "platform/Services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QPalette>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpacerItem>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace mendora {
namespace {

class BoxMessages : public Messages {
public:
    MsgAnswer show(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) override
    {
        return shown(text, QString(), title, icon, buttons);
    }
    MsgAnswer showWithDetail(const QString& text, const QString& detail, const QString& title, MsgIcon icon) override
    {
        return shown(text, detail, title, icon, MsgButtons::Ok);
    }

private:
    MsgAnswer shown(const QString& text, const QString& detail, const QString& title, MsgIcon icon, MsgButtons buttons)
    {
        QMessageBox box(QApplication::activeWindow());
        box.setText(text);
        // The box's own scrolled list, opened by its "Show Details..." button.
        if (!detail.isEmpty())
            box.setDetailedText(detail);
        box.setWindowTitle(title);
        switch (icon) {
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MsgIcon::None: break;
        }
        switch (buttons) {
        case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case MsgButtons::YesNoDefaultNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::No);
            break;
        case MsgButtons::YesNoCancel: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
        case MsgButtons::RetryCancel: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
        case MsgButtons::AbortRetryIgnore: box.setStandardButtons(QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore); break;
        }
        // A narrow box would clip its title; keep it at least as wide as the title needs.
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
            const int titleWidth = box.fontMetrics().horizontalAdvance(title) + 160;
            grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                          grid->columnCount());
        }
        switch (box.exec()) {
        case QMessageBox::Ok: return MsgAnswer::Ok;
        case QMessageBox::Yes: return MsgAnswer::Yes;
        case QMessageBox::No: return MsgAnswer::No;
        case QMessageBox::Retry: return MsgAnswer::Retry;
        case QMessageBox::Abort: return MsgAnswer::Abort;
        case QMessageBox::Ignore: return MsgAnswer::Ignore;
        default: return MsgAnswer::Cancel;
        }
    }
};

class FileDialogs : public Dialogs {
public:
    QString openFile(const QString& caption, const QString& folder, const QString& filter) override
    {
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, folder, filter);
    }
    QString saveFile(const QString& caption, const QString& folder, const QString& filter) override
    {
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, folder, filter);
    }
    QString chooseFolder(const QString& caption, const QString& folder) override
    {
        return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, folder);
    }
};

class SystemDesktop : public Desktop {
public:
    bool openFile(const QString& path) override { return QFileInfo::exists(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
    bool openFolder(const QString& path) override { return QFileInfo(path).isDir() && QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
    bool openUrl(const QString& url) override { return QDesktopServices::openUrl(QUrl(url)); }
};

} // namespace

namespace {

class EnterClicksButton : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // "^" separates the fields of a statement record: no box takes it.
        if (key->text().contains(QLatin1Char('^'))
            && (qobject_cast<QLineEdit*>(watched) || qobject_cast<QPlainTextEdit*>(watched)))
            return true;
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled() || !button->isVisible())
            return false;
        button->click();
        return true;
    }
};

} // namespace

void InstallEnterClicksFocusedButton()
{
    static EnterClicksButton* filter = nullptr;
    if (filter || !QCoreApplication::instance())
        return;
    filter = new EnterClicksButton(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

namespace {

double Luminance(const QColor& c)
{
    auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour of `role` in the disabled group, darkened in small steps until it reads at `ratio`
// against the colour of each role it meets (by default every background text is painted on).
void DarkenDisabled(QPalette& p, QPalette::ColorRole role, double ratio,
                    std::initializer_list<QPalette::ColorRole> against = {QPalette::Base, QPalette::Window,
                                                                          QPalette::Button})
{
    QColor c = p.color(QPalette::Disabled, role);
    auto reads = [&] {
        return std::all_of(against.begin(), against.end(),
                           [&](QPalette::ColorRole r) { return Contrast(c, p.color(QPalette::Disabled, r)) >= ratio; });
    };
    for (int step = 0; step < 100 && !reads(); ++step)
        c = c.darker(104);
    p.setColor(QPalette::Disabled, role, c);
}

} // namespace

void InstallLegibleDisabledText()
{
    static bool installed = false;
    if (installed || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    installed = true;
    // A disabled box keeps its grey background (it still looks as if it takes no input), but its
    // text is a dark grey that reads: a filed value is there to be read. The margin over 4.5:1
    // keeps it readable on the darker greys some boxes take (the older editor's total box).
    constexpr double kRatio = 7.0;
    QPalette p = QApplication::palette();
    DarkenDisabled(p, QPalette::Text, kRatio);
    DarkenDisabled(p, QPalette::WindowText, kRatio);
    QApplication::setPalette(p);
    // A list shows its value in the button text; other buttons keep their faint disabled caption.
    DarkenDisabled(p, QPalette::ButtonText, kRatio);
    QApplication::setPalette(p, "QComboBox");
    // A grid disabled during an entry still shows which row is chosen and what its columns are:
    // the headers paint their captions in the button text, the chosen row stays a grey that its
    // text reads on.
    DarkenDisabled(p, QPalette::Highlight, kRatio, {QPalette::HighlightedText});
    QApplication::setPalette(p, "QAbstractItemView");
}

namespace {

// What the platform reports: the frame geometry around the window's own, once the window manager
// has framed the shown window.
class PlatformFrames : public WindowFrames {
public:
    QMargins drawn(const QWidget* w) const override
    {
        if (!w->isWindow() || !w->isVisible())
            return {};
        const QRect f = w->frameGeometry(), g = w->geometry();
        return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    }
};

const WindowFrames* g_frames = nullptr;

// The frames the installed source has drawn in this run, by kind.
struct SeenFrames {
    QMargins fixed, sizable;
};
SeenFrames g_seen;

} // namespace

const WindowFrames& windowFrames()
{
    static const PlatformFrames platform;
    return g_frames ? *g_frames : platform;
}

void installWindowFrames(const WindowFrames* frames)
{
    g_frames = frames;
    g_seen = SeenFrames();
}

bool HasFixedBorder(const QWidget* window) { return window->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint); }

QMargins DrawnFrame(const QWidget* window)
{
    const QMargins drawn = windowFrames().drawn(window);
    if (!drawn.isNull())
        (HasFixedBorder(window) ? g_seen.fixed : g_seen.sizable) = drawn;
    return drawn;
}

QMargins SeenFrame(bool fixedBorder) { return fixedBorder ? g_seen.fixed : g_seen.sizable; }

void installDefaultServices()
{
    installCoreServices();
    static BoxMessages messages;
    static FileDialogs dialogs;
    static SystemDesktop desktop;
    services().messages = &messages;
    services().dialogs = &dialogs;
    services().desktop = &desktop;
}

} // namespace mendora
