/*
 * Imports a deductee template workbook into the correction inside one transaction. The sheet is
 * either the addition sheet, whose rows become added deductees, or the modification sheet, whose
 * rows modify or delete filed deductees. ImportTemplateRows opens the workbook, picks the first
 * data sheet, checks the layout tag of the first heading and hands the sheet to TemplateStore.
 * TemplateStore reads rows from row 2 until column 1 is blank. It turns each addition row into
 * screen values checked like a typed entry, and each Modify/Delete row into a CorrectionWriter
 * call. The first refused row stops the sheet, and then nothing is committed.
 */
#include "exchange/TemplateImport.h"
#include "session/TranRows.h"
#include "deductee/DeducteeSave.h"
#include "session/EntryRules.h"
#include "deductee/PickLists.h"
#include "exchange/CorrectionCells.h"
#include "exchange/ModificationSheet.h"
#include "exchange/TemplateRules.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Vb.h"
#include "platform/Workbook.h"
#include "platform/WorkbookMessages.h"
#include <limits>

namespace mendora {

namespace {

// Progress is reported every 500 rows read, not after each row.
constexpr int kProgressStep = 500;

using Outcome = TemplateImportResult::Outcome;

// Why a row is refused: the message shown for it.
struct Refusal {
    ValidationMessage message;
};
// Every refusal is a warning with the default title and an Ok button.
Refusal Refuse(const QString& text)
{
    return Refusal{ValidationMessage{text, kDefaultTitle, MsgIcon::Warning, MsgButtons::Ok}};
}
// Example: column 16 with problem P gives "Column 16: P.".
Refusal CellRefusal(int column, const QString& problem)
{
    return Refuse(QStringLiteral("Column %1: %2.").arg(column).arg(problem));
}

bool Cancelled(const SheetReader& sheet) { return sheet.error().kind == WorkbookError::Kind::Cancelled; }

// A sheet, or its headings, that could not be read; the reader's reason says where the damage is,
// when it can tell.
QString SheetUnreadable(const SheetReader& sheet, bool headings)
{
    const QString sentence = headings ? QStringLiteral("The headings of the sheet could not be read")
                                      : QStringLiteral("The sheet could not be read");
    // The text always ends by saying nothing was imported. That holds because any failure before
    // the commit drops every row of the sheet.
    return WithReaderReason(sentence, sheet.error()) + QStringLiteral("\nNothing was imported.");
}

// Stores the rows of one sheet; it lives inside the import's transaction.
class TemplateStore {
public:
    // The writer's initializer calls correctedColumns(), which appends to m_corrected. That works
    // only because m_corrected is declared, and so constructed, before m_writer. The body then
    // sizes m_values to match and reads each column's text limit.
    TemplateStore(Database& db, const DeducteeIdentity& id, const TemplateImportRequest& request,
                  const TemplateImportHooks& hooks, TemplateImportResult& result)
        : m_id(id), m_request(request), m_hooks(hooks), m_result(result),
          m_writer(db, id, correctedColumns(), kTemplateSheetRows)
    {
        m_values.resize(m_corrected.size());
        QStringList columns;
        for (const ModificationColumn* c : std::as_const(m_corrected))
            columns.append(QLatin1String(c->corrected));
        // m_textLimits[k] is the longest text accepted by the RTran column of m_corrected[k], or
        // -1 when any length is accepted.
        m_textLimits = CorrectionTextLimits(db, columns);
    }

