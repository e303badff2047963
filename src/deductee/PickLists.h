#pragma once
// Entries of the deductee editor's pick boxes, by the statement's form, first year and quarter.
// Every list is built from a data table in PickLists.cpp; the window adds the entries in the
// order returned. Lists that are the same for the Submitted and the Correction box are asked
// for once and added to both.
//
// Typical use on opening the editor (frmTransFVU3):
//   for (const QString& box : FixedComboNames())
//       combo(box)->addItems(FixedComboEntries(box, id));
//   if (SectionListBuilt(id))               // first year 2013 on
//       for (box : {kSubmittedSectionBox, kCorrectedSectionBox}) combo(box)->addItems(SectionCodes(id));
//   if (RemittanceListsFilled(id)) { natures and countries from the database, into both boxes }
//   cmbIs115BAC->addItems(Is115BacEntries(id));
#include "deductee/DeducteeIdentity.h"
#include <QString>
#include <QStringList>
#include <optional>

namespace mendora {

class Database;

// Object names of the two section code boxes (the control array cmbTdsCode(0) / (1)).
inline const QString kSubmittedSectionBox = QStringLiteral("cmbTdsCode(0)");
inline const QString kCorrectedSectionBox = QStringLiteral("cmbTdsCode(1)");

// The fixed combos, in the order they are filled: cmbCode, cmbRCode, cmbSpl, cmbRSpl,
// cmbGrossingUp, cmbRGrossingUp, cmbBookEntry, cmbRBookEntry, cmbItTdsRate, cmbrItTdsRate,
// cmbTCS_NRI, cmbRTCS_NRI, cmbTCS_NRI_PE, cmbRTCS_NRI_PE.
const QStringList& FixedComboNames();
// Entries of one fixed combo (an empty QString stands for the empty entry). Unknown names give {}.
QStringList FixedComboEntries(const QString& comboName, const DeducteeIdentity& id);

// Deductee (collectee) codes: Submitted "0" for 24Q, else "1","2"; Correction "1","2" for 24Q and
// 26Q, "1".."10" and an empty entry for 27Q and 27EQ.
QStringList DeducteeCodes(const DeducteeIdentity& id, bool corrected);
// Reason flags, identical for cmbSpl and cmbRSpl: "", the form's letters group by group as their
// first years are reached, then "NONE".
QStringList ReasonFlags(const DeducteeIdentity& id);

// The section row exists from first year 2013 (the boxes stay empty and hidden before).
bool SectionListBuilt(const DeducteeIdentity& id);
// Section codes for both cmbTdsCode boxes, first entry empty; {} before 2013.
QStringList SectionCodes(const DeducteeIdentity& id);

// "No", "Yes" when the parameter year is "2023-2024" or later (text comparison), else {}.
QStringList Is115BacEntries(const DeducteeIdentity& id);

// The nature and country lists are filled for 27Q from first year 2013 only.
bool RemittanceListsFilled(const DeducteeIdentity& id);
// Descriptions from RemittNatureNew / RemittCountry in the tables' own order.
QStringList RemittanceNatures(Database& db);
QStringList RemittanceCountries(Database& db);
// Code of a nature / country by its exact description; nullopt when the table has none.
std::optional<QString> RemittanceNatureCode(Database& db, const QString& nature);
std::optional<QString> RemittanceCountryCode(Database& db, const QString& country);

// Section codes for which reason "B" is accepted (searched as a plain substring) and the codes
// for which a certificate number may be entered (searched as "_" + code + "_").
inline const QString kReasonBSections = QStringLiteral("4DA19319494A4EE2AA94D");
inline const QString kCertNoSections = QStringLiteral(
    "_A_B_C_D_E_F_G_H_I_J_K_193_194_195_94A_94C_94D_94G_94H_4IA_4IB_94J_94L_92A_92B_92C_4JA_4JB_");
// The editor of statements up to 2009-10 passes its own, shorter set.
bool ReasonBAllowedFor(const QString& sectionCode, const QString& sections = kReasonBSections);
bool CertNoAllowedFor(const QString& sectionCode);
// The 27EQ collection codes 6CO, 6CP, 6CQ and 6CR: their rows carry the liable-to-TDS flag and,
// when it is "Y", the challan's serial number and date.
bool IsLiableToTdsSection(const QString& sectionCode);

} // namespace mendora
