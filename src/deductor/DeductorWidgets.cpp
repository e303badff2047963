/*
 * Builds the government-details frame from the deductor row tables and reads the deductor boxes
 * back into a DeductorScreen, finding each control by the object name its row gives.
 * BuildGovtFrame lays out the rows the caller keeps and adds an OK button named cmdGovt, which
 * callers find and connect themselves. ReadDeductorBoxes walks every row table and takes each
 * combo's index or each line edit's text.
 */
#include "deductor/DeductorWidgets.h"
#include "deductor/DeductorLists.h"
#include "session/FieldGrid.h"
#include "session/SharedWidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <vector>

namespace mendora {

void FinishDeductorBox(const FieldRow&, QWidget*, QLabel* caption)
{
    if (caption)
        caption->setWordWrap(false);
}

QGroupBox* BuildGovtFrame(QWidget* parent, const StatementPeriod& period, const QStringList& leaveOut)
{
    const FieldFrame* govt = FindFrame(DeductorFrames(), QStringLiteral("fraGovt"));
    auto* frame = new QGroupBox(QString::fromLatin1(govt->title), parent);
    frame->setObjectName(QString::fromLatin1(govt->name));
    auto* v = new QVBoxLayout(frame);
    auto* g = new QGridLayout;
    g->setVerticalSpacing(2);
    v->addLayout(g);
    std::vector<FieldRow> rows;
    // Rows are dropped by their box name: frmGovtDeductor passes "txtAINNo", which removes the AIN
    // row from its copy.
    for (const FieldRow& row : DeductorGovernmentRows())
        if (!leaveOut.contains(QLatin1String(row.correctedBox)))
            rows.push_back(row);
    AddFrameRows(g, 0, frame->objectName(), DeductorFrames(), rows, frame, FinishDeductorBox, FrameRules::of(period));
    for (QComboBox* c : frame->findChildren<QComboBox*>())
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    g->setColumnStretch(1, 1);
    v->addStretch(1);
    auto* ok = new QHBoxLayout;
    ok->addStretch(1);
    ok->addWidget(MakeButton("cmdGovt", QStringLiteral("&OK"), frame));
    v->addLayout(ok);
    return frame;
}

DeductorScreen ReadDeductorBoxes(const QWidget* form)
{
    DeductorScreen screen;
    for (const FieldTable& table : DeductorRows())
        for (const FieldRow& row : table) {
            const QString box = QString::fromLatin1(row.correctedBox);
            // A name with no control gives null, both casts fail, and the row is skipped, so the
            // screen keeps its default for it.
            QWidget* w = form->findChild<QWidget*>(box);
            if (auto* c = qobject_cast<QComboBox*>(w)) {
                if (box == QLatin1String("cmbStatus")) {
                    // The item data is the letter's character code, so the type-table position
                    // comes back even when the list holds only part of the types. With no entry
                    // selected, the data is invalid and the index is -1.
                    const QVariant code = c->currentData();
                    screen.setIndex(box, code.isValid() ? DeductorTypeIndex(QString(QChar(code.toInt()))) : -1);
                } else {
                    screen.setIndex(box, c->currentIndex());
                }
            } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
                screen.setText(box, e->text());
            }
        }
    return screen;
}

} // namespace mendora
