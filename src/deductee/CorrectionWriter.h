#pragma once
// The one writer of deductee corrections: every RTran row of a deductee, and the placeholder Tran
// row of an added deductee, is written here, whichever road it comes from (the editors' save and
// delete, the correction workbook, the template sheets, the PAN editor's reasons). The writer owns
// the row's identity (the serial and line number of an added row, the filed row a correction
// names), the placeholder row, writing over an earlier correction, deletions, undeletions, the
// renumbering after an added row leaves and the move of a challan's deductees to its new number.
// A road differs from another only by the rule values it gives the writer and the values it
// stores: the save gives the screen's values (checked by the editor first); a workbook gives its
// values as it has them, the columns declared once for the run. Both reach the statements as one
// kind of input: values by place, each written where its column stands.
//
// Every statement the writer runs, of fixed text or made for a row's columns, comes from one
// place (CorrectionWriter::prepared): the statement the database keeps for its text while it is
// open, shared by every writer and lent to one at a time (KeptStatement). A writer holds those it
// asked for and borrows one for each run: it binds, runs and gives it back. What it binds once for
// many rows (a run's constants) it binds again whenever the statement does not hold them whole.
// Every method writes inside the caller's transaction.
#include "deductee/DeducteeIdentity.h"
#include <functional>
#include "deductee/DeducteeScreen.h"
#include "platform/Database.h"
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <unordered_map>

namespace mendora {

struct SavedCorrection {
    QString docNo;
    qint64 ddSrNo = 0;
};

// How a road writes its corrections.
struct CorrectionRules {
    // The newer editor's screen (and every workbook) holds the deductee's additional details
    // (e-mail, contact, address, TIN, non-resident flags) and writes them on every save; the older
    // editor has no such boxes and leaves those columns alone.
    bool additionalDetails = true;
    // Modify: a value not given leaves the column as it is (else it is written as Null).
    bool blankKeeps = true;
    // Modify: written over an earlier correction that was no addition, the row is marked modified.
    bool markOver = false;
    // Modify: a deletion at the serial makes way for a new correction row.
    bool replacesDeletion = false;
    // Modify: a new correction row writes Status (the deductee code of a deletion it replaces, else
    // Null) and PaidCr "N".
    bool newRowWritesCodeAndPaidCr = false;
    // Modify: written over an earlier correction, the row takes the keys again (Glcd, Period,
    // DocNo, DDSrNo); else they stay as they are.
    bool rewritesKeys = true;
    // Delete: a deductee this correction added leaves with its placeholder (else it stays).
    bool removesAdded = false;
    // Delete: the deductee code of the first correction stays on the deletion.
    bool deletionKeepsCode = false;
    // A new correction row takes the party code (Glcd) of the filed row; else 1.
    bool partyCodeOfFiledRow = false;
};
inline constexpr CorrectionRules kNewerEditorSave{.removesAdded = true};
inline constexpr CorrectionRules kOlderEditorSave{.additionalDetails = false, .removesAdded = true};
inline constexpr CorrectionRules kCorrectionWorkbookRows{
    .markOver = true, .replacesDeletion = true, .newRowWritesCodeAndPaidCr = true, .deletionKeepsCode = true};
// Both sheets of the template workbook: the addition sheet's rows and the modification sheet's.
inline constexpr CorrectionRules kTemplateSheetRows{.blankKeeps = false, .replacesDeletion = true};
inline constexpr CorrectionRules kPanEditorReasons{
    .markOver = true, .newRowWritesCodeAndPaidCr = true, .rewritesKeys = false, .partyCodeOfFiledRow = true};

// The 27Q columns a "D" row carries (forms 27Q from 2013).
struct DeleteExtras {
    QString countryCode, natureCode;
    QString email, contact, address, tin;
};
enum class DeleteOutcome {
    RemovedAddedRow,
    MarkedDeleted,
    AddedRowKept,   // a deductee this correction added, which the road does not remove
};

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
bool FieldStored(const CorrectionField& field, const DeducteeIdentity& id, const CorrectionRules& rules = kNewerEditorSave);

// --- values a workbook gives ---------------------------------------------------------------------

// A column a road gives, declared once for the run: the RTran column, or the field whose column it
// is (which an added row needs); its values are QString, Money, QDate or qint64.
struct GivenColumn {
    QString column;
    const CorrectionField* field = nullptr;
};
// Bit k: the value at place k of the run's columns. A run declares at most kGivenColumnsAtMost.
using GivenMask = quint64;
inline constexpr int kGivenColumnsAtMost = 64;
inline constexpr GivenMask GivenBit(qsizetype place) { return GivenMask(1) << place; }
// One row's values, by place in the run's columns; a value whose bit is off is blank. A given
// Null value is written as Null.
struct GivenValues {
    const QList<QVariant>& values;
    GivenMask given = 0;
};

// The filed row a correction names, with its first correction if it has one.
struct CorrectionTarget {
    struct Existing {
        qint64 rowId = 0;
        QString mode;
        QVariant status;
    };
    QString challan;
    qint64 serial = 0;
    QString docNo;   // empty: the challan has no such deductee
    // The party code a new correction row takes: 1, or the filed row's where the rules say so.
    std::optional<qint64> glcd = 1;
    std::optional<Existing> existing;
};

// A column of a correction row and where its value comes from (the writer's own, CorrectionRows.h).
struct WrittenColumn;
class KeptStatement;

class CorrectionWriter {
public:
    // `columns`: what the road gives for the run (none for the editors). Throws DbError for more
    // columns than kGivenColumnsAtMost.
    CorrectionWriter(Database& db, const DeducteeIdentity& id, QList<GivenColumn> columns = {},
                     const CorrectionRules& rules = kNewerEditorSave);
    ~CorrectionWriter();
    CorrectionWriter(const CorrectionWriter&) = delete;
    CorrectionWriter& operator=(const CorrectionWriter&) = delete;

