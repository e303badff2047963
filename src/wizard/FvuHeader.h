#pragma once
// The statement-file mode of the wizard's Verify: the header records of the regular statement's
// FVU file and of up to four correction files filed after it.
//
// A record is a line of fields separated by "^", counted from 1. Every check tests a record's
// field count before it reads any field, so a short or damaged line fails its file instead of
// reading past its end. Every Verify starts from a clean WizardState: nothing read by an earlier
// Verify takes part in the next one.
#include "wizard/WizardState.h"
#include <QStringList>
#include <array>

namespace mendora {

// The field counts of the records read here.
inline constexpr int kFvuFileHeaderFields = 16;
inline constexpr int kFvuBatchHeaderFields = 53;
inline constexpr int kFvuChallanFields = 39;

// The tests of the regular file's first three lines (1 file header, 2 batch header, 3 challan).
bool RegularLinePasses(int lineNumber, const QStringList& fields);

// The identity a batch header shows.
struct BatchIdentity {
    QString finYear, formNo, quarter, tan, deductorName;
    QString assessYear;
};

// One file's line beside its box: the summary caption, whether it is shown, and a light red back
// colour for a correction file of another form, year or quarter.
struct FileSummary {
    bool shown = false;
    QString caption;
    bool mismatch = false;
};
QString SummaryCaption(const QString& finYear, const QString& formNo, const QString& quarter, const QString& tan,
                       const QString& deductorName);

// Reads the header records of the regular file into the regular-file variables (emptied first),
// silently: a failed test ends the reading and what was read before it stays. The summary of a file whose batch
// header passed is returned shown.
FileSummary ReadRegularFileHeader(const QString& path, WizardState& state);

// What checking one correction file found.
struct RevisedFileCheck {
    bool failed = false;
    QString reason;                 // a short reason for some failures (not shown)
    BatchIdentity identity;         // the file header's TAN and the last batch header read
    bool batchHeaderRead = false;   // a batch header of its full length was read into `identity`
    int batchesDeclared = 0;
    int batchesRead = 0;
};
// Checks the header records of a correction file against the regular file's identity in `state`;
// the TAN is read from and moved on in state.g_RegBatchTan (each batch other than C1 hands the
// TAN on to the next). The file must hold as many batch headers as its file header declares, and
// at least one. False when the file cannot be opened.
bool CheckRevisedFileHeader(const QString& path, WizardState& state, RevisedFileCheck& check);

// The boxes of the FVU file selection, as typed.
struct StatementFileInput {
    QString regular;
    std::array<QString, 4> revised;
};

struct StatementVerifyResult {
    bool ok = false;
    WizardMessage message;          // the message Verify ends with ("Verified OK" on success)
    QString focus;                  // the control that takes the focus after a refused path
    FileSummary regular;
    std::array<FileSummary, 4> revised;
    std::array<RevisedFileCheck, 4> checks;
    bool regularFailed = false;
};

// Verify in the statement-file mode. Resets `state` first; on success the paths are handed on in
// g_StatementPath and g_RevisedPath.
StatementVerifyResult VerifyStatementFiles(const StatementFileInput& input, WizardState& state);

inline const QString kVerifiedOk = QStringLiteral("Verified OK");

} // namespace mendora
