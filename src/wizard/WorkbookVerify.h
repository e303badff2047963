#pragma once
// The workbook mode of the wizard's Verify: the year, form, quarter and category chosen on the
// first page become the wizard's statement identity, and the workbook's CHALLAN, DEDUCTEE,
// DEDUCTOR and (for Form 24Q) SALARY sheets are found and their column counts checked.
#include "wizard/WizardState.h"

namespace mendora {

// The first page's choices, as its lists show them.
struct WorkbookVerifyInput {
    QString finYear;           // CmbFinYear
    QString formText;          // cmbTdsCode: "Form 26Q", ...
    QString quarterText;       // cmbQtr; empty when no entry is selected
    QString statusText;        // cmbStatus: "Others" or "Govt."
    QString fileName;          // txtFileName
};

struct WorkbookVerifyResult {
    bool ok = false;
    WizardMessage message;     // the message Verify ends with ("Verified OK" on success)
    QString focus;             // the control that takes the focus, when one does
};

// The first steps, before the workbook is touched: resets `state`, then takes the identity from
// the choices. A result with a message ends Verify there; an empty one lets it go on.
WorkbookVerifyResult PrepareWorkbookVerify(const WorkbookVerifyInput& input, WizardState& state);

// Opens the workbook and checks its sheets (after PrepareWorkbookVerify). `programFolder` is
// looked at for the marker files "Dao.ini" and "Dao.txt", which have both large-sheet flags set.
// `progress` hears of the opening and of every sheet read (see SheetReader::setProgress); false
// from it ends Verify without a message, the workbook released.
WorkbookVerifyResult CheckWorkbookSheets(const WorkbookVerifyInput& input, const QString& programFolder,
                                         WizardState& state, const std::function<bool(int permille)>& progress = {});

// The form codes of the wizard: "26", "27", "24", "27E"; a null text for any other list text.
QString WizardFormCode(const QString& formText);
// The error list and response files beside a workbook.
QString WizardSideFile(const QString& workbookPath, const QString& suffix);

// Row counts from which a sheet is large.
inline constexpr int kManyChallanRows = 1001;
inline constexpr int kManyDeducteeRows = 1002;

} // namespace mendora
