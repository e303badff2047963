/*
 * Imports challan corrections from one named sheet of a workbook into RChallan. ImportChallanRows
 * opens the workbook and the sheet, reads from row 2 down to the first row whose column 1 is
 * empty, and refuses the whole import at the first row that breaks the sheet's rules or does not
 * fit its database column. Only after every row has passed are the rows asked for again and stored
 * in one transaction, each challan numbered after the one before. ImportChallanWorkbook wraps that
 * work with an out-of-memory result, and ChallanImportMessage turns a result into the message
 * shown.
 */
#include "challan/ChallanImport.h"
#include "challan/ChallanStore.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Vb.h"
#include "platform/WorkbookMessages.h"

namespace mendora {

namespace {

// Sheet columns.
enum Column {
    // Column 8 has no entry, so its contents are never read.
    cMarker = 1, cTds = 2, cSurcharge = 3, cCess = 4, cInterest = 5, cFees = 6, cOthers = 7,
    cBookEntry = 9, cBsrCode = 10, cSerialNo = 11, cDepositDate = 12, cMinorHead = 13,
    cIntAllocated = 14, cOthAllocated = 15, cNil = 16,
};

QString Text(const SheetRow& row, int column) { return row.cell(column).text(); }
QString Trimmed(const SheetRow& row, int column) { return VbTrim(Text(row, column)); }

// A row is data only while column 1 holds text; the first row without it ends the import, even if
// rows follow.
bool IsDataRow(const SheetRow& row) { return !Text(row, cMarker).isEmpty(); }

// Column 11 is a book entry's transfer voucher number, which the challan editor keeps in TVOUCHER
// (the challan serial number stays empty); otherwise the challan serial number (CHALLAN).
bool IsBookEntry(const SheetRow& row) { return Text(row, cBookEntry) == u"Y"; }
const char* SerialOrVoucherColumn(const SheetRow& row) { return IsBookEntry(row) ? "TVOUCHER" : "CHALLAN"; }

DateEntry DepositDate(const Cell& cell)
{
    switch (cell.type()) {
    case Cell::Type::Empty:
        return {};
    case Cell::Type::Date:
    case Cell::Type::Number: {
        // A plain number is taken as a day serial; a Date cell gives its own date.
        const QDate d = (cell.type() == Cell::Type::Date ? cell.dateTime() : FromDaySerial(cell.number())).date();
        return d.isValid() ? DateEntry{DateEntry::State::Valid, d} : DateEntry{DateEntry::State::Invalid, {}};
    }
    // Text is read day first; an empty cell or empty text gives an entry with no date, and any
    // other cell type is invalid.
    case Cell::Type::Text: {
        if (cell.text().isEmpty())
            return {};
        const auto d = ParseDayFirst(cell.text());
        return d ? DateEntry{DateEntry::State::Valid, *d} : DateEntry{DateEntry::State::Invalid, {}};
    }
    default:
        return {DateEntry::State::Invalid, {}};
    }
}

// Copies the row's texts unchanged into the Correction column of an add-mode save; the Submitted
// column stays empty, and the caller sets the number.
ChallanSaveInput SaveInput(const SheetRow& row, const ChallanImportInput& in)
{
    ChallanSaveInput s;
    CorrectedChallan& c = s.boxes.corrected;
    c.tds = Text(row, cTds);
    c.surcharge = Text(row, cSurcharge);
    c.cess = Text(row, cCess);
    c.interest = Text(row, cInterest);
    c.fees = Text(row, cFees);
    c.others = Text(row, cOthers);
    c.bookEntry = Text(row, cBookEntry);
    c.bsrCode = Text(row, cBsrCode);
    (IsBookEntry(row) ? c.voucher : c.serialNo) = Text(row, cSerialNo);
    c.payDate = DepositDate(row.cell(cDepositDate));
    c.minorHead = Text(row, cMinorHead);
    c.intAllocated = Text(row, cIntAllocated);
    c.othAllocated = Text(row, cOthAllocated);
    c.nilIndicator = Text(row, cNil);
    s.addMode = true;
    s.withTotal = false;   // the workbook has no total
    s.fromDownloaded = in.fromDownloaded;
    s.serialFloor = in.serialFloor;
    return s;
}

// Whether every value of the row fits its RChallan column; the reason when one does not.
std::optional<ValidationMessage> Unstorable(Database& db, const SheetRow& row)
{
    // The date is checked first, so a bad date is reported with its own text before any column
    // check runs.
    const Cell& date = row.cell(cDepositDate);
    if (DepositDate(date).state == DateEntry::State::Invalid)
        return ValidationMessage{QStringLiteral("The date of deposit \"%1\" is not a date.").arg(date.text()),
                                 kChallanImportTitle, MsgIcon::Warning};
    const QPair<const char*, int> columns[] = {
        {"TdsAmt", cTds},       {"TDSSUR", cSurcharge},   {"EduCess", cCess},          {"TDSINT", cInterest},
        {"Fees", cFees},        {"TDSOTH", cOthers},      {"PAIDBY", cBookEntry},      {"BSRCode", cBsrCode},
        {SerialOrVoucherColumn(row), cSerialNo}, {"MinorHead", cMinorHead}, {"IntAllot", cIntAllocated},
        {"OthsAllot", cOthAllocated},            {"NILChln", cNil}};
    // Empty cells are skipped, so an empty amount is never offered to its column.
    for (const auto& [name, column] : columns) {
        const QString text = Text(row, column);
        if (text.isEmpty())
            continue;
        try {
            db.convertForColumn(L("RChallan"), L(name), text);
        } catch (const DbError& e) {
            // A value the column refuses is the row's; a working database that failed is not.
            if (!e.showable())
                throw;
            return ValidationMessage{e.message(), kChallanImportTitle, MsgIcon::Warning};
        }
    }
    return std::nullopt;
}

// The reader's reason says where the damage is, when it can tell.
ChallanImportResult Unreadable(const SheetReader& sheet)
{
    ChallanImportResult r;
    // A cancelled read becomes Cancelled with no error text.
    if (sheet.error().kind == WorkbookError::Kind::Cancelled) {
        r.outcome = ChallanImportResult::Outcome::Cancelled;
        return r;
    }
    r.outcome = ChallanImportResult::Outcome::Unreadable;
    // The fixed sentence is joined with the reader's own reason.
    r.error = WithReaderReason(QStringLiteral("The sheet could not be read"), sheet.error());
    return r;
}

} // namespace

// Both names are upper-cased, so the match ignores case.
bool IsChallanImportSheet(const QString& name) { return name.toUpper() == kChallanImportSheet.toUpper(); }

std::optional<ValidationMessage> ValidateImportRow(const SheetRow& row)
{
    const QString mendora = QStringLiteral("Mendora");
    const QString book = Text(row, cBookEntry);
    // Book Entry is checked only when the nil column holds exactly "N".
    if (Text(row, cNil) == u"N" && book != u"Y" && book != u"N")
        return ValidationMessage{QStringLiteral("Book Entry can be Y or N"), mendora, MsgIcon::Information};
    const QString minorHead = Trimmed(row, cMinorHead);
    // Book entry "N" needs minor head 200 or 400 after trimming; "Y" or any other value needs it
    // blank.
    if (book == u"N") {
        if (minorHead != u"200" && minorHead != u"400")
            return ValidationMessage{QStringLiteral("Minor Head can be 200 or 400 "), mendora, MsgIcon::Information};
    } else if (!minorHead.isEmpty()) {
        return ValidationMessage{QStringLiteral("Minor Head should be blank"), mendora, MsgIcon::Information};
    }
    // Only book entries ("Y") go on to the BSR, voucher and allocation checks.
    if (book != u"Y")
        return std::nullopt;

    // A book entry: the BSR code and the transfer voucher number, then both allocations.
    if (Trimmed(row, cBsrCode).isEmpty())
        return ValidationMessage{QStringLiteral("BSR Code cannot be blank")};
    if (Text(row, cBsrCode).size() != 7)
        return ValidationMessage{QStringLiteral("BSR Code length is 7")};
    if (Trimmed(row, cSerialNo).isEmpty())
        return ValidationMessage{QStringLiteral("Transfer Voucher No cannot be blank")};
    if (Text(row, cSerialNo).size() != 5)
        return ValidationMessage{QStringLiteral("Transfer Voucher No length is 5")};
    const QString vavo = QStringLiteral("vAvo");
    if (Text(row, cIntAllocated).isEmpty())
        return ValidationMessage{QStringLiteral("Interest Allocated Can not Be Empty"), vavo, MsgIcon::Warning};
    if (Text(row, cOthAllocated).isEmpty())
        return ValidationMessage{QStringLiteral("Other Amt Allocated Can not Be Empty"), vavo, MsgIcon::Warning};
    return std::nullopt;
}

static ChallanImportResult ImportChallanRows(Database& db, const StatementPeriod& period, const ChallanImportInput& in)
{
    using Outcome = ChallanImportResult::Outcome;
    ChallanImportResult result;
    WorkbookError error;
    const std::unique_ptr<Workbook> book = Workbook::open(in.path, error, in.progress);
    if (!book) {
        // A cancelled open is reported as Cancelled; any other failure as CannotOpen.
        result.outcome = error.kind == WorkbookError::Kind::Cancelled ? Outcome::Cancelled : Outcome::CannotOpen;
        result.error = WorkbookRefusalText(error);
        return result;
    }
    // The sheet is found by name, ignoring case.
    const int index = book->indexOf(kChallanImportSheet, Qt::CaseInsensitive);
    if (index < 0) {
        result.outcome = Outcome::InvalidSheet;
        result.error = SkippedSheetRefusal(book->skippedSheets(), kChallanImportSheet, Qt::CaseInsensitive);
        return result;
    }
    const std::unique_ptr<SheetReader> sheet = book->sheet(index, error);
    if (!sheet) {
        result.outcome = Outcome::CannotOpen;
        result.error = WorkbookRefusalText(error);
        return result;
    }
    sheet->setProgress(in.progress);

    // Every row is checked before the first one is stored.
    int last = 1;
    // Row 1 is the header. A null row means the reader failed, so the import stops with nothing
    // stored.
    for (int r = 2;; ++r) {
        const SheetRow* row = sheet->row(r);
        if (!row)
            return Unreadable(*sheet);
        if (!IsDataRow(*row))
            break;
        std::optional<ValidationMessage> refusal = ValidateImportRow(*row);
        if (!refusal)
            refusal = Unstorable(db, *row);
        // The first refusal ends the import before the transaction opens, so no row is stored.
        if (refusal) {
            result.outcome = Outcome::Refused;
            result.refusedRow = r;
            result.refusal = *refusal;
            return result;
        }
        // When row 2 has no marker, last stays 1 and the store loop runs no row.
        last = r;
    }
    // Nothing more is taken from the sheet: the rest is read for its checks before anything is stored.
    if (!sheet->finish())
        return Unreadable(*sheet);

    // Every row is stored inside this one transaction, and it is committed only after the last
    // row; a return or throw before that skips the commit.
    Transaction t(db);
    std::optional<int> next;   // after the first, each challan takes the number after the one before
    for (int r = 2; r <= last; ++r) {
        // The sheet is asked again for each checked row; a failure here returns Unreadable before
        // the commit.
        const SheetRow* row = sheet->row(r);
        if (!row)
            return Unreadable(*sheet);
        try {
            ChallanSaveInput s = SaveInput(*row, in);
            // The first save gets no number and SaveChallanCorrection picks one; if it returns 7,
            // the next row gets 8, then 9.
            s.number = next;
            next = SaveChallanCorrection(db, period, s) + 1;
        } catch (const DbError& e) {
            if (!e.showable())
                throw;
            // A showable error is thrown again with its sheet row in front, as "Row 4: ..."; any
            // other error passes on unchanged.
            throw DbError(QStringLiteral("Row %1: %2").arg(r).arg(e.message()));
        }
        ++result.stored;
    }
    t.commit();
    return result;
}

ChallanImportResult ImportChallanWorkbook(Database& db, const StatementPeriod& period, const ChallanImportInput& in)
{
    // The second callable builds the result returned in place of the work's, a CannotOpen result
    // with the out-of-memory text.
    return GuardedImport([&] { return ImportChallanRows(db, period, in); }, [] {
        ChallanImportResult r;
        r.outcome = ChallanImportResult::Outcome::CannotOpen;
        r.error = OutOfMemoryRefusalText();
        return r;
    });
}

std::optional<ValidationMessage> ChallanImportMessage(const ChallanImportResult& result)
{
    switch (result.outcome) {
    case ChallanImportResult::Outcome::Imported:
        return ValidationMessage{QString::number(result.stored)
                                     + QStringLiteral(" - Records has been successfully imported. "),
                                 kDefaultTitle, MsgIcon::Information};
    case ChallanImportResult::Outcome::Refused: {
        // The refusal's own message gets the row number and the note that nothing was imported,
        // which holds because rows are refused before any is stored.
        ValidationMessage m = result.refusal;
        m.text += QStringLiteral("\n\nRow %1 of the sheet was refused: no challan has been imported.")
                      .arg(result.refusedRow);
        return m;
    }
    // Every other outcome gets no message here.
    default:
        return std::nullopt;
    }
}

} // namespace mendora