    // The deductee of the challan with the serial, by its Tran row, and its first correction.
    CorrectionTarget target(const QString& challan, qint64 serial);
    // The same for a row whose line number the caller knows.
    CorrectionTarget target(const QString& challan, qint64 serial, const QString& docNo);
    // The deductee of a Tran row, and the first correction of its line number; nullopt for no such row.
    std::optional<CorrectionTarget> targetOfTranRow(qint64 tranRowId);

    // --- the editors' save ---
    // Stores the correction of the screen: a modification of the row on screen (ddSrNo, docNo), or
    // with addMode a new row of the challan with the serial its rule gives (AddedSerial) and the
    // next line number. A correction is never stored without the DocNo that ties it to its Tran
    // row: a modification of a row without one, and an addition whose serial the challan's Tran
    // rows already hold, are refused (DbError).
    SavedCorrection save(const DeducteeScreenValues& in);

    // --- given rows ---
    // A deductee added to the challan, with the next serial of the challan and the next line number.
    SavedCorrection add(const QString& challan, const GivenValues& row);
    // The given values over the target's correction, or in a new one.
    void modify(const CorrectionTarget& target, const GivenValues& row);

    // Deletes the target: an added deductee leaves Tran and RTran and the later serials close up
    // (where the road removes added rows); a filed one gets a "D" row in place of its corrections.
    DeleteOutcome remove(const CorrectionTarget& target, const std::optional<DeleteExtras>& extras = std::nullopt);
    // Removes every correction of the row: it is back as filed.
    void undelete(const QString& challan, qint64 serial);

