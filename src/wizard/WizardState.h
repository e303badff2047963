#pragma once
// The spreadsheet correction wizard's own variables. The wizard keeps its statement identity here,
// in its own value forms ("26" for Form 26Q), and never writes the Session's variables of the same
// names, which belong to the statement open in the hub.
#include "platform/Money.h"
#include "platform/Services.h"
#include "platform/Workbook.h"
#include <QDate>
#include <QString>
#include <array>
#include <memory>

namespace mendora {

// A message a wizard check ends with, shown by the window.
struct WizardMessage {
    QString text;
    QString title = kDefaultTitle;
    MsgIcon icon = MsgIcon::None;
    bool isEmpty() const { return text.isEmpty(); }
};

struct WizardState {
    // --- set by the load of the first page ------------------------------------------------------
    bool g_WizDayFirst = false;    // the load reached the short-date check
    int g_WizExcelMode = 0;        // Verify: 0 checks statement files, any other value the workbook

    // --- zeroed by every Verify; the challan step counts in them ----------------------------------
    qint64 g_WizChallanCount = 0;
    Money g_ChallanTotal;          // the challan amounts read by the challan step
    qint64 g_WizCounter2 = 0;

    // --- statement-file verification: the regular file's identity --------------------------------
    QString g_RegFileTan;          // TAN of the regular file header
    QString g_RegBatchTan;         // the TAN the next correction file must start from
    QString g_RegFormNo;           // "24Q", "26Q", "27Q", "27EQ"
    QString g_RegAssessYear;       // "200607"
    QString g_RegFinYear;          // "200506"
    QString g_RegQuarter;          // "Q1".."Q4"
    QString g_RegDeductorName;
    int g_StatementFileCount = 0;  // files examined by the last Verify
    QString g_StatementPath;       // the regular file, set by a successful Verify
    std::array<QString, 4> g_RevisedPath;   // correction files 1 to 4, set by a successful Verify

    // --- workbook verification: the wizard's statement identity ----------------------------------
    QString g_WizExcelFile;
    QString g_WizFinYear;          // "2005-2006"
    QString g_FY;                  // "200506"
    QString g_AYCode;              // "200607"
    QDate g_WizFYStart, g_WizFYEnd;
    QString g_FormNo;              // "24", "26", "27", "27E"
    QString g_Quarter;             // "Q1".."Q4"
    QDate g_QtrStart, g_QtrEndCopy;
    QString g_DeductorCategory;    // "O" (Others) or "C"
    QString g_WizErrFile;          // the error list beside the workbook
    QString g_WizResponseFile;
    bool g_WizManyChallans = false;
    bool g_WizManyDeductees = false;
    // The verified workbook and its sheets (indexes, -1 when the sheet was not found).
    std::unique_ptr<Workbook> g_WizWorkbook;
    int g_WizChallanSheet = -1;
    int g_WizDeducteeSheet = -1;
    int g_WizDeductorSheet = -1;
    int g_WizSalarySheet = -1;

    // Everything a Verify sets goes back to its start, and an open workbook is closed: no value of
    // an earlier Verify survives into the next one.
    void resetVerify();
    // Closes the workbook and forgets its sheets (the wizard's end).
    void releaseWorkbook();
};

} // namespace mendora
