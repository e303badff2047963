#pragma once
// The shared routines that work on widgets.
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

namespace mendora {

void CenterForm(QWidget* form);
// True (and a message, focus) when the box is empty: caption + " Can not Be Empty", title "vAvo".
bool RequireText(QLineEdit* box, const QString& caption);
int FindComboIndex(const QComboBox* combo, const QString& value, bool byItemData);
void FillMinistryList(QComboBox* combo);

} // namespace mendora

namespace mendora {

// Filters the keys typed into a numeric box through FilterNumericKey: only digits (and "." when
// allowed) and control keys reach the box.
void InstallNumericKeyFilter(QLineEdit* box, bool allowDecimalPoint);

} // namespace mendora
