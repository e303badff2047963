#pragma once
// The fixed lists of the deductor editor: deductor types with their letters, states, and the
// groups of type letters that decide which government details a deductor has.
#include <QString>
#include <QStringList>
#include <QVariant>

namespace mendora {

struct DeductorType {
    QString caption;   // entry of cmbStatus
    QChar letter;      // stored in Status
};

// The sixteen types in list order; the first eight are the government types.
const QList<DeductorType>& DeductorTypes();
// Position in DeductorTypes of the letter (ignoring case), -1 when no entry carries it.
int DeductorTypeIndex(const QString& letter);
// The letter of the entry at that position, "" for none.
QString DeductorTypeLetter(int index);
// The positions in DeductorTypes of a refilled type list: Central and State Government for the
// letter "S", "A" or "C"; the other fourteen types, in table order, for any other letter.
QList<int> RefilledStatusTypes(const QString& letter);

// Groups of type letters. A letter belongs to a group when it occurs in the group's string, so an
// empty letter belongs to every group; the test is case-sensitive.
inline const QString kGovernmentTypes = QStringLiteral("ASDEGHLN");
inline const QString kCentralOrStateGovernment = QStringLiteral("AS");
inline const QString kStateBodies = QStringLiteral("SEHN");          // state name required
inline const QString kCentralGovernment = QStringLiteral("A");       // PAO and DDO codes required
inline const QString kCentralBodies = QStringLiteral("ADG");         // ministry required
inline const QString kMinistryAllowed = QStringLiteral("ADGEHLN");   // ministry allowed
inline bool InTypeGroup(const QString& letter, const QString& group) { return group.contains(letter); }

// The 38 entries of cmbState and cmbState2: 37 states in code order, then "99-FOR NRI".
const QStringList& StateEntries();
// cmbStateGovt: a blank entry, then the same 38 entries.
const QStringList& GovernmentStateEntries();

// State code of a position of cmbState: 99 for the last entry, else position + 1; 0 for none.
int StateCodeOf(int index);
// Position of a stored state code: "99" (or the number 99) the last entry, 1 to 38 the entry
// at code - 1; empty, 0 and codes with no entry choose none (-1).
int StateIndexOf(const QString& stored);
// Position in cmbStateGovt of a stored government state: the code itself, 0 the blank entry;
// codes with no entry choose none (-1).
int GovernmentStateIndexOf(const QString& stored);

// Position in cmbMinistry of a stored ministry code: Null or empty the blank entry, "99" (or the
// number 99) "Others", else the position given by the number; codes with no entry choose none.
int MinistryIndexOf(const QVariant& stored);
// Ministry code of a position of cmbMinistry: "" for the blank entry or none, "99" for "Others",
// else the position in two digits.
QString MinistryCodeOf(int index);

// The whole number a stored code begins with, 0 when it begins with none (halves to even).
int StoredNumber(const QString& text);

} // namespace mendora
