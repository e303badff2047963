#pragma once
// The state that the forms share: one object per application, holding the open working
// database and every shared variable under its own name. Tests make their own.
#include "platform/Database.h"
#include "platform/Money.h"
#include "session/StatementPeriod.h"
#include <QDate>
#include <QString>
#include <memory>

namespace mendora {

class Session {
public:
    Session();

    // --- working database -----------------------------------------------------------------
    Database g_WorkDb;          // the open working database (closed when no statement is open)
    QString g_WorkDbName;       // its full path

    // --- statement identity (set by setIdentity) ------------------------------------------
    QString g_FormNo;           // "24Q", "26Q", "27Q", "27EQ"
    QString g_FYText;           // "2023-2024"
    QString g_FY;               // "202324"
    QString g_AYCode;           // "202425"
    QString g_Quarter;          // "Q1".."Q4"
    QDate g_FYStart;
    QDate g_QtrStart;
    QDate g_QtrEnd;
    QDate g_QtrEndCopy;
    QString g_ParameterYear;    // Parameter.Year of the open database, set by EnsureSalaryTable

    // Sets the identity from the texts of the hub's form, year and quarter boxes.
    // Empty texts clear the corresponding variables.
    void setIdentity(const QString& formNo, const QString& fyText, const QString& quarter);
    void setFormNo(const QString& formNo);
    void setFinancialYear(const QString& fyText);   // also reruns the quarter rule
    void setQuarter(const QString& quarter);
    void clearIdentity();
    // First year of the financial year as a number (0 when none).
    int firstYear() const;
    // Form, year, quarter and dates as one value with the gates as named questions.
    StatementPeriod period() const { return StatementPeriod::fromSession(*this); }

    // --- deductor -------------------------------------------------------------------------
    QString g_DeductorStatus;       // filed deductor type letter
    QString g_RevDeductorStatus;    // corrected deductor type letter
    QString g_DeductorTan;          // TAN handed to the deductor editor
    QString g_BatchDeductorStatus;  // batch header field 32
    QString g_DeductorCategory;     // wizard's category ("O"/"C"), empty until set

    // --- from the import to the writers -----------------------------------------------------
    QString g_StatementPath;
    QString g_ValidatorJar;         // "\\Valid2188.jar" up to 2009-10, "\\Valid92.jar" later
    QString g_ValidatorVersion;     // "2.188" / "9.2"
    bool g_NewFileLayout = false;
    bool g_FromDownloaded = false;
    qint64 g_ChallanSerialFloor = 0;
    qint64 g_SalRecFloor = 0;
    QString g_ConsolidatedFileRef;
    QString g_BatchTan;
    QString g_BatchFYText;
    int g_StatementFileCount = 0;

    // --- from the hub to the writers and back ----------------------------------------------
    bool g_CancelStatement = false;
    QString g_RRRNo;
    QString g_PrevRRRNo;
    QDate g_FileCreationDate;
    int g_BatchCount = 0;           // 0: nothing written

    // --- writer and validation run ----------------------------------------------------------
    bool g_CsiRequired = false;
    bool g_CsiCancelled = false;
    bool g_ChallanUpdated = false;
    Money g_ChallanTotal;
    QString g_OutputTxtPath;
    QString g_ErrorHtmlPath;
    QString g_CsiFilePath;
    QString g_CurDir;

    // --- editor modes -------------------------------------------------------------------------
    bool g_ReasonsMode = false;
    bool g_PanSalaryMode = false;
    QString g_SalaryCaller;

    // --- area blocks: add further shared variables below, in the block of your area ----------

    // import
    bool g_ImportRunning = false;   // an import of a statement file is under way (no second one starts)

    // shell

    // writer

    // deductee

    // challan / deductor / pan

    // salary

    // exchange / wizard
};

} // namespace mendora