    // The rows from row 2 down to the first whose column 1 is empty. False when a row was
    // refused or the sheet could not be read to its end (the result says which).
    bool run(SheetReader& sheet, bool addition)
    {
        // An addition sheet's headings decide which box each column fills, so they are read first.
        // A modification sheet goes by fixed column numbers.
        if (addition && !readHeadings(sheet))
            return false;
        for (int r = 2;; ++r) {
            const SheetRow* row = sheet.row(r);
            // Past the last row nothing more is taken: the rest is read for its checks.
            const bool last = row && IsBlankCell(row->cell(1));
            if (!row || (last && !sheet.finish())) {
                // Cancelled carries no error text; any other failure is Unreadable, with the
                // reader's reason.
                m_result.outcome = Cancelled(sheet) ? Outcome::Cancelled : Outcome::Unreadable;
                if (!Cancelled(sheet))
                    m_result.error = SheetUnreadable(sheet, false);
                return false;
            }
            if (last)
                return true;
            ++m_result.rowsRead;
            std::optional<Refusal> refusal;
            bool answeredNo = false;
            // A database error that can be shown is thrown again with the sheet row named, e.g.
            // "Row 7 of the sheet: …". One that cannot be shown goes up unchanged.
            try {
                refusal = addition ? add(*row, answeredNo) : modify(*row);
            } catch (const DbError& e) {
                if (!e.showable())
                    throw;
                throw DbError(QStringLiteral("Row %1 of the sheet: %2").arg(r).arg(e.message()));
            }
            // A refusal and a question answered No both stop the sheet at row r, but only a
            // refusal carries a message.
            if (refusal || answeredNo) {
                m_result.outcome = Outcome::Stopped;
                m_result.stoppedAt = r;
                if (refusal)
                    m_result.refusal = refusal->message;
                return false;
            }
            // Example: progress hears 500, 1000, 1500 rows read; a sheet of 499 rows reports
            // nothing.
            if (m_hooks.progress && m_result.rowsRead % kProgressStep == 0)
                m_hooks.progress(m_result.rowsRead);
        }
    }

private:
    // ---- addition rows ----------------------------------------------------------------------------

    bool readHeadings(SheetReader& sheet)
    {
        const SheetRow* head = sheet.row(1);
        if (!head) {
            m_result.outcome = Cancelled(sheet) ? Outcome::Cancelled : Outcome::Unreadable;
            if (!Cancelled(sheet))
                m_result.error = SheetUnreadable(sheet, true);
            return false;
        }
        // Each of the first AdditionColumnCount columns may fill several boxes, or none when its
        // heading names no field. The pairs are kept in column order.
        const int columns = AdditionColumnCount(m_id);
        for (int c = 1; c <= columns; ++c)
            for (AdditionField f : AdditionFieldsOf(head->cell(c).text()))
                m_columns.append({c, f});
        return true;
    }

    // What the writer numbers the next added row by: the row added before, else the list.
    AddedSerialRule serialRule() const
    {
        // The first added row is numbered from the list (empty or not, downloaded or not). Each
        // later row follows the serial the writer gave the row before it.
        return {m_result.added > 0 ? std::optional<qint64>(m_result.lastAddedSerial) : std::nullopt, m_request.listEmpty,
                m_request.fromDownloaded};
    }

    // One cell into the box it fills.
    std::optional<Refusal> fill(DeducteeScreenValues& in, int column, AdditionField field, const Cell& cell)
    {
        using F = AdditionField;
        // A blank cell gives empty text, so a text box is cleared and a list box takes its blank
        // entry.
        const QString text = IsBlankCell(cell) ? QString() : cell.text();
        auto amount = [&](QString& box, CellKind kind) -> std::optional<Refusal> {
            const CellReading r = ReadCorrectionCell(cell, kind);
            if (!r.problem.isEmpty())
                return CellRefusal(column, r.problem);
            // Amounts are written into their box with four decimal places.
            box = r.blank() ? QString() : r.value.value<Money>().toString(4);
            return std::nullopt;
        };
        auto date = [&](DateEntry& box) -> std::optional<Refusal> {
            const CellReading r = ReadCorrectionCell(cell, CellKind::Date);
            if (!r.problem.isEmpty())
                return CellRefusal(column, r.problem);
            box = r.blank() ? DateEntry{} : DateEntry::of(r.value.toDate());
            return std::nullopt;
        };
        // A list box takes one of its own entries (letter case ignored); a blank cell takes
        // `blankEntry`. Anything else is no value of the form's list.
        auto listEntry = [&](QString& box, const QStringList& entries, const QString& blankEntry,
                             const char* what) -> std::optional<Refusal> {
            // The cell is trimmed and compared without letter case, so " abc " takes an entry
            // "ABC". Empty entries in the list never match.
            const QString wanted = VbTrim(text);
            if (wanted.isEmpty()) {
                box = blankEntry;
                return std::nullopt;
            }
            for (const QString& e : entries)
                if (!e.isEmpty() && e.compare(wanted, Qt::CaseInsensitive) == 0) {
                    box = e;
                    return std::nullopt;
                }
            return CellRefusal(column, QStringLiteral("\"%1\" is not %2 of Form %3").arg(text, QLatin1String(what), m_id.formNo()));
        };
        switch (field) {
        // The serial goes to the screen as written and is also kept in the result as the last
        // serial read.
        case F::SerialNo: in.importSrNo = text; m_result.lastSrNo = text; return std::nullopt;
        case F::PanRef: in.rPanRef = text; return std::nullopt;
        case F::Code: {
            const QStringList codes = DeducteeCodes(m_id, true);
            // A blank code takes the form's first deductee code, while a blank reason stays empty.
            return listEntry(in.rCode, codes, codes.value(0), "a deductee code");
        }
        case F::Pan: in.rPan = text; return std::nullopt;
        case F::Name: in.rName = text; return std::nullopt;
        case F::PayDate: return date(in.rPayDate);
        case F::Gross: return amount(in.rGross, CellKind::Amount);
        case F::Paid: return amount(in.rPaid, CellKind::Amount);
        case F::DedDate: return date(in.rDedDate);
        case F::Rate: return amount(in.rRate, CellKind::Rate);
        case F::Reason: return listEntry(in.rReason, ReasonFlags(m_id), QString(), "a reason for non-deduction");
        case F::CertNo: in.rCertNo = text; return std::nullopt;
        case F::Purchase: return amount(in.rPurchase, CellKind::Amount);
        case F::Tds: return amount(in.rTds, CellKind::Amount);
        case F::Surcharge: return amount(in.rSurcharge, CellKind::Amount);
        case F::Cess: return amount(in.rCess, CellKind::Amount);
        }
        return std::nullopt;
    }

