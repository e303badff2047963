/*
 * Small helpers shared by the windows: centring a window on its screen, refusing an empty box,
 * finding a combo entry and filling the ministry list.
 */
#include "shell/SharedWidgets.h"
#include "platform/Services.h"
#include "shell/SharedRoutines.h"

#include <QGuiApplication>
#include <QScreen>

namespace mendora {

void CenterForm(QWidget* form)
{
    if (!form) return;
    QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    // Before the window is shown the frame size may be invalid, so the client size stands in; the
    // result is centred on the screen's whole geometry.
    const QSize size = form->frameSize().isValid() ? form->frameSize() : form->size();
    form->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

bool RequireText(QLineEdit* box, const QString& caption)
{
    // True means the box was empty: the warning has been shown and the focus moved there, so the
    // caller stops.
    if (!box->text().isEmpty())
        return false;
    ShowMessage(caption + QStringLiteral(" Can not Be Empty"), QStringLiteral("vAvo"), MsgIcon::Warning);
    box->setFocus();
    return true;
}

int FindComboIndex(const QComboBox* combo, const QString& value, bool byItemData)
{
    // The texts and data are copied out, and the search itself runs on the overload that takes
    // lists.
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
