/*
 * Moves one salary record between the Salary table and a SalaryScreen, driven by the field table
 * SalaryFields(generation). Each FieldRow names a box, its stored column, its frame, its store
 * rule and whether the statement period admits it. Loading clears the screen and then writes each
 * admitted box through setText, so the screen's change rules recompute the derived boxes as they
 * fill. Saving converts the boxes back through StoreFieldValue, adds the derived IncomeCharge and
 * Mode "A", and inserts or updates inside a transaction. The delete, mark and undo helpers check
 * the row's Mode inside the same statement or transaction as their change, so a row in any other
 * Mode is left untouched.
 */
#include "salary/SalaryRecord.h"
#include "platform/Database.h"
#include "platform/Text.h"
#include "session/SharedRoutines.h"
#include <cmath>

namespace mendora {

namespace {

// Frames shown inside the additional details frame. LoadAdditionalDetails fills only their boxes,
// and a refusal in one of them opens the parent frame and its buttons so the box can take focus.
const QStringList kAdditionalFrames = {QStringLiteral("fraSuperAnnuation"), QStringLiteral("fraLandlordDetails"),
                                       QStringLiteral("fraLenderDetails")};

// The frames a refusal shows so that the focus can reach the box.
QStringList framesShowing(const FieldRow& f)
{
    const QString frame = QLatin1String(f.frame);
    if (kAdditionalFrames.contains(frame))
        return {QStringLiteral("fraAdditionalDetails"), QStringLiteral("fraAddiButtons")};
    if (frame == QLatin1String("FraSalary") || frame == QLatin1String("FraPerEmp"))
        return {};
    // Any other frame is opened on its own.
    return {frame};
}

QString boxOf(const FieldRow& f) { return QLatin1String(f.correctedBox); }
QString columnOf(const FieldRow& f) { return QLatin1String(f.correctedColumn); }

SalaryCheckOutcome refuseBox(const FieldRow& f, const char* what)
{
    SalaryCheckOutcome out;
    out.passed = false;
    // The kind of fault and the field's trimmed caption go into the text. A refusedAs of "amount"
    // on a caption "Total Salary " gives "Invalid amount in [Total Salary]".
    out.message = ValidationMessage{QStringLiteral("Invalid %1 in [%2]").arg(L(what), QString::fromUtf8(f.caption).trimmed()), kDefaultTitle,
                                    MsgIcon::Critical, MsgButtons::Ok};
    out.focus = boxOf(f);
    out.frames = framesShowing(f);
    return out;
}

// The text a box shows for a stored value.
QString loadedText(const FieldRow& f, const QVariant& v, const StatementPeriod& period)
{
    const bool null = Row::isNullValue(v);
    // A list that maps its stored values shows the entry the value chooses.
    if (f.list && f.list->positionOf) {
        // A Null is passed as an empty QVariant. A position outside the entries, such as -1 for a
        // stored value the list does not know, shows an empty text.
        const int position = f.list->positionOf(null ? QVariant() : v, period);
        const QStringList& entries = f.list->entries(period);
        return position >= 0 && position < entries.size() ? entries[position] : QString();
    }
    switch (f.store) {
    case StoreRule::Amount:
    case StoreRule::AmountText:
        // A Null amount shows "0", so the change rules read a number; Null dates and other texts
        // show an empty box.
        return null ? QStringLiteral("0") : PlainText(v);
    case StoreRule::Date:
        return null ? QString() : PlainDate(v);
    case StoreRule::NotYes:
        // The regime box shows the inverse of the stored opting-out, so a stored Null shows "Y".
        return RegimeScreenText(v);
    default:
        return null ? QString() : PlainText(v);
    }
}

qint64 wholeNumber(const QVariant& v)
{
    if (Row::isNullValue(v))
        return 0;
    // A Null counts as 0. Other values are rounded with nearbyint in the default rounding mode,
    // where halves go to the even neighbour: 12.5 gives 12 and 13.5 gives 14.
    return static_cast<qint64>(std::nearbyint(v.toDouble()));
}

} // namespace

SalaryRowMode SalaryRowModeOf(const QVariant& mode)
{
    // Only a null Mode means filed. A text other than "A", "D" or "M", such as "F", is Locked, and
    // no command applies to it.
    if (Row::isNullValue(mode))
        return SalaryRowMode::Filed;
    const QString m = mode.toString();
    if (m == QLatin1String("A"))
        return SalaryRowMode::Added;
    if (m == QLatin1String("D"))
        return SalaryRowMode::Deleted;
    if (m == QLatin1String("M"))
        return SalaryRowMode::Modified;
    return SalaryRowMode::Locked;
}

QStringList SalaryBoxesKeptByClear(SalaryGeneration generation)
{
    if (generation == SalaryGeneration::Upto1213)
        return {};
    // The 2013-14 editors keep five boxes through a clear, the newest keep nine, including rebate
    // and regime, and the oldest keep none.
    if (generation == SalaryGeneration::From1314)
        return {L("txtTaxableAmt"), L("txtReportedAmt"), L("txtDedSource"), L("txtReportedTaxSrc"), L("cmbYNHigerRate")};
    return {L("txtTaxableAmt"), L("txtReportedAmt"), L("txtDedSource"), L("txtReportedTaxSrc"), L("txtRebate"),
            L("txtOtherThenHPSource"), L("txtTotExamptions"), L("cmbYNHigerRate"), L("cmbNewTaxRegime")};
}

QStringList SalaryAmountBoxesZeroed(SalaryGeneration generation)
{
    QStringList boxes;
    switch (generation) {
    case SalaryGeneration::From1819:
        // The newest editor zeroes these 22 boxes and then every box of its three detail frames,
        // which are looked up from the field table rather than listed.
        boxes = {L("txtTotSal"), L("txtEntAllowance"), L("txtStdDed"), L("txtPtax"), L("txtIncomeChargable"),
                 L("txtOtherSource"), L("txtGrossTotIn"), L("txtGrossTotAmt"), L("txtTotTaxIncome"), L("txtIncomeTax"),
                 L("txtSurcharge"), L("txtEduCess"), L("txtRelief"), L("txtNetIncome"), L("txtTotTaxDed"),
                 L("txtShorfall"), L("txtReportedAmt"), L("txtReportedTaxSrc"), L("txtTaxableAmt"), L("txtDedSource"),
                 L("txtRebate"), L("txtOtherThenHPSource")};
        // Every box of the taxable amount, exemption and Chapter VI-A frames.
        for (const char* frame : {"fraTaxDetails", "fraExamptions", "fraChapterVIA"})
            boxes << FrameBoxes({}, SalaryFields(generation), L(frame));
        return boxes;
    case SalaryGeneration::From1314:
        return {L("txtTotSal"), L("txtEntAllowance"), L("txtPtax"), L("txtIncomeChargable"), L("txtOtherSource"),
                L("txtGrossTotIn"), L("txt80c"), L("txt80ccf"), L("txtOtherAmt"), L("txtGrossTotAmt"),
                L("txtTotTaxIncome"), L("txtIncomeTax"), L("txtSurcharge"), L("txtEduCess"), L("txtRelief"),
                L("txtNetIncome"), L("txtTotTaxDed"), L("txtShorfall"), L("txtReportedAmt"), L("txtReportedTaxSrc"),
                L("txtTaxableAmt"), L("txtDedSource")};
    case SalaryGeneration::Upto1213:
        return {L("txtTotSal"), L("txtEntAllowance"), L("txtPtax"), L("txtIncomeChargable"), L("txtOtherSource"),
                L("txtGrossTotIn"), L("txt80c"), L("txt80ccf"), L("txtOtherAmt"), L("txtGrossTotAmt"),
                L("txtTotTaxIncome"), L("txtIncomeTax"), L("txtSurcharge"), L("txtEduCess"), L("txtRelief"),
                L("txtNetIncome"), L("txtTotTaxDed"), L("txtShorfall")};
    }
    // Reached only for a value outside the three generations; it gives no boxes.
    return boxes;
}

void ClearSalaryScreen(SalaryScreen& screen)
{
    const QStringList kept = SalaryBoxesKeptByClear(screen.generation());
    for (const FieldRow& f : SalaryFields(screen.generation())) {
        // Each emptied box goes through setText, so the change rules recompute the derived boxes
        // as the clear goes. Kept boxes are skipped and keep their texts.
        if (!kept.contains(boxOf(f)))
            screen.setText(boxOf(f), QString());
    }
}

void ZeroSalaryAmounts(SalaryScreen& screen)
{
    for (const QString& box : SalaryAmountBoxesZeroed(screen.generation()))
        screen.setText(box, QStringLiteral("0"));
}

QString SalaryCategoryText(const QString& stored, bool otherOffered)
{
    if (stored.isEmpty())
        return QString();
    // The comparison is exact, so "w" or "X" gives "W". A stored "O" with otherOffered false also
    // falls through to "W".
    for (const char* entry : {"W", "S", "G", "O"}) {
        if (stored == QLatin1String(entry) && (otherOffered || stored != QLatin1String("O")))
            return stored;
    }
    return QStringLiteral("W");
}

QString RegimeScreenText(const QVariant& stored)
{
    const QString optedOut = NullToEmpty(stored);
    // The column stores opting out of the new regime, and the box asks whether the new regime
    // applies. A stored "N" or an empty text or Null shows "Y"; a stored "Y" shows "N".
    return optedOut.isEmpty() || optedOut == QLatin1String("N") ? QStringLiteral("Y") : QStringLiteral("N");
}

bool OldRegimeExemptionsOpen(const QString& regimeText, bool openingFrame)
{
    if (regimeText.isEmpty() || regimeText == QLatin1String("Y"))
        return false;
    // While the frame is being opened and the box still shows its initial text, the exemptions
    // stay shut. At any other time that text counts as an old-regime answer and opens them.
    return !(openingFrame && regimeText == kRegimeInitialText);
}

std::optional<SalaryRowMode> SalaryRowModeAt(Database& db, qint64 rowId)
{
    const auto found = db.firstRow(QStringLiteral("SELECT Mode FROM Salary WHERE rowid = ?"), {rowId});
    if (!found)
        return std::nullopt;
    return SalaryRowModeOf(Row(*found).value(QStringLiteral("Mode")));
}

std::optional<SalaryRowMode> LoadSalaryRecord(Database& db, SalaryScreen& screen, qint64 rowId)
{
    // Clearing first means a gone row leaves a cleared screen. Boxes this row does not fill never
    // keep the previous record's text.
    ClearSalaryScreen(screen);
    const auto found = db.firstRow(QStringLiteral("SELECT * FROM Salary WHERE rowid = ?"), {rowId});
    if (!found)
        return std::nullopt;
    const Row row(*found);
    const StatementPeriod& period = screen.period();
    for (const FieldRow& f : SalaryFields(screen.generation())) {
        // Boxes with no stored column get their texts only from change rules run by the boxes that
        // feed them.
        if (!f.correctedColumn)
            continue;
        if (!f.admits(period)) {
            // An amount the statement does not carry shows "0"; the regime box keeps its text.
            if (IsSalaryAmount(f))
                screen.setText(boxOf(f), QStringLiteral("0"));
            continue;
        }
        // Boxes are written in field-table order, and each write runs the change rules. A derived
        // box that has its own column is overwritten by its stored value when its turn comes, and
        // recomputed again if a box after it changes an input.
        screen.setText(boxOf(f), loadedText(f, row.value(columnOf(f)), period));
    }
    // The exemption total is taken last, from the exemptions just loaded.
    if (screen.generation() == SalaryGeneration::From1819)
        screen.applyFrameTotal(SalaryScreen::FrameTotal::Exemptions);
    return SalaryRowModeOf(row.value(QStringLiteral("Mode")));
}

void LoadAdditionalDetails(Database& db, SalaryScreen& screen, qint64 rowId)
{
    // Unlike LoadSalaryRecord, the screen is not cleared first, and a gone row leaves every box as
    // it was.
    const auto found = db.firstRow(QStringLiteral("SELECT * FROM Salary WHERE rowid = ?"), {rowId});
    if (!found)
        return;
    const Row row(*found);
    for (const FieldRow& f : SalaryFields(screen.generation())) {
        if (!kAdditionalFrames.contains(QLatin1String(f.frame)) || !f.admits(screen.period()))
            continue;
        const QVariant v = row.value(columnOf(f));
        // The contribution dates keep what the box holds when none is stored.
        if (f.store == StoreRule::Date && Row::isNullValue(v))
            continue;
        screen.setText(boxOf(f), loadedText(f, v, screen.period()));
    }
}

SalarySaveOutcome SaveSalaryRecord(Database& db, SalaryScreen& screen, qint64 salRecFloor,
                                   std::optional<qint64> modifyRowId)
{
    SalarySaveOutcome out;
    const SalaryGeneration generation = screen.generation();
    const StatementPeriod& period = screen.period();

    ColumnValues values;
    auto put = [&values](const QString& column, const QVariant& value) { values.append({column, value}); };
    QStringList zeroedAfterSave;
    // Each admitted field that has a column and a store rule is converted. The first refused box
    // returns before the transaction opens, so nothing is written.
    for (const FieldRow& f : SalaryFields(generation)) {
        if (!f.correctedColumn || f.store == StoreRule::None)
            continue;
        if (!f.admits(period)) {
            // An amount the period does not admit is not written. Its box is set to "0" only after
            // the commit.
            if (IsSalaryAmount(f))
                zeroedAfterSave << boxOf(f);
            continue;
        }
        const FieldStore stored = StoreFieldValue(f, screen.text(boxOf(f)));
        if (stored.outcome == FieldStore::Outcome::Refused) {
            out.check = refuseBox(f, stored.refusedAs);
            return out;
        }
        // A conversion that is neither Write nor Refused adds no column. An update then leaves
        // that column as stored, and an insert leaves it to the table's default.
        if (stored.outcome == FieldStore::Outcome::Write)
            put(columnOf(f), stored.value);
    }

    // The deductions under section 16.
    const auto v = [&screen](const char* box) { return screen.value(L(box)); };
    // Example: for the newest editor, entertainment 0, professional tax 2,500 and standard
    // deduction 50,000 give IncomeCharge 52,500. The older editors leave out the standard
    // deduction.
    const Money incomeCharge = generation == SalaryGeneration::From1819
                                   ? SalarySum({v("txtEntAllowance"), v("txtPtax"), v("txtStdDed")})
                                   : SalarySum({v("txtEntAllowance"), v("txtPtax")});
    put(QStringLiteral("IncomeCharge"), QVariant::fromValue(incomeCharge));
    // Mode "A" goes into both the insert and the update; the update also requires the row to be
    // "A" already.
    put(QStringLiteral("Mode"), QStringLiteral("A"));

    const QString table = QStringLiteral("Salary");
    Transaction t(db);
    if (modifyRowId) {
        // The Mode = 'A' condition makes a row that has since been filed, marked or removed update
        // no rows. The throw leaves before commit, so nothing of this save is kept.
        if (db.update(table, values, QStringLiteral("rowid = ? AND Mode = 'A'"), {*modifyRowId}) == 0)
            throw DbError(QStringLiteral("The salary record being modified is no longer an added record; nothing was saved."));
        out.rowId = *modifyRowId;
        // SalRecNo and LineNo are not among the update's values here, so a modified row keeps its
        // numbers and they are read back.
        const auto numbers = db.firstRow(QStringLiteral("SELECT SalRecNo, LineNo FROM Salary WHERE rowid = ?"), {out.rowId});
        const Row r(numbers.value_or(QVariantMap()));
        // If the row cannot be read back, both numbers come out 0, because a missing or Null value
        // reads as 0.
        out.salRecNo = wholeNumber(r.value(QStringLiteral("SalRecNo")));
        out.lineNo = wholeNumber(r.value(QStringLiteral("LineNo")));
    } else {
        const bool empty = db.scalar(QStringLiteral("SELECT count(*) FROM Salary")).toLongLong() == 0;
        if (empty) {
            out.lineNo = 1;
            out.salRecNo = 1;
        } else {
            out.lineNo = wholeNumber(db.scalar(QStringLiteral("SELECT max(LineNo) FROM Salary"))) + 1;
            const qint64 next = wholeNumber(db.scalar(QStringLiteral("SELECT max(SalRecNo) FROM Salary"))) + 1;
            out.salRecNo = next > salRecFloor ? next : salRecFloor;
        }
        values.prepend({QStringLiteral("SalRecNo"), out.salRecNo});
        // Prepending in this order puts LineNo first and SalRecNo second in the column list.
        values.prepend({QStringLiteral("LineNo"), out.lineNo});
        // Only new rows of the oldest layout get RecType "SD" and BatchNo 1; an update leaves
        // those columns alone.
        if (generation == SalaryGeneration::Upto1213) {
            values.append({QStringLiteral("RecType"), QStringLiteral("SD")});
            values.append({QStringLiteral("BatchNo"), 1});
        }
        db.insert(table, values);
        // Read inside the same transaction, straight after the insert, so it names the row just
        // written.
        out.rowId = db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    }
    t.commit();

    // Done after the commit, so a failed save leaves these boxes as they were.
    for (const QString& box : zeroedAfterSave)
        screen.setText(box, QStringLiteral("0"));
    return out;
}

bool DeleteAddedSalaryRecord(Database& db, qint64 rowId)
{
    Transaction t(db);
    // The Mode check and the delete share one transaction, so the row removed is the one checked.
    // Returning false before the commit changes nothing.
    const auto found = db.firstRow(QStringLiteral("SELECT Mode, LineNo FROM Salary WHERE rowid = ?"), {rowId});
    if (!found)
        return false;
    const Row row(*found);
    if (SalaryRowModeOf(row.value(QStringLiteral("Mode"))) != SalaryRowMode::Added)
        return false;
    db.exec(QStringLiteral("DELETE FROM Salary WHERE rowid = ?"), {rowId});
    // The added rows after it close the gap; the filed rows keep the lines of the filed statement.
    const QVariant lineNo = row.value(QStringLiteral("LineNo"));
    if (!Row::isNullValue(lineNo))
        db.exec(QStringLiteral("UPDATE Salary SET LineNo = LineNo - 1 WHERE Mode = 'A' AND LineNo > ?"), {lineNo});
    t.commit();
    return true;
}

SalaryMarkResult MarkSalaryRecordDeleted(Database& db, qint64 rowId, bool checkForm26A)
{
    if (checkForm26A) {
        // Matches any Tran row with UpdMode 'F' whose Pan is this row's EmpPan. A gone row gives
        // an empty subquery and no result, so the mark goes on to the update.
        const QVariant submitted = db.scalar(
            QStringLiteral("SELECT 1 FROM Tran WHERE UpdMode = 'F' AND Pan IN (SELECT EmpPan FROM Salary WHERE rowid = ?) LIMIT 1"),
            {rowId});
        if (submitted.isValid())
            return SalaryMarkResult::Form26ASubmitted;
    }
    // Mode IS NULL limits the mark to filed rows. A gone, locked, added or already marked row
    // updates nothing and gives NotApplicable.
    const int marked = db.execCount(QStringLiteral("UPDATE Salary SET Mode = 'D' WHERE rowid = ? AND Mode IS NULL"), {rowId});
    return marked > 0 ? SalaryMarkResult::Marked : SalaryMarkResult::NotApplicable;
}

bool UndoSalaryRecordDelete(Database& db, qint64 rowId)
{
    // Only a row marked "D" goes back to Null; any other row gives false.
    return db.execCount(QStringLiteral("UPDATE Salary SET Mode = NULL WHERE rowid = ? AND Mode = 'D'"), {rowId}) > 0;
}

} // namespace mendora