    std::optional<Refusal> add(const SheetRow& row, bool& answeredNo)
    {
        // beginAdd runs before the row's cells are read, so the hook sees each row even when that
        // row is then refused.
        if (m_hooks.beginAdd)
            m_hooks.beginAdd();
        // A new deductee: nothing of the row shown before it, no submitted values.
        DeducteeScreenValues in;
        in.challan = m_request.challan;
        in.addMode = true;
        in.serialRule = serialRule();
        in.importSheet = kAdditionSheet;
        for (const auto& [column, field] : std::as_const(m_columns))
            if (auto refusal = fill(in, column, field, row.cell(column)))
                return refusal;
        // The total box is worked out by TotalTaxDeducted from the TDS, surcharge and cess boxes
        // just filled.
        in.total = PlainNumber(TotalTaxDeducted({in.rTds, QString(), in.rSurcharge, QString(), in.rCess, QString()}));

        // The row gets the same short check as a typed entry, and `present` may ask the user a
        // question. A failed check without a refusal means a question was answered No, and the row
        // then stops the sheet with no message.
        const ValidationOutcome checked = ValidateDeducteeShort(in, m_id, true, m_hooks.present);
        if (!checked.passed) {
            if (!checked.refusal)
                answeredNo = true;
            return checked.refusal ? std::optional<Refusal>(Refusal{*checked.refusal}) : std::nullopt;
        }
        // The saved row's serial becomes the base for numbering the next added row.
        m_result.lastAddedSerial = m_writer.save(in).ddSrNo;
        ++m_result.added;
        if (m_hooks.added)
            m_hooks.added(m_result.added);
        return std::nullopt;
    }

    // ---- modification rows ----------------------------------------------------------------------------

    // The columns a Modify row sets, in the order of the sheet.
    QList<GivenColumn> correctedColumns()
    {
        // Each table column that has an RTran column is both listed for the writer and appended to
        // m_corrected, so position k names the same column in both lists.
        QList<GivenColumn> columns;
        for (const ModificationColumn& c : ModificationSheetColumns())
            if (c.corrected) {
                m_corrected.append(&c);
                columns.append({QLatin1String(c.corrected), nullptr});
            }
        return columns;
    }

