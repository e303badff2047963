#pragma once
// The progress window of a workbook read (dlgWorkbookProgress) seen from a GUI test: whether it
// showed itself, and its Cancel button clicked, or what the user does, as soon as it shows.
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace mendora::test {

class ProgressWatch : public QObject {
public:
    enum class Then { Watch, Cancel };
    explicit ProgressWatch(Then then = Then::Watch) : m_then(then) { qApp->installEventFilter(this); }
    // `shown` runs once, from the event loop the reading keeps turning, with the window shown.
    explicit ProgressWatch(std::function<void(QWidget* window)> shown) : ProgressWatch() { m_onShown = std::move(shown); }
    ~ProgressWatch() override { qApp->removeEventFilter(this); }
    bool shown() const { return m_shown; }
    bool cancelClicked() const { return m_clicked; }
    QString label() const { return m_label; }   // what the window said it was doing

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Show || o->objectName() != u"dlgWorkbookProgress")
            return false;
        m_shown = true;
        if (auto* dialog = qobject_cast<QProgressDialog*>(o))
            m_label = dialog->labelText();
        if (m_onShown) {
            QTimer::singleShot(0, this, [this, dialog = QPointer<QWidget>(qobject_cast<QWidget*>(o))] {
                if (dialog && dialog->isVisible() && m_onShown)
                    std::exchange(m_onShown, {})(dialog);
            });
        } else if (m_then == Then::Cancel) {
            // Clicked from the event loop the reading keeps turning, as a user would click it.
            QTimer::singleShot(0, this, [this, dialog = QPointer<QWidget>(qobject_cast<QWidget*>(o))] {
                if (!dialog || !dialog->isVisible())
                    return;
                auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("cmdProgressCancel"));
                if (!cancel)
                    qFatal("the progress window has no cmdProgressCancel");
                QTest::mouseClick(cancel, Qt::LeftButton);
                m_clicked = true;
            });
        }
        return false;
    }

private:
    Then m_then;
    bool m_shown = false;
    bool m_clicked = false;
    QString m_label;
    std::function<void(QWidget*)> m_onShown;
};

} // namespace mendora::test
