#pragma once
// The controls of the deductor fields, shared by the deductor editor (frmDeductor) and the
// government-details form (frmGovtDeductor): a field's box, the government frame, and the screen
// values read back from the boxes.
#include "deductor/DeductorScreen.h"
#include <QHash>
#include <QStringList>

class QGroupBox;
class QPushButton;
class QWidget;

namespace mendora {

// The box of a field: a list filled with its entries (nothing chosen), or a text box of the
// field's length, digits only for the numbers of the main frame.
QWidget* MakeDeductorBox(const DeductorField& field, QWidget* parent);

// A button that Enter on another control does not press.

// The frame fraGovt, "Additional Government Details": the government fields' labelled boxes with
// their hints, less the boxes named in `leaveOut`, and the OK button cmdGovt. The boxes are added
// to `boxes` by object name.
QGroupBox* BuildGovtFrame(QWidget* parent, QHash<QString, QWidget*>& boxes, const QStringList& leaveOut = {});

// The values on screen of the boxes there are. cmbStatus is read by the letter its entry carries
// (its item data), so that a list refilled with part of the types still gives the type's position.
DeductorScreen ReadDeductorBoxes(const QHash<QString, QWidget*>& boxes);

} // namespace mendora