    // The value a corrected cell stores: Null for a blank cell. A text longer than its column takes
    // is refused by its cell.
    std::optional<Refusal> corrected(const ModificationColumn& c, int limit, const Cell& cell, QVariant& value)
    {
        value = QVariant();
        // A blank cell leaves the value invalid, and modify() then leaves this column's bit out of
        // the mask.
        if (IsBlankCell(cell))
            return std::nullopt;
        switch (c.value) {
        case SheetValue::Text: {
            value = cell.text();
            const QString tooLong = TextPastLimit(value, limit);
            if (!tooLong.isEmpty())
                return CellRefusal(c.column, QStringLiteral("\"%1\" %2").arg(cell.text(), tooLong));
            return std::nullopt;
        }
        case SheetValue::Whole: {
            // The only Whole column with an RTran column is column 5, the corrected deductee code.
            const std::optional<qint64> n = ReadSerialCell(cell);
            if (!n)
                return CellRefusal(c.column, QStringLiteral("\"%1\" is not a whole number").arg(cell.text()));
            value = *n;
            return std::nullopt;
        }
        case SheetValue::Date:
            // The number 0 holds no date.
            if (cell.type() == Cell::Type::Number && cell.number() == 0)
                return std::nullopt;
            [[fallthrough]];
        // Dates, amounts and rates all go through the correction cell reader, which returns either
        // the value to store or the cell's problem.
        case SheetValue::Amount:
        case SheetValue::Rate: {
            const CellKind kind = c.value == SheetValue::Date     ? CellKind::Date
                                  : c.value == SheetValue::Rate ? CellKind::Rate
                                                                : CellKind::Amount;
            const CellReading r = ReadCorrectionCell(cell, kind);
            if (!r.problem.isEmpty())
                return CellRefusal(c.column, r.problem);
            value = r.value;
            return std::nullopt;
        }
        }
        return std::nullopt;
    }

    std::optional<Refusal> modify(const SheetRow& row)
    {
        namespace N = ModificationColumnNo;
        // The serial must be a whole number from 1 to 2,147,483,647, the qint32 maximum. Zero, a
        // negative number or text is refused.
        const std::optional<qint64> serial = ReadSerialCell(row.cell(N::Serial));
        if (!serial || *serial < 1 || *serial > std::numeric_limits<qint32>::max())
            return CellRefusal(N::Serial, QStringLiteral("\"%1\" is not a deductee serial number").arg(row.cell(N::Serial).text()));
        const QString challan = row.cell(N::Challan).text();
        // The serial and challan are kept before any check, so a row refused below is still named
        // by them.
        m_result.lastSerial = *serial;
        m_result.lastChallan = challan;

        // The row's own checks, dated against today, run before the action is looked at.
        if (auto m = ModificationRowRefusal(row, m_id, Today()))
            return Refusal{*m};

        const QString action = row.cell(N::Action).text().toUpper();
        const bool modifying = action == QLatin1String("MODIFY");
        // Letter case is ignored, so "modify" and "Delete" both count. Any other action, blank
        // included, passes the row over without storing anything.
        if (!modifying && action != QLatin1String("DELETE")) {
            ++m_result.passedOver;
            return std::nullopt;
        }
        // An empty DocNo means the challan holds no deductee with this serial.
        const CorrectionTarget found = m_writer.target(challan, *serial);
        if (found.docNo.isEmpty())
            return Refuse(QStringLiteral("Challan %1 has no deductee %2.").arg(challan).arg(*serial));

        if (!modifying) {
            // A deductee added in this correction is not deleted here; the row is refused instead.
            if (m_writer.remove(found) == DeleteOutcome::AddedRowKept)
                return Refuse(QStringLiteral("Deductee %2 of challan %1 was added in this correction; an added deductee"
                                             " is removed on the correction screen.")
                                  .arg(challan)
                                  .arg(*serial));
            ++m_result.deleted;
            return std::nullopt;
        }

        // A blank corrected cell stores Null.
        GivenMask given = 0;
        // Example: a Modify row with only the corrected PAN and TDS cells filled sets just those
        // two bits of the mask.
        for (qsizetype k = 0; k < m_corrected.size(); ++k) {
            const ModificationColumn& c = *m_corrected[k];
            if (auto refusal = corrected(c, m_textLimits[k], row.cell(c.column), m_values[k]))
                return refusal;
            if (m_values[k].isValid())
                given |= GivenBit(k);
        }
        m_writer.modify(found, GivenValues{m_values, given});
        ++m_result.modified;
        return std::nullopt;
    }

