#include "session/SharedWidgets.h"
#include "platform/Services.h"
#include "session/SharedRoutines.h"
#include "platform/GuiServices.h"

#include <QGuiApplication>
#include <QScreen>

namespace mendora {

void CenterForm(QWidget* form)
{
    if (!form) return;
    // Every window calls this when it loads: its buttons answer Enter from here on.
    InstallEnterClicksFocusedButton();
    QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    const QSize size = form->frameSize().isValid() ? form->frameSize() : form->size();
    form->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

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
            if (!text.isEmpty()) {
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

void InstallNumericKeyFilter(QLineEdit* box, bool allowDecimalPoint)
{
    box->installEventFilter(new NumericKeyFilter(box, allowDecimalPoint));
}

} // namespace mendora