    // --- numbers ---
    // The serial the editors' save gives a row added to the challan: during an import the
    // previous one plus 1; otherwise 1 for an empty list, else the highest serial of the challan's
    // Tran rows plus 1 (1 when it has none). A downloaded statement then takes the challan's
    // expected line number when that is higher.
    static qint64 AddedSerial(Database& db, const QString& challan, const AddedSerialRule& rule);
    // The line number of an added row: the highest DocNo of Tran (as val reads it) whose next one
    // fits the column, plus 1; "1" for none (session/LineNumbers). It costs the same whatever the
    // statement's size and the rows added before. Throws DbError when no number is left.
    static QString NextLineNumber(Database& db);
    // The deductees of a challan, filed and corrected, move to the challan's new number.
    static void MoveChallan(Database& db, const QString& from, const QString& to);
    // On opening: each line number that an added deductee holds with another row is mended, in
    // one transaction: the filed rows keep theirs (they came from the filed statement), else the
    // row stored first does, and every other added row takes the next free number, its
    // corrections with it, `progress` told the share of the rows moved. Returns what
    // the user is told once (empty: nothing was held twice): the first few moved in the text, and
    // every one in a list beside it when there are more.
    struct MendedLineNumbers {
        QString text;
        QString detail;
        bool isEmpty() const { return text.isEmpty(); }
    };
    static MendedLineNumbers MendSharedLineNumbers(Database& db, const std::function<void(int permille)>& progress = {});

private:
    using Columns = QList<WrittenColumn>;
    struct Statement;
    struct Keys;
    struct AddedShape;
    // A run's rows added to a challan.
    struct AddedRun {
        std::optional<qint64> last;   // the serial of the row it added before
        // RTran holds rows of the challan from the first serial handed out on (none but its own
        // as a rule): each added row then looks for one at its serial.
        bool correctionsAbove = false;
    };
    // How a modification meets the target's correction: a new row, or over it (marked modified).
    enum Kind { Insert, Over, OverMarked };
    // The statements of fixed text, each asked for when first needed.
    enum Query {
        TargetRow, TranRowTarget, FirstCorrection, FirstCorrectionOfLine, SerialTaken, DeleteRow, DeleteDocNo,
        Corrections, KeepCode, LaterSerials, RTranSerial, Undelete, RegimeFlag, AddedTranRow,
        DeleteAddedCorrections, kQueries
    };

    // Every statement the writer runs: the one the database keeps for the text.
    static std::shared_ptr<KeptStatement> prepared(Database& db, const QString& table, const QString& sql,
                                                   const QStringList& parameterColumns);
    KeptStatement& query(Query q);
    void readTarget(const TypedStatement& q, CorrectionTarget& t) const;
    std::optional<CorrectionTarget::Existing> firstCorrection(const QString& challan, qint64 serial);
    QString takeDocNo();
    void writeAdded(AddedShape& shape, const GivenValues& row, const Keys& keys, std::optional<qint64> over);
    // The statements of modifications made for one set of declared columns, by Kind, then by the
    // columns written.
    struct Modifications {
        std::unordered_map<GivenMask, std::unique_ptr<Statement>> byKind[3];
    };
    // A modification's values: the columns `written` of those declared, each given at its place in
    // the row (the run's columns, or the screen's), with the statements made for those columns.
    struct ModificationInput {
        const Columns& declared;
        GivenMask written;
        const GivenValues& row;
        Modifications& statements;
    };
    void writeModification(const CorrectionTarget& found, const ModificationInput& in);
    std::unique_ptr<Statement> modification(Kind kind, const Columns& values);
    void removeAdded(const QString& challan, qint64 serial, const QString& docNo);
    Columns placedInRun(const Columns& row) const;
    std::unique_ptr<Statement> rowStatement(const QString& table, Columns columns, bool over);
    void run(Statement& statement, const GivenValues& row, const Keys& keys, std::optional<qint64> over = std::nullopt);

    Database& m_db;
    const DeducteeIdentity& m_id;
    QList<GivenColumn> m_columns;
    std::unique_ptr<Columns> m_runColumns;   // the run's columns, as a modification writes them
    CorrectionRules m_rules;
    int m_sectionPlace = -1;
    QList<int> m_taxPlaces;
    // What a run has learnt and prepared, each when first needed.
    QHash<QString, AddedRun> m_addedRuns;   // by challan
    QHash<QString, std::shared_ptr<AddedShape>> m_addedShapes;   // by section
    Modifications m_runModifications;   // of the run's columns
    std::unique_ptr<Statement> m_deletions[2][2];   // a new row or over a correction, then with the extras
    std::shared_ptr<KeptStatement> m_queries[kQueries];
};

} // namespace mendora
