#pragma once
// What makes the older deductee editor (statements up to 2009-10, frmTrans) and the newer one
// (from 2010-11, frmTransFVU3) differ, as data for the one window class (DeducteeEditor.h): the
// row tables, the pick-lists, the rules of the boxes, the checks and the save, the messages, and
// the parts of the screen one of them has.
#include "deductee/DeducteeSave.h"
#include "deductee/DeducteeScreen.h"
#include "deductee/DeducteeValidation.h"
#include "deductee/ScreenLayout.h"
#include "platform/Money.h"
#include "platform/Services.h"
#include "session/EntryRules.h"
#include "session/StatementPeriod.h"
#include <QColor>
#include <QStringList>
#include <optional>

namespace mendora {

class Database;
class RemittanceNames;

struct DeducteeEditorVariant {
    // ---- the screen
    QString objectName;                // of the window
    QString windowTitle;
    DeducteeRowTables rows;            // the older editor has no section or additional rows
    QStringList moreCaptions;          // further captions the caption column must show whole
    QStringList helpLabels;            // the two lines of the tips frame fmHelp, by object name
    QStringList hiddenHelpLabels;      // empty labels of fmHelp nothing shows
    QColor helpBackground;
    // The older screen: lists four challans and nine rows high, a compact totals panel with
    // txtBal off, the grey total box, the reason hint centred; the workbook choice fmSelectExcel
    // under the panes and "Read From Excel" with the commands, opened through the access-code
    // frame that a right-button press on "&Add" shows.
    bool compactScreen = false;
    // The newer screen: the page selector of very large challans, the "Valid 69" help, the
    // "Is 115 BAC?" line, the additional details, the section rows and remittance boxes of
    // Form 27Q, the "Import From Excel" frame over the edit screen and the template sheets.
    bool remittanceScreen = false;

    // ---- the list
    // Held pages of at most kDeducteePageRows rows (the newer editor), else every row's key.
    bool pagedList = false;

    // ---- pick-lists and layouts
    const QStringList& (*fixedComboNames)() = nullptr;
    QStringList (*fixedComboEntries)(const QString& comboName, const StatementPeriod& period) = nullptr;
    ScreenLayout (*openingLayout)(const StatementPeriod& period, const OpeningScreen& screen) = nullptr;
    DeducteeRowDisplay (*loadRow)(Database& db, const StatementPeriod& period, const RemittanceNames& names,
                                  const QString& challan, const QString& serial, qint64 rowId) = nullptr;

    // ---- the rules
    Money (*totalTax)(const TaxBoxes& boxes) = nullptr;
    QString (*focusAfterReason)(bool grossingUpShown, const StatementPeriod& period) = nullptr;
    QString (*focusAfterGrossingUp)(const StatementPeriod& period) = nullptr;
    // The leaving check of a correction box, by object name, on its text: the message that refuses
    // it, or nullopt. A save runs it on every box before its own checks.
    std::optional<QString> (*leaveMessage)(const QString& box, const QString& text) = nullptr;
    ValidationOutcome (*validate)(const DeducteeScreenValues& screen, const StatementPeriod& period,
                                  DeducteeLookups& lookups) = nullptr;
    CorrectionRules saveRules;
    // The refusal of an undelete of the row (challan, serial, line number), given the challan
    // totals on screen; nullopt lets it go on.
    std::optional<ValidationMessage> (*undeleteRefusal)(Database& db, const QString& challan, qint64 serial, const QString& docNo,
                                                        const QString& totalAmount, const QString& totalDeducted) = nullptr;

    // ---- messages
    QString rowReadFailure;            // a row of the list could not be shown ("%1": the challan)
    MsgIcon savedIcon = MsgIcon::None; // of "Record Updated Successfully"
    QString deleteRuleVersion;         // the rule a deletion turned into a modification cites
    MsgButtons deleteQuestion = MsgButtons::YesNoDefaultNo;
};

// The two editors.
const DeducteeEditorVariant& OlderDeducteeEditor();
const DeducteeEditorVariant& NewerDeducteeEditor();

} // namespace mendora
