#pragma once
// What the deductor editor (frmDeductor) shows and stores, as data: its rows as FieldRow tables
// of one column (session/FieldRows.h), each with its caption, column, box, length limit, key rule,
// list, store rule, year gate and place in its frame; the screen's values keyed by box name; the
// load of the stored row into a screen and the handling of the type and ministry lists.
//
// The main frame fmC1 holds the company's rows in its left column ("Details of Company") and the
// responsible person's in its right one ("Responsible Person"): a person's line without a caption
// stands beside the company's line of the same place, one with a caption of its own beside a
// company line that has no person's line. fraGovt and fraAlternateInfo hold the government and
// alternate rows, one captioned line each. Parameter and RParameter have the same columns: the
// screen shows the corrected row, or the filed one while no correction is stored.
//
// The government rows are written empty unless the revised type is a government type, and read
// only for a stored government type, except the ministry, which is read for every type.
//
// Window use:
//   m_stored = LoadDeductor(session);            // sets g_RevDeductorStatus, reports a missing row
//   show m_stored.screen; cmdAdditional visible = AdditionalGovtDetailsShown(session.g_RevDeductorStatus)
//   cmbStatus chosen:   ChooseDeductorType(session, screen, index)  (then cmdAdditional as above)
//   cmbMinistry chosen: ChooseMinistry(screen, index); txtOtherMinistry visible = OtherMinistryShown(screen)
//   Cancel, or closing unsaved: UndoTypeChoice(session, screen, m_stored)
#include "platform/Database.h"
#include "session/FieldRows.h"
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace mendora {

class Session;
class StatementPeriod;

FieldTable DeductorAllRows();          // the four tables below, one after the other
FieldFrames DeductorFrames();          // fmC1, fraGovt, fraAlternateInfo
FieldTable DeductorCompanyRows();      // fmC1, left column
FieldTable DeductorPersonRows();       // fmC1, right column
FieldTable DeductorGovernmentRows();   // fraGovt
FieldTable DeductorAlternateRows();    // fraAlternateInfo
// The four tables in that order.
const FieldTables& DeductorRows();
// SaveNewDeductorType writes these into the filed row: the type and the government details.
bool WrittenByNewDeductorType(const FieldRow& row);

// The entries of a list by its object name (cmbStatus, cmbState, cmbState2, cmbStateGovt, cmbMinistry).
const QStringList& DeductorListEntries(const QString& list);

// The values on screen: box texts and list positions by object name.
class DeductorScreen {
public:
    QString text(const QString& box) const { return m_texts.value(box, QStringLiteral("")); }
    void setText(const QString& box, const QString& value) { m_texts.insert(box, value.isNull() ? QStringLiteral("") : value); }
    int index(const QString& list) const { return m_indexes.value(list, -1); }   // -1: nothing chosen
    void setIndex(const QString& list, int index) { m_indexes.insert(list, index < 0 ? -1 : index); }
    // The text of the chosen entry; "" when none is chosen.
    QString listText(const QString& list) const;
    bool operator==(const DeductorScreen& o) const;
private:
    QHash<QString, QString> m_texts;
    QHash<QString, int> m_indexes;
};

// A stored deductor row by column name (the columns of DeductorRows()).
using DeductorRow = QHash<QString, QVariant>;

// The columns of the fields (read by index), of the corrected row when one is stored, else of the filed one.
std::optional<DeductorRow> ReadDeductorRow(Database& db, const QString& table);

// The screen of a freshly opened window before any row is read: both state lists at "MAHARASHTRA".
DeductorScreen EmptyDeductorScreen();
// The screen showing a stored row. Fields whose gate is closed stay empty; the government block
// is read only when the stored letter is a government type. A stored type, state or code that
// matches no entry chooses none.
DeductorScreen DeductorScreenFromRow(const DeductorRow& row, const StatementPeriod& period);
// The revised type letter a row gives: the letter of its list entry, or the stored text when none.
QString RevisedTypeOf(const DeductorRow& row);

struct DeductorLoad {
    bool found = false;             // a corrected or filed row exists
    bool corrected = false;         // the row shown is the corrected one
    DeductorScreen screen;
    QString revStatus;              // g_RevDeductorStatus as the load left it
};

// The window's load: reads the row, sets g_RevDeductorStatus, clears the type selection while the
// filed type in force is an old code ("C", "O"). Without a row it reports "No data found in the
// database" / "Please re-import the data" and answers the empty screen.
DeductorLoad LoadDeductor(Session& s);

// A choice in the type list (-1: the selection was cleared, which keeps the letter).
void ChooseDeductorType(Session& s, DeductorScreen& screen, int index);
// "&Additional Govt Details" is shown for a government letter (an empty letter counts as one).
bool AdditionalGovtDetailsShown(const QString& revStatus);
// A choice in the ministry list: the other-ministry box is emptied.
void ChooseMinistry(DeductorScreen& screen, int index);
// The other-ministry box is shown while "Others" is chosen.
bool OtherMinistryShown(const DeductorScreen& screen);
// An unsaved type choice is undone: the list and g_RevDeductorStatus return to what was stored.
void UndoTypeChoice(Session& s, DeductorScreen& screen, const DeductorLoad& stored);

// The filed type in force is an old code, so a save also records the new type in Parameter.
bool NeedsNewDeductorType(const Session& s);

} // namespace mendora
