#include "salary/SalaryRecord.h"
#include "platform/Database.h"
#include "platform/Text.h"
#include "session/DateEntry.h"
#include "session/SharedRoutines.h"
#include <cmath>

namespace mendora {

namespace {

bool isAmount(const SalaryField& f) { return f.save == SalarySave::Amount || f.save == SalarySave::AmountText; }

const QStringList kAdditionalFrames = {QStringLiteral("fraSuperAnnuation"), QStringLiteral("fraLandlordDetails"),
                                       QStringLiteral("fraLenderDetails")};

// The frames a refusal shows so that the focus can reach the box.
QStringList framesShowing(const SalaryField& f)
{
    if (kAdditionalFrames.contains(f.frame))
        return {QStringLiteral("fraAdditionalDetails"), QStringLiteral("fraAddiButtons")};
    if (f.frame == QLatin1String("FraSalary") || f.frame == QLatin1String("FraPerEmp"))
        return {};
    return {f.frame};
}

SalaryCheckOutcome refuseBox(const SalaryField& f, const char* what)
{
    SalaryCheckOutcome out;
    out.passed = false;
    out.message = ValidationMessage{QStringLiteral("Invalid %1 in [%2]").arg(L(what), f.caption.trimmed()), kDefaultTitle,
                                    MsgIcon::Critical, MsgButtons::Ok};
    out.focus = f.box;
    out.frames = framesShowing(f);
    return out;
}

// The text a box shows for a stored value.
QString loadedText(const SalaryField& f, const QVariant& v, const StatementPeriod& period)
{
    const bool null = Row::isNullValue(v);
    if (f.box == QLatin1String("cmbCategory"))
        return SalaryCategoryText(null ? QString() : CStr(v), period.from(2011));
    switch (f.save) {
    case SalarySave::Amount:
    case SalarySave::AmountText:
        return null ? QStringLiteral("0") : PlainText(v);
    case SalarySave::Date:
        return null ? QString() : PlainDate(v);
    case SalarySave::RegimeInverted:
        return RegimeScreenText(v);
    default:
        return null ? QString() : PlainText(v);
    }
}

// A text for a text column: an empty box stores the empty text, never Null.
QVariant textValue(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

qint64 wholeNumber(const QVariant& v)
{
    if (Row::isNullValue(v))
        return 0;
    return static_cast<qint64>(std::nearbyint(v.toDouble()));
}

} // namespace

SalaryRowMode SalaryRowModeOf(const QVariant& mode)
{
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
        boxes = {L("txtTotSal"), L("txtEntAllowance"), L("txtStdDed"), L("txtPtax"), L("txtIncomeChargable"),
                 L("txtOtherSource"), L("txtGrossTotIn"), L("txtGrossTotAmt"), L("txtTotTaxIncome"), L("txtIncomeTax"),
                 L("txtSurcharge"), L("txtEduCess"), L("txtRelief"), L("txtNetIncome"), L("txtTotTaxDed"),
                 L("txtShorfall"), L("txtReportedAmt"), L("txtReportedTaxSrc"), L("txtTaxableAmt"), L("txtDedSource"),
                 L("txtRebate"), L("txtOtherThenHPSource")};
        // Every box of the taxable amount, exemption and Chapter VI-A frames.
        for (const SalaryField& f : SalaryFields(generation)) {
            if (f.frame == QLatin1String("fraTaxDetails") || f.frame == QLatin1String("fraExamptions")
                || f.frame == QLatin1String("fraChapterVIA"))
                boxes << f.box;
        }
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
    return boxes;
}

void ClearSalaryScreen(SalaryScreen& screen)
{
    const QStringList kept = SalaryBoxesKeptByClear(screen.generation());
    for (const SalaryField& f : SalaryFields(screen.generation())) {
        if (!kept.contains(f.box))
            screen.setText(f.box, QString());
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
    for (const char* entry : {"W", "S", "G", "O"}) {
        if (stored == QLatin1String(entry) && (otherOffered || stored != QLatin1String("O")))
            return stored;
    }
    return QStringLiteral("W");
}

QString RegimeScreenText(const QVariant& stored)
{
    const QString optedOut = NullToEmpty(stored);
    return optedOut.isEmpty() || optedOut == QLatin1String("N") ? QStringLiteral("Y") : QStringLiteral("N");
}

bool OldRegimeExemptionsOpen(const QString& regimeText, bool openingFrame)
{
    if (regimeText.isEmpty() || regimeText == QLatin1String("Y"))
        return false;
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
    ClearSalaryScreen(screen);
    const auto found = db.firstRow(QStringLiteral("SELECT * FROM Salary WHERE rowid = ?"), {rowId});
    if (!found)
        return std::nullopt;
    const Row row(*found);
    const StatementPeriod& period = screen.period();
    for (const SalaryField& f : SalaryFields(screen.generation())) {
        if (f.column.isEmpty())
            continue;
        if (!FieldApplies(f, period)) {
            // An amount the statement does not carry shows "0"; the regime box keeps its text.
            if (isAmount(f))
                screen.setText(f.box, QStringLiteral("0"));
            continue;
        }
        screen.setText(f.box, loadedText(f, row.value(f.column), period));
    }
    // The exemption total is taken last, from the exemptions just loaded.
    if (screen.generation() == SalaryGeneration::From1819)
        screen.applyFrameTotal(SalaryScreen::FrameTotal::Exemptions);
    return SalaryRowModeOf(row.value(QStringLiteral("Mode")));
}

void LoadAdditionalDetails(Database& db, SalaryScreen& screen, qint64 rowId)
{
    const auto found = db.firstRow(QStringLiteral("SELECT * FROM Salary WHERE rowid = ?"), {rowId});
    if (!found)
        return;
    const Row row(*found);
    for (const SalaryField& f : SalaryFields(screen.generation())) {
        if (!kAdditionalFrames.contains(f.frame) || !FieldApplies(f, screen.period()))
            continue;
        const QVariant v = row.value(f.column);
        // The contribution dates keep what the box holds when none is stored.
        if (f.save == SalarySave::Date && Row::isNullValue(v))
            continue;
        screen.setText(f.box, loadedText(f, v, screen.period()));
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
    for (const SalaryField& f : SalaryFields(generation)) {
        if (f.column.isEmpty() || f.save == SalarySave::None)
            continue;
        if (!FieldApplies(f, period)) {
            if (isAmount(f))
                zeroedAfterSave << f.box;
            continue;
        }
        const QString text = screen.text(f.box);
        switch (f.save) {
        case SalarySave::None:
            break;
        case SalarySave::Text:
            put(f.column, textValue(text));
            break;
        case SalarySave::TextOrNull:
            put(f.column, text.isEmpty() ? QVariant() : QVariant(text));
            break;
        case SalarySave::TextIfFilled:
            if (!text.isEmpty())
                put(f.column, text);
            break;
        case SalarySave::Amount:
            put(f.column, QVariant::fromValue(SalaryAmount(text)));
            break;
        case SalarySave::AmountText: {
            if (text.trimmed().isEmpty()) {
                put(f.column, QVariant::fromValue(Money()));
                break;
            }
            const std::optional<Money> amount = Money::parse(text);
            if (!amount) {
                out.check = refuseBox(f, "amount");
                return out;
            }
            put(f.column, QVariant::fromValue(*amount));
            break;
        }
        case SalarySave::Date: {
            const DateEntry d = DateEntry::fromText(text);
            if (d.state == DateEntry::State::Invalid) {
                out.check = refuseBox(f, "date");
                return out;
            }
            put(f.column, d.state == DateEntry::State::Valid ? QVariant(d.date) : QVariant());
            break;
        }
        case SalarySave::HigherRate:
            put(f.column, text.isEmpty() ? QStringLiteral("N") : text);
            break;
        case SalarySave::RegimeInverted:
            put(f.column, textValue(text.isEmpty() || text == QLatin1String("Y") ? QString() : QStringLiteral("Y")));
            break;
        }
    }

    // The deductions under section 16.
    const auto v = [&screen](const char* box) { return screen.value(L(box)); };
    const Money incomeCharge = generation == SalaryGeneration::From1819
                                   ? SalarySum({v("txtEntAllowance"), v("txtPtax"), v("txtStdDed")})
                                   : SalarySum({v("txtEntAllowance"), v("txtPtax")});
    put(QStringLiteral("IncomeCharge"), QVariant::fromValue(incomeCharge));
    put(QStringLiteral("Mode"), QStringLiteral("A"));

    const QString table = QStringLiteral("Salary");
    Transaction t(db);
    if (modifyRowId) {
        if (db.update(table, values, QStringLiteral("rowid = ? AND Mode = 'A'"), {*modifyRowId}) == 0)
            throw DbError(QStringLiteral("The salary record being modified is no longer an added record; nothing was saved."));
        out.rowId = *modifyRowId;
        const auto numbers = db.firstRow(QStringLiteral("SELECT SalRecNo, LineNo FROM Salary WHERE rowid = ?"), {out.rowId});
        const Row r(numbers.value_or(QVariantMap()));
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
        values.prepend({QStringLiteral("LineNo"), out.lineNo});
        if (generation == SalaryGeneration::Upto1213) {
            values.append({QStringLiteral("RecType"), QStringLiteral("SD")});
            values.append({QStringLiteral("BatchNo"), 1});
        }
        db.insert(table, values);
        out.rowId = db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    }
    t.commit();

    for (const QString& box : zeroedAfterSave)
        screen.setText(box, QStringLiteral("0"));
    return out;
}

bool DeleteAddedSalaryRecord(Database& db, qint64 rowId)
{
    Transaction t(db);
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
        const QVariant submitted = db.scalar(
            QStringLiteral("SELECT 1 FROM Tran WHERE UpdMode = 'F' AND Pan IN (SELECT EmpPan FROM Salary WHERE rowid = ?) LIMIT 1"),
            {rowId});
        if (submitted.isValid())
            return SalaryMarkResult::Form26ASubmitted;
    }
    const int marked = db.execCount(QStringLiteral("UPDATE Salary SET Mode = 'D' WHERE rowid = ? AND Mode IS NULL"), {rowId});
    return marked > 0 ? SalaryMarkResult::Marked : SalaryMarkResult::NotApplicable;
}

bool UndoSalaryRecordDelete(Database& db, qint64 rowId)
{
    return db.execCount(QStringLiteral("UPDATE Salary SET Mode = NULL WHERE rowid = ? AND Mode = 'D'"), {rowId}) > 0;
}

} // namespace mendora
