/*
 * Reads an older-layout deductee workbook and adds each data row as a deductee of the selected
 * challan through the editor's controller. It first sums the tax deposited column of the checked
 * sheet against the room left on the challan. It then checks the tag in A1 and that a "Deductee"
 * sheet exists. Each row's cells are matched to Correction boxes by the row-1 headings, and the
 * row is stored through beginAdd, fillCorrection and saveEdit, in that order. The first refused
 * row ends the import, and the rows stored before it stay.
 */
#include "exchange/OlderDeducteeImport.h"
#include "exchange/CorrectionCells.h"
#include "platform/Text.h"
#include "platform/Vb.h"
#include "platform/WorkbookMessages.h"

namespace mendora::older {

namespace {

constexpr int kTaxDepositedColumn = 15;   // column O

// Sets how a cell becomes box text: as written, as a checked amount, as a checked date, or as one
// entry of the box's fixed list.
enum class Take { Text, Amount, Date, List };

// A heading whose last five characters equal `tag` or `altTag` sends its cell into `box`, taken
// the way `take` says.
struct TagRule {
    const char* tag;
    const char* altTag;   // the 24Q annexure's number; nullptr when the column has none
    const char* box;
    Take take;
};

// Both sets of tags hold on every form; a later column overwrites a box an earlier one filled.
const TagRule kTagRules[] = {
    {"(415)", nullptr, "cmbRCode", Take::List},      {"(416)", "(315)", "txtRPan", Take::Text},
    {"(417)", "(316)", "txtRCoName", Take::Text},    {"(418)", "(317)", "mskRPayDate", Take::Date},
    {"(419)", "(318)", "txtRGross", Take::Amount},   {"(420)", nullptr, "cmbRBookEntry", Take::List},
    {"(421)", "(319)", "txtRTds", Take::Amount},     {"(422)", "(320)", "txtRSurcharge", Take::Amount},
    {"(423)", "(321)", "txtREduCess", Take::Amount}, {"(425)", "(323)", "txtRPaid", Take::Amount},
    {"(426)", "(324)", "mskRDEDDate", Take::Date},   {"(427)", "(314)", "txtRRate", Take::Amount},
    {"(428)", "(326)", "cmbRSpl", Take::List},
};

// Takes one cell into a box; false with `problem` set when the cell cannot be taken.
bool takeCell(FieldValues& out, const QString& box, Take take, const Cell& cell, const StatementPeriod& p,
              QString& problem)
{
    // On 24Q the rate box holds the employee's serial, taken as it is written.
    if (take == Take::Amount && box == u"txtRRate" && p.is24Q())
        take = Take::Text;
    switch (take) {
    case Take::Text:
        out.set(box, cell.text());
        return true;
    // Amounts and dates go through the correction cell reader, and its problem text becomes the
    // row's refusal. A blank reading clears the box. An amount is written as a plain number and a
    // date as dd/mm/yyyy.
    case Take::Amount:
    case Take::Date: {
        const CellReading r = ReadCorrectionCell(cell, take == Take::Amount ? CellKind::Amount : CellKind::Date);
        if (!r.problem.isEmpty()) {
            problem = r.problem;
            return false;
        }
        out.set(box, r.blank() ? QString()
                     : take == Take::Amount ? PlainNumber(r.value.value<Money>())
                                            : FormatDate(r.value.toDate(), u"dd/mm/yyyy"));
        return true;
    }
    case Take::List: {
        // The text must be one of the box's fixed entries for this period. A blank cell in a list
        // other than the code box passes only if that list holds an empty entry.
        QString text = cell.text();
        // A blank code or reason picks the list's first entry.
        if (text.isEmpty() && box == u"cmbRCode")
            text = L("1");
        if (!FixedComboEntries(box, p).contains(text)) {
            problem = QStringLiteral("\"%1\" is not an entry of its list").arg(text);
            return false;
        }
        out.set(box, text);
        return true;
    }
    }
    return true;
}

// The sheet's tax deposited: column O from row 2 down to the last row that holds cells, whether
// or not column A marks the row. Numbers count to the ten-thousandth; an amount typed as text
// counts as its value (also with Indian grouping); other text and blanks count nothing.
std::optional<Money> sheetTaxDeposited(SheetReader& sheet, QString& problem)
{
    Money total;
    while (const SheetRow* row = sheet.nextRow()) {
        // Row 1 holds the headings and is never counted.
        if (row->number() < 2)
            continue;
        const Cell& c = row->cell(kTaxDepositedColumn);
        if (c.type() == Cell::Type::Number) {
            // Example: a number cell of 1200.5 and a text cell "1,00,000" add up to 101200.5.
            total += Money::fromDouble(c.number());
        } else if (c.type() == Cell::Type::Text) {
            if (auto amount = ParseAmountText(c.text()))
                total += *amount;
        } else if (c.type() == Cell::Type::Error) {
            // An error cell stops the sum, and the import is then refused as unreadable, with the
            // cell named.
            problem = QStringLiteral("Cell O%1 holds the error value %2.").arg(row->number()).arg(c.text());
            return std::nullopt;
        }
    }
    // The loop also ends when the reader stops early, so the reader's error is checked here to
    // tell that from the sheet's end.
    if (sheet.error()) {
        problem = WorkbookRefusalText(sheet.error());
        return std::nullopt;
    }
    return total;
}

// Builds a result that ends the import before any row is stored; its stored count keeps its
// default.
WorkbookImportResult ended(WorkbookImportEnd end, const QString& message, MsgIcon icon = MsgIcon::None)
{
    WorkbookImportResult r;
    r.end = end;
    r.message = message;
    r.icon = icon;
    return r;
}

} // namespace

// Column R is number 18 and column S is number 19.
int LastImportColumn(const StatementPeriod& p) { return p.is24Q() ? 18 : 19; }

DeducteeRowFill ReadDeducteeRow(const QStringList& headings, const SheetRow& row, const StatementPeriod& p)
{
    DeducteeRowFill fill;
    // Only columns that have a heading read are matched, so a shorter heading list shortens the
    // read.
    const int last = std::min(LastImportColumn(p), int(headings.size()));
    for (int column = 3; column <= last; ++column) {
        const QString& heading = headings[column - 1];
        const Cell& cell = row.cell(column);
        // Once a problem is set, later takes for this row do nothing, so the first bad cell names
        // the refusal.
        auto take = [&](const char* box, Take how) {
            if (!fill.problem.isEmpty())
                return;
            QString problem;
            if (!takeCell(fill.values, L(box), how, cell, p, problem))
                fill.problem = QStringLiteral("Column %1 (\"%2\"): %3").arg(column).arg(heading, problem);
        };
        // A heading can match both a tag rule and a plain name. For example, "TDS (421)" matches
        // the (421) rule and also starts with TDS, so txtRTds is taken twice from the same cell.
        const QString tag = heading.right(5);
        for (const TagRule& rule : kTagRules)
            if (tag == QLatin1String(rule.tag) || (rule.altTag && tag == QLatin1String(rule.altTag)))
                take(rule.box, rule.take);
        const QString upper = heading.toUpper();
        if (upper == u"PAN REF" || upper == u"PAN REFERENCE")
            take("txtRPanRef", Take::Text);
        else if (upper == u"GROSS")
            take("txtRPurchase", Take::Amount);
        else if (upper.startsWith(u"TDS"))
            take("txtRTds", Take::Amount);
        if (!fill.problem.isEmpty())
            break;
    }
    return fill;
}

// Does the import itself; ImportDeducteeWorkbook wraps it with GuardedImport and an out-of-memory
// result.
static WorkbookImportResult ImportDeducteeRows(DeducteeEntry& entry, const StatementPeriod& p, const QString& path,
                                               const std::function<bool(int)>& progress)
{
    using End = WorkbookImportEnd;
    // A workbook or sheet that could not be read: Cancelled when the reading was cancelled.
    auto unreadable = [](const WorkbookError& e, const QString& message) {
        // A cancelled read ends as Cancelled, which tells the caller to roll back. Any other
        // reading failure ends as Unreadable.
        if (e.kind == WorkbookError::Kind::Cancelled)
            return ended(End::Cancelled, CancelledReadingMessage(), kCancelledReadingIcon);
        return ended(End::Unreadable, message, MsgIcon::Critical);
    };
    auto open = [&](int index, WorkbookError& e, Workbook& book) {
        std::unique_ptr<SheetReader> sheet = book.sheet(index, e);
        if (sheet && progress)
            sheet->setProgress(progress);
        return sheet;
    };
    WorkbookError error;
    const std::unique_ptr<Workbook> book = Workbook::open(path, error, progress);
    if (!book)
        return unreadable(error, WorkbookRefusalText(error));

    // Headings, checks and rows all come from the "Deductee" sheet; a workbook without one is
    // checked on its front sheet so that the messages keep their order.
    const int deductee = book->indexOf(L("Deductee"));
    // A "Deductee" sheet that is no worksheet is said as such, before any other check.
    if (const QString refusal = SkippedSheetRefusal(book->skippedSheets(), L("Deductee")); deductee < 0 && !refusal.isEmpty())
        return ended(End::NoDeducteeSheet, refusal, MsgIcon::Critical);
    // Without a "Deductee" sheet, the front sheet is still summed and its A1 read, so the amount
    // and layout messages come before "Wrong Excel File". With no sheet at all, the total stays
    // zero and A1 stays empty.
    const int checked = deductee >= 0 ? deductee : book->activeSheet();
    Money sheetTotal;
    QString a1;
    if (checked >= 0) {
        std::unique_ptr<SheetReader> sheet = open(checked, error, *book);
        if (!sheet)
            return unreadable(error, WorkbookRefusalText(error));
        QString problem;
        const std::optional<Money> total = sheetTaxDeposited(*sheet, problem);
        if (!total)
            return unreadable(sheet->error(), problem);
        sheetTotal = *total;
        const SheetRow* first = sheet->row(1);
        if (!first)
            return unreadable(sheet->error(), WorkbookRefusalText(sheet->error()));
        a1 = first->cell(1).text();
    }

    // Example: a challan amount of 10,000 with 7,000 already in deductees and a sheet total of
    // 3,500 gives 10,500, so it is refused before any row is stored.
    if (sheetTotal + entry.deducteeTotal() > entry.challanAmount())
        return ended(End::ChallanExceeded, L("Total Tax Deposited should not be more than the Challan Amount."),
                     MsgIcon::Critical);
    const QString tag = a1.right(5);
    // A1 must end in "(414)" on 26Q/27Q or "(313)" on 24Q. Any other form skips this check.
    if ((p.is26Qor27Q() && tag != u"(414)") || (p.is24Q() && tag != u"(313)"))
        return ended(End::WrongLayout, L("Select Correct Excel Sheet"));
    if (deductee < 0)
        return ended(End::NoDeducteeSheet, L("Wrong Excel File"));

    // The "Deductee" sheet, already read once for the sum, is opened again with a new reader for
    // the headings and rows.
    std::unique_ptr<SheetReader> sheet = open(deductee, error, *book);
    if (!sheet)
        return unreadable(error, WorkbookRefusalText(error));
    QStringList headings;
    if (const SheetRow* first = sheet->row(1)) {
        // Every heading up to the last import column is kept, blank ones included, so headings[c -
        // 1] stays aligned with column c.
        for (int c = 1; c <= LastImportColumn(p); ++c)
            headings << first->cell(c).text();
    } else {
        return unreadable(sheet->error(), WorkbookRefusalText(sheet->error()));
    }

    WorkbookImportResult result;
    // Clears the importing flag and ends at `sheetRow`. The message numbers data rows from 1 (the
    // sheet row minus the heading row) and counts the rows stored so far.
    auto refuse = [&](int sheetRow, const QString& why) {
        entry.setImporting(false);
        result.end = End::RowRefused;
        result.refusedRow = sheetRow;
        result.icon = MsgIcon::Warning;
        result.message = QStringLiteral("The import stopped at row %1 of the workbook (sheet row %2), which was not "
                                        "stored.%3 Rows stored before it: %4.")
                             .arg(sheetRow - 1)
                             .arg(sheetRow)
                             .arg(why.isEmpty() ? QString() : QStringLiteral(" ") + why)
                             .arg(result.stored);
        return result;
    };
    for (int r = 2;; ++r) {
        const SheetRow* row = sheet->row(r);
        // A cancelled read still reports how many rows were stored, since the caller must roll
        // those back.
        if (!row && sheet->error().kind == WorkbookError::Kind::Cancelled) {
            entry.setImporting(false);
            WorkbookImportResult cancelled = unreadable(sheet->error(), QString());
            cancelled.stored = result.stored;
            return cancelled;
        }
        if (!row)
            return refuse(r, WorkbookRefusalText(sheet->error()) + QLatin1Char('.'));
        if (row->cell(1).isEmpty())
            break;
        // The cells are read before beginAdd, but a controller that cannot add is still reported
        // ahead of a bad cell.
        const DeducteeRowFill fill = ReadDeducteeRow(headings, *row, p);
        if (!entry.beginAdd()) {
            // On the first row, nothing is stored yet and the import ends as CannotAdd. After
            // stored rows, the same failure counts as a refused row.
            if (result.stored > 0)
                return refuse(r, QString());
            entry.setImporting(false);
            return ended(End::CannotAdd,
                         L("Select a challan, and save or cancel the deductee being edited, before reading a workbook."));
        }
        if (!fill.problem.isEmpty()) {
            entry.cancelEdit();
            return refuse(r, fill.problem + QLatin1Char('.'));
        }
        entry.fillCorrection(fill.values);
        entry.setImporting(true);
        // A failed save is cancelled so that no edit is left open. The controller gives no reason
        // text here.
        if (!entry.saveEdit()) {
            entry.cancelEdit();
            return refuse(r, QString());
        }
        ++result.stored;
    }
    entry.setImporting(false);
    result.message = L("Process Completed");
    return result;
}

WorkbookImportResult ImportDeducteeWorkbook(DeducteeEntry& entry, const StatementPeriod& p, const QString& path,
                                            const std::function<bool(int permille)>& progress)
{
    // The second function gives the result when GuardedImport falls back on the out-of-memory
    // text, clearing the importing flag first.
    return GuardedImport([&] { return ImportDeducteeRows(entry, p, path, progress); }, [&] {
        entry.setImporting(false);
        return ended(WorkbookImportEnd::Unreadable, OutOfMemoryRefusalText(), MsgIcon::Critical);
    });
}

} // namespace mendora::older
