/*
 * Collects a form's Correction boxes by object name, table after table, and links a list of
 * controls into one Tab chain in list order.
 */
#include "session/TabOrder.h"

#include <QWidget>

namespace mendora {

QList<QWidget*> CorrectionColumn(const QWidget* form, FieldTable rows)
{
    QList<QWidget*> boxes;
    for (const FieldRow& row : rows)
        if (row.correctedBox)
            if (auto* w = form->findChild<QWidget*>(QString::fromLatin1(row.correctedBox)))
                boxes << w;
    return boxes;
}

QList<QWidget*> CorrectionColumn(const QWidget* form, const FieldTables& tables)
{
    QList<QWidget*> boxes;
    for (const FieldTable& rows : tables)
        boxes += CorrectionColumn(form, rows);
    return boxes;
}

void SetTabChain(const QList<QWidget*>& order)
{
    QWidget* previous = nullptr;
    // A null entry keeps the previous control, so the chain joins the controls on either side of
    // it.
    for (QWidget* w : order) {
        if (!w)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

} // namespace mendora
