#pragma once
// The controls of the deductor rows, shared by the deductor editor (frmDeductor) and the
// government-details form (frmGovtDeductor): the government frame and the screen values read back
// from the boxes, found by object name.
#include "deductor/DeductorScreen.h"
#include <QStringList>

class QGroupBox;
class QLabel;
class QWidget;

namespace mendora {

// What the deductor's frames add to a box the frame builder made: captions keep to one line.
void FinishDeductorBox(const FieldRow& row, QWidget* box, QLabel* caption);

// The frame fraGovt, "Additional Government Details": the government rows' captioned boxes with
// their notes, less the boxes named in `leaveOut`, and the OK button cmdGovt.
QGroupBox* BuildGovtFrame(QWidget* parent, const StatementPeriod& period, const QStringList& leaveOut = {});

// The values on screen of the boxes there are under the form. cmbStatus is read by the letter its
// entry carries (its item data), so that a list refilled with part of the types still gives the
// type's position.
DeductorScreen ReadDeductorBoxes(const QWidget* form);

} // namespace mendora