    const DeducteeIdentity& m_id;
    const TemplateImportRequest& m_request;
    const TemplateImportHooks& m_hooks;
    TemplateImportResult& m_result;
    QList<QPair<int, AdditionField>> m_columns;   // addition sheet: sheet column, box it fills
    QList<const ModificationColumn*> m_corrected;   // the columns a Modify row sets
    QList<QVariant> m_values;                        // their values in the row being taken
    QList<int> m_textLimits;                         // the longest text each takes (-1: any)
    CorrectionWriter m_writer;
};

} // namespace

static TemplateImportResult ImportTemplateRows(Database& db, const DeducteeIdentity& id, const TemplateImportRequest& request,
                                               const TemplateImportHooks& hooks)
{
    TemplateImportResult result;
    auto fail = [&result](Outcome outcome, const QString& error = QString()) {
        result.outcome = outcome;
        result.error = error;
        return result;
    };

    WorkbookError error;
    std::unique_ptr<Workbook> book = Workbook::open(request.path, error, hooks.reading);
    if (!book)
        return fail(error.kind == WorkbookError::Kind::Cancelled ? Outcome::Cancelled : Outcome::CannotOpen,
                    WorkbookRefusalText(error));

    // The first sheet in workbook order with either data name is taken, so a workbook holding both
    // reads only the one that comes first.
    int dataSheet = -1;
    for (int i = 0; i < book->sheetCount() && dataSheet < 0; ++i)
        if (book->sheetNames()[i] == kModificationSheet || book->sheetNames()[i] == kAdditionSheet)
            dataSheet = i;

    // A data sheet that is no worksheet is said as such, before any other check.
    if (dataSheet < 0) {
        // The modification name is checked first.
        for (const QString& name : {kModificationSheet, kAdditionSheet}) {
            const QString refusal = SkippedSheetRefusal(book->skippedSheets(), name);
            if (!refusal.isEmpty())
                return fail(Outcome::NoDataSheet, refusal);
        }
    }

    // The first heading tells the form's layout: the data sheet's, or without one the sheet in front.
    std::unique_ptr<SheetReader> sheet;
    // Without a data sheet, the front sheet's first heading is still checked, so a wrong layout is
    // reported before a missing data sheet.
    const int headSheet = dataSheet >= 0 ? dataSheet : book->activeSheet();
    if (headSheet >= 0) {
        sheet = book->sheet(headSheet, error);
        if (!sheet)
            return fail(Outcome::Unreadable, WorkbookRefusalText(error));
        if (hooks.reading)
            sheet->setProgress(hooks.reading);
    }
    const QString tag = TemplateFormTag(id);
    if (!tag.isEmpty()) {
        const SheetRow* head = sheet ? sheet->row(1) : nullptr;
        if (sheet && !head)
            return Cancelled(*sheet) ? fail(Outcome::Cancelled) : fail(Outcome::Unreadable, SheetUnreadable(*sheet, true));
        // With no sheet to read, the layout counts as wrong. Example: on Form 24Q, cell A1 must
        // end in "(313)".
        if (!head || head->cell(1).text().right(5) != tag)
            return fail(Outcome::WrongLayout);
    }
    if (dataSheet < 0)
        return fail(Outcome::NoDataSheet);

    result.sheet = book->sheetNames()[dataSheet];
    const bool addition = result.sheet == kAdditionSheet;
    // An addition sheet needs a selected challan to add to; a modification sheet names its challan
    // on each row.
    if (addition && request.challan.isEmpty())
        return fail(Outcome::NoChallan);

    // The records beside Tran follow the added rows in one pass at the end, with them.
    TranBulk bulk(db);
    // Every row the store writes lies inside this transaction. bulk.finish() runs inside it just
    // before the commit, and a sheet that stops is never committed.
    Transaction transaction(db);
    TemplateStore store(db, id, request, hooks, result);
    // When the sheet stops, the stored counts are zeroed because nothing was kept. rowsRead,
    // stoppedAt and the last serial and challan stay so the result can say where it stopped.
    if (store.run(*sheet, addition)) {
        bulk.finish();
        transaction.commit();
    } else {
        // Nothing of the sheet is stored.
        result.added = result.modified = result.deleted = result.passedOver = 0;
    }
    return result;
}

TemplateImportResult ImportTemplateWorkbook(Database& db, const DeducteeIdentity& id, const TemplateImportRequest& request,
                                            const TemplateImportHooks& hooks)
{
    // The out-of-memory fallback is reported as CannotOpen.
    return GuardedImport([&] { return ImportTemplateRows(db, id, request, hooks); }, [] {
        TemplateImportResult r;
        r.outcome = Outcome::CannotOpen;
        r.error = OutOfMemoryRefusalText();
        return r;
    });
}

// Gives the message for a stopped sheet, naming its sheet row and saying the whole sheet was
// dropped.
QString TemplateStopMessage(int sheetRow)
{
    return QStringLiteral("Row %1 of the sheet was not imported. Nothing of the sheet has been stored.").arg(sheetRow);
}

} // namespace mendora
