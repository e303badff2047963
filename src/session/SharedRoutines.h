#pragma once
// Small routines every form uses. None keeps state or touches the working database.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace mendora {

// Key filter for numeric boxes: codes up to 26 pass; others become 0 unless a digit (or "." when allowed).
void FilterNumericKey(int& keyCode, bool allowDecimalPoint);
// A database value as text: CStr (platform/Text.h), "" for Null.
QString NullToEmpty(const QVariant& v);
// Doubles every apostrophe.
QString QuoteSql(const QString& text);
// The entries' keys are their texts, or with byItemData the one-character text of the item data's code.
// -1 for an empty list, 0 when nothing matches.
int FindComboIndex(const QStringList& texts, const QList<QVariant>& itemData, const QString& value, bool byItemData);
// The 59 ministry entries: "", the 57 ministries (codes 01..57), "Others" (code 99).
const QStringList& MinistryList();
bool IsValidEmail(const QString& text);
bool IsGHNumber(const QString& text);
bool HasSpecialCharacters(const QString& text);
bool IsGstnLengthValid(const QString& text);
// A double quote, the text, a double quote and a blank.
QString QuoteArgument(const QString& text);
// The error box text: number immediately followed by description.
QString ErrorBoxText(int number, const QString& description);
// Shows the error box (title "Pallaquin", OK only, no icon).
void ShowErrorBox(int number, const QString& description);
// The statement status page of the tax information network (a setting; the default is the
// network's online-services host). The hub and the challan editor link to it. Nothing when the
// settings cannot be read (the reason shown: SettingToUse).
std::optional<QString> TinStatusPageAddress();
// Stores dd/MM/yyyy as the short date format and shows the notice, or that it could not be stored;
// the caller then ends the application.
void FixShortDateFormat();

} // namespace mendora
