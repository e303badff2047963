#pragma once
// The one writer of deductee corrections: every RTran row of a correction, and the placeholder
// Tran row of an added deductee, is written here, whether it comes from the editors' save or from a
// workbook. The writer owns the row's identity (serial, line number), the placeholder row, writing
// over an earlier correction at the same serial, deletions and the renumbering after an added row
// leaves. What differs between the roads comes in as data: the save gives the screen's values
// (checked by the editor first); an import gives a workbook's values as the workbook has them, the
// columns declared once for the run, and stores them with statements prepared once and bound by
// type. Every method writes inside the caller's transaction.
#include "deductee/DeducteeIdentity.h"
#include "deductee/DeducteeScreen.h"
#include "platform/Database.h"
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace mendora {

struct SavedCorrection {
    QString docNo;
    qint64 ddSrNo = 0;
};

// Where the two deductee editors' saves differ: the newer editor's screen holds the deductee's
// additional details (e-mail, contact, address, TIN, non-resident flags) and writes them on every
// save; the older editor has no such boxes and leaves those columns alone.
struct SaveRules {
    bool additionalDetails = true;
};
inline constexpr SaveRules kNewerEditorSave{};
inline constexpr SaveRules kOlderEditorSave{.additionalDetails = false};

// The 27Q columns a "D" row carries (forms 27Q from 2013).
struct DeleteExtras {
    QString countryCode, natureCode;
    QString email, contact, address, tin;
};
enum class DeleteOutcome { RemovedAddedRow, MarkedDeleted };

// A value of the correction that is stored as it is given, and the RTran column it fills: how a
// blank value is stored, and on which statements the column is written.
enum class FieldKind {
    Text,         // an added row stores "" for a blank, a modification Null
    UpperText,    // the same, in capitals
    Amount,       // an added row stores 0 for a blank, a modification Null
    Date,         // Null for a blank
    TextOrNull,   // Null for a blank
};
enum class FieldGate { Always, AdditionalDetails, From2013, Remittance };
struct CorrectionField {
    const char* column;
    FieldKind kind;
    FieldGate gate;
    QString DeducteeScreenValues::*text = nullptr;
    DateEntry DeducteeScreenValues::*date = nullptr;
};
// Every such field of the correction screen.
const QList<CorrectionField>& CorrectionFields();
// The field of a box; nullptr for a box that is no such field.
const CorrectionField* CorrectionFieldOf(QString DeducteeScreenValues::*text);
const CorrectionField* CorrectionFieldOf(DateEntry DeducteeScreenValues::*date);
// Whether the save writes the field's column on this statement.
bool FieldStored(const CorrectionField& field, const DeducteeIdentity& id, const SaveRules& rules = kNewerEditorSave);

// --- values a workbook gives ---------------------------------------------------------------------

// A column a workbook road gives, declared once for the run: the RTran column, or the field whose
// column it is (which an added row needs); its values are QString, Money, QDate or qint64.
struct GivenColumn {
    QString column;
    const CorrectionField* field = nullptr;
};
// One row's values, by place in the run's columns; bit k of `given`: value k is not blank.
struct GivenValues {
    const QList<QVariant>& values;
    quint32 given = 0;
};
// How a road's Modify rows are written.
struct ModifyRules {
    // A blank value leaves the column as it is (else it is written as Null).
    bool blankKeeps = true;
    // Written over an earlier correction that was no addition, the row is marked modified.
    bool markOver = true;
    // A new correction row carries the deductee code of a deletion it replaces, and PaidCr "N".
    bool keepsDeletedCode = true;
};
inline constexpr ModifyRules kCorrectionWorkbookRows{};
inline constexpr ModifyRules kModificationSheetRows{.blankKeeps = false, .markOver = false, .keepsDeletedCode = false};

// The filed row a Modify or Delete row names, with its first correction if it has one.
struct CorrectionTarget {
    struct Existing {
        qint64 rowId = 0;
        QString mode;
        QVariant status;
    };
    QString docNo;   // empty: the challan has no such deductee
    std::optional<Existing> existing;
};

class CorrectionWriter {
public:
    // `columns`: what the workbook road gives for the run (none for the save).
    CorrectionWriter(Database& db, const DeducteeIdentity& id, QList<GivenColumn> columns = {},
                     const ModifyRules& modifyRules = kCorrectionWorkbookRows);
    ~CorrectionWriter();
    CorrectionWriter(const CorrectionWriter&) = delete;
    CorrectionWriter& operator=(const CorrectionWriter&) = delete;

    // --- the editors' save ---
    // Stores the correction of the screen: a modification of the row on screen (ddSrNo, docNo), or
    // with addMode a new row of the challan with the serial newSerial. A correction is never stored
    // without the DocNo that ties it to its Tran row: a modification of a row without one, and an
    // addition whose serial the challan's Tran rows already hold, are refused (DbError).
    SavedCorrection save(const DeducteeScreenValues& in, const SaveRules& rules = kNewerEditorSave);
    // Deletes the row of the challan: an added row leaves Tran and RTran and the later serials
    // close up; a filed row gets a "D" row in place of any earlier correction.
    DeleteOutcome remove(const QString& challan, qint64 ddSrNo, const QString& docNo,
                         const std::optional<DeleteExtras>& extras = std::nullopt);

    // --- workbook rows ---
    CorrectionTarget target(const QString& challan, qint64 serial);
    // A deductee added to the challan, with the next serial of the challan and the next line number.
    SavedCorrection add(const QString& challan, const GivenValues& row);
    // The given values over the target's correction, or in a new one.
    void modify(const CorrectionTarget& target, const QString& challan, qint64 serial, const GivenValues& row);
    // A filed deductee marked deleted (its corrections make way); false for a deductee this
    // correction added, which is removed only on the correction screen.
    bool markDeleted(const CorrectionTarget& target, const QString& challan, qint64 serial);

private:
    struct Bulk;
    Database& m_db;
    const DeducteeIdentity& m_id;
    std::unique_ptr<Bulk> m_bulk;
};

// Serial of a row added to the challan: 1 for an empty list, else the highest serial of the
// challan's Tran rows plus 1; a downloaded statement takes the challan's expected next serial
// when that is higher.
qint64 NextDeducteeSerial(Database& db, const QString& challan, bool listEmpty, bool fromDownloaded);
// Line number of an added row: the highest numeric DocNo of Tran plus 1 ("1" for none).
QString NextDocNo(Database& db);

} // namespace mendora
