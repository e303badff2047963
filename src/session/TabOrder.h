#pragma once
// Tab order of a filed-beside-corrected form: down its Correction column, in the order of its row
// tables, then through the controls the form adds (its commands). The Submitted boxes, some of
// which stay enabled, are left out of the run.
//
//   QList<QWidget*> order = CorrectionColumn(form, upperRows);
//   order << cmbNilChln;
//   order += CorrectionColumn(form, lowerRows);
//   order << cmdHelp << cmdAdd << cmdModify << cmdDelete << cmdExit;
//   SetTabChain(order);
//
// Tab skips what is hidden or disabled, so a row gated off or a box closed by the form's rules is
// passed over where it stands.
#include "session/FieldRows.h"
#include <QList>

class QWidget;

namespace mendora {

// The Correction boxes of the rows, in table order, found by object name under the form; a row
// without one, or whose box the form did not build, adds nothing.
QList<QWidget*> CorrectionColumn(const QWidget* form, FieldTable rows);
QList<QWidget*> CorrectionColumn(const QWidget* form, const FieldTables& tables);

// Tab runs from each control of the list to the next; null entries are left out.
void SetTabChain(const QList<QWidget*>& order);

} // namespace mendora
