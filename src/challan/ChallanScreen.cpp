/*
 * Holds the challan editor's screen rules: the field-row tables of the two window layouts, reading
 * the challan list and stored corrections from Challan and RChallan, gathering box texts into
 * challan values, and deciding which controls each mode enables. ChallanLayout picks a layout and
 * ChallanTables yields its upper and lower tables. ChallanSubmittedBoxes filters those rows by
 * year, and ReadChallanList builds its SELECT and fills each row's submitted texts in that same
 * order. The year gates come from newerFrom and sectionAndChequeYears, so the list, the cleared
 * fields and the edit flags agree on which years show the fee, the minor head, the section and the
 * cheque number.
 */
#include "challan/ChallanScreen.h"
#include "platform/Database.h"
#include "platform/Services.h"
#include "platform/Text.h"

namespace mendora {

namespace {

// ---- the grid rows ----------------------------------------------------------------------------------
// Filed columns are those of Challan, corrected ones those of RChallan. The fee and the minor head
// rows are the newer window's only; which year fills or enables them is decided by the list and the
// mode (below), since a stored correction is read whatever the year.

constexpr FieldRow kBookEntry = {.caption = "Book Entry", .filedColumn = "PaidBy", .correctedColumn = "PAIDBY",
                                 .filedBox = "txtBookEntry", .correctedBox = "txtRBookEntry", .maxLength = 1,
                                 .captionName = "Label4"};
constexpr FieldRow kSerialNo = {.caption = "Challan Serial No.", .filedColumn = "Challan", .correctedColumn = "CHALLAN",
                                .filedBox = "txtChallanNo", .correctedBox = "txtRSerialNo", .maxLength = 5,
                                .captionName = "Label23(0)"};
constexpr FieldRow kVoucher = {.caption = "Transfer Voucher No", .filedColumn = "TVoucher", .correctedColumn = "TVOUCHER",
                               .filedBox = "txtTVoucher", .correctedBox = "txtRTVoucher", .maxLength = 9,
                               .captionName = "Label23(4)"};
constexpr FieldRow kBsrCode = {.caption = "BSR Code ", .filedColumn = "BSRCode", .correctedColumn = "BSRCode",
                               .filedBox = "txtBsrCode", .correctedBox = "txtRBsrCode", .maxLength = 7,
                               .captionName = "Label23(1)"};
// The filed date is read as text, while the corrected one is a date box; ReadChallanList formats
// each filed value by its row's filedKind.
constexpr FieldRow kPayDate = {.caption = "Date on Which Tax Deposited  ", .filedColumn = "ChlnDt",
                               .correctedColumn = "CHLNDT", .filedBox = "mskDepo", .correctedBox = "mskRPayDate",
                               .captionName = "Label23(2)", .filedKind = BoxKind::DateText,
                               .correctedKind = BoxKind::Date};
constexpr FieldRow kSection = {.caption = "Section-Code ", .filedColumn = "TdsCd", .correctedColumn = "TDSCD",
                               .filedBox = "cmbTdsCode(0)", .correctedBox = "cmbTdsCode(1)", .captionName = "Label23(9)",
                               .filedKind = BoxKind::List, .correctedKind = BoxKind::List};
// Both columns are named TdsAmt, unlike most rows, whose corrected column is spelled in upper
// case.
constexpr FieldRow kTds = {.caption = "TDS  ", .filedColumn = "TdsAmt", .correctedColumn = "TdsAmt", .filedBox = "txtTds",
                           .correctedBox = "txtRTdsAmt", .maxLength = 13, .captionName = "lblTds", .rightAligned = true};
constexpr FieldRow kSurcharge = {.caption = "Surcharge ", .filedColumn = "TdsSur", .correctedColumn = "TDSSUR",
                                 .filedBox = "txtSurcharge", .correctedBox = "txtRSurcharge", .maxLength = 13,
                                 .captionName = "Label23(5)", .rightAligned = true};
constexpr FieldRow kCess = {.caption = "Education Cess ", .filedColumn = "EduCess", .correctedColumn = "EduCess",
                            .filedBox = "txtEduCess", .correctedBox = "txtREduCess", .maxLength = 13,
                            .captionName = "Label23(6)", .rightAligned = true};
constexpr FieldRow kInterest = {.caption = "Interest", .filedColumn = "TdsInt", .correctedColumn = "TDSINT",
                                .filedBox = "txtInterest", .correctedBox = "txtRInterest", .maxLength = 13,
                                .captionName = "Label23(3)", .rightAligned = true};
// Only the newer tables hold this row, and ChallanSubmittedBoxes drops txtFees before 2012-13.
constexpr FieldRow kFee = {.caption = "Fee", .filedColumn = "Fees", .correctedColumn = "Fees", .filedBox = "txtFees",
                           .correctedBox = "txtRFees", .maxLength = 13, .captionName = "lblFees", .rightAligned = true};
constexpr FieldRow kOthers = {.caption = "Others ", .filedColumn = "TdsOth", .correctedColumn = "TDSOTH",
                              .filedBox = "txtOthers", .correctedBox = "txtROthers", .maxLength = 13,
                              .captionName = "Label23(7)", .rightAligned = true};
// The total has no columns, so ChallanSubmittedBoxes skips it and DecideChallanEditFlags never
// enables txtRTot.
constexpr FieldRow kTotal = {.caption = "Total", .filedBox = "txtTot", .correctedBox = "txtRTot", .maxLength = 10,
                             .captionName = "Label23(12)", .rightAligned = true};
constexpr FieldRow kChequeNo = {.caption = "Cheque No / DD No. ", .filedColumn = "ChqNo", .correctedColumn = "CHQNO",
                                .filedBox = "txtchequeNo", .correctedBox = "txtRChequeNo", .maxLength = 15,
                                .captionName = "Label23(8)"};
constexpr FieldRow kIntAllocated = {.caption = "Interest Allocated", .filedColumn = "IntAllot",
                                    .correctedColumn = "IntAllot", .filedBox = "txtIntAsPerDed",
                                    .correctedBox = "txtRIntAsPerDed", .maxLength = 13, .captionName = "Label23(11)",
                                    .rightAligned = true};
constexpr FieldRow kOthAllocated = {.caption = "Other Amt Allocated", .filedColumn = "OthsAllot",
                                    .correctedColumn = "OthsAllot", .filedBox = "txtOthAsPerDed",
                                    .correctedBox = "txtROthAsPerDed", .maxLength = 13, .captionName = "Label23(10)",
                                    .rightAligned = true};
constexpr FieldRow kMinorHead = {.caption = "Minor Head (200/400)", .filedColumn = "MinorHead",
                                 .correctedColumn = "MinorHead", .filedBox = "txtMinorHead",
                                 .correctedBox = "txtRminorHead", .maxLength = 3, .captionName = "lblMinorHead",
                                 .rightAligned = true};

// The older window words three captions without their trailing blank.
constexpr FieldRow captioned(FieldRow row, const char* caption)
{
    // The row is taken by value, so the shared constexpr row keeps its caption and only the copy
    // placed in kOlderUpper is reworded.
    row.caption = caption;
    return row;
}

// This order is the grid's order and also the order of ChallanSubmittedBoxes, the list's SELECT
// columns and ChallanListRow::submitted; reordering moves every submitted index.
const FieldRow kNewerUpper[] = {kBookEntry, kSerialNo, kVoucher, kBsrCode, kPayDate, kSection, kTds, kSurcharge,
                                kCess, kInterest, kFee, kOthers, kTotal, kChequeNo};
const FieldRow kNewerLower[] = {kIntAllocated, kOthAllocated, kMinorHead};
// The older tables have no fee row and, below, no minor-head row.
const FieldRow kOlderUpper[] = {kBookEntry, kSerialNo, kVoucher, captioned(kBsrCode, "BSR Code"),
                                captioned(kPayDate, "Date on Which Tax Deposited "), kSection, kTds,
                                captioned(kSurcharge, "Surcharge"), kCess, kInterest, kOthers, kTotal, kChequeNo};
const FieldRow kOlderLower[] = {kIntAllocated, kOthAllocated};

const ChallanWindowLayout kNewer = {
    .kind = ChallanWindowKind::Newer,
    .name = "frmChallanDetailsFVU3",
    .upperRows = kNewerUpper,
    .lowerRows = kNewerLower,
    .boldWindow = true,
    .importButton = true,
    .yearGates = true,
    .allocatedCaption = "Amt allocated as  per deductee:",
    .listHeightTwips = 3480,
    .boxWidthTwips = 1245,
};
const ChallanWindowLayout kOlder = {
    .kind = ChallanWindowKind::Older,
    .name = "frmChallanDetails",
    .upperRows = kOlderUpper,
    .lowerRows = kOlderLower,
    .boldWindow = false,
    .importButton = false,
    .yearGates = false,
    .allocatedCaption = "Amt allocated as per deductee:",
    .listHeightTwips = 2655,
    .boxWidthTwips = 1200,
};

// The older layout never opens a year-gated box, whatever year p.from reports.
bool newerFrom(const StatementPeriod& p, int year) { return !p.olderLayout() && p.from(year); }
// Before 2013-14 a challan carries its section and cheque number; the older window always does.
bool sectionAndChequeYears(const StatementPeriod& p) { return p.olderLayout() || !p.from(2013); }

// Searches both tables for the first row whose filed box has this name; nullptr for an unknown
// box. ReadChallanList only passes names that ChallanSubmittedBoxes took from the same layout, so
// it always finds a row.
const FieldRow* rowOfBox(const ChallanWindowLayout& layout, const QString& box)
{
    for (const FieldTable& table : ChallanTables(layout))
        for (const FieldRow& row : table)
            if (row.filedBox && box == QLatin1String(row.filedBox))
                return &row;
    return nullptr;
}

} // namespace

// Any kind other than Older yields the newer layout.
const ChallanWindowLayout& ChallanLayout(ChallanWindowKind kind)
{
    return kind == ChallanWindowKind::Older ? kOlder : kNewer;
}

// Upper rows first; the box order of the list depends on it.
FieldTables ChallanTables(const ChallanWindowLayout& layout) { return {layout.upperRows, layout.lowerRows}; }

// ---- the challan list ---------------------------------------------------------------------------------

QList<ChallanListColumn> ChallanListColumns(const StatementPeriod& p)
{
    // The first two columns are 750 twips wide; -1 keeps the list's default width, and only the
    // amount is right-aligned.
    return {{L("Challan No"), 750, false},
            {p.is27EQ() ? L("Tcs Code") : L("Tds Code"), 750, false},
            {L("Amt Deposited"), -1, true},
            {L("Date of Deposit"), -1, false}};
}

// Example: a newer-layout 2012-13 statement keeps cmbTdsCode(0), since it is before 2013-14, keeps
// txtFees, since it is from 2012, and drops txtMinorHead; txtTot drops out because it has no
// column.
QStringList ChallanSubmittedBoxes(const ChallanWindowLayout& layout, const StatementPeriod& p)
{
    QStringList boxes;
    for (const FieldTable& table : ChallanTables(layout))
        for (const FieldRow& row : table) {
            // Rows lacking a filed box or a filed column never reach the list.
            if (!row.filedBox || !row.filedColumn)
                continue;
            const QString box = L(row.filedBox);
            if (box == QLatin1String("cmbTdsCode(0)") && !sectionAndChequeYears(p))
                continue;
            if (box == QLatin1String("txtFees") && !newerFrom(p, 2012))
                continue;
            if (box == QLatin1String("txtMinorHead") && !newerFrom(p, 2013))
                continue;
            boxes << box;
        }
    return boxes;
}

void ReadChallanList(Database& db, const ChallanWindowLayout& layout, const StatementPeriod& p,
                     const std::function<void(const ChallanListRow&)>& each)
{
    const QStringList boxes = ChallanSubmittedBoxes(layout, p);
    // These four fixed columns come first, so the submitted values start at result index 4.
    QStringList columns = {L("Period"), L("TdsCd"), L("AmtPaid"), L("ChlnDt")};
    QList<BoxKind> kinds;
    for (const QString& box : boxes) {
        const FieldRow* row = rowOfBox(layout, box);
        columns << L(row->filedColumn);
        kinds << row->filedKind;
    }
    // Rows are ordered by val(Period), with rowid breaking ties so equal values keep table order.
    RowCursor q(db, QStringLiteral("SELECT %1 FROM Challan ORDER BY val(Period), rowid").arg(columns.join(L(", "))));
    // One row object is reused for every record, so submitted must be cleared each time, and the
    // callback gets the same object each call and must copy whatever it keeps.
    ChallanListRow r;
    while (q.next()) {
        r.period = CStr(q.value(0));
        r.section = CStr(q.value(1));
        r.amount = CStr(q.value(2));
        // The deposit date is always formatted as a text date, independent of the row tables.
        r.depositDate = FieldValueText(q.value(3), BoxKind::DateText);
        r.submitted.clear();
        for (qsizetype i = 0; i < kinds.size(); ++i)
            r.submitted << FieldValueText(q.value(int(i) + 4), kinds[i]);
        each(r);
    }
}

QList<QPair<QString, QString>> ReadChallanMarks(Database& db)
{
    QList<QPair<QString, QString>> marks;
    // Rows come in table order, so a challan with several RChallan rows appears once per row.
    RowCursor q(db, L("SELECT Period, vAvoMode FROM RChallan ORDER BY rowid"));
    while (q.next())
        marks.append({CStr(q.value(0)), CStr(q.value(1))});
    return marks;
}

// Only "A" gives magenta (0xFF00FF); any other mode, the empty one included, gives blue
// (0x0000FF).
unsigned ChallanMarkColour(const QString& mode) { return mode == QLatin1String("A") ? 0xFF00FFu : 0x0000FFu; }

// A default StatementPeriod and no mode are passed so that no year gate hides a stored value; an
// empty result means the challan has no RChallan row.
std::optional<FieldValues> ReadStoredCorrection(Database& db, const ChallanWindowLayout& layout, const QString& challan)
{
    // The rows carry no gate: a stored correction is shown whatever the year.
    FieldValues v = ReadFieldValues(db, ChallanTables(layout), StatementPeriod(), std::nullopt,
                                    StoredRecord{L("RChallan"), L("Period = ?"), {challan}});
    if (v.isEmpty())
        return std::nullopt;
    return v;
}

// ---- the screen's values ---------------------------------------------------------------------------------

CorrectedChallan CorrectedChallanFrom(const FieldValues& t)
{
    CorrectedChallan c;
    c.bookEntry = t.text(L("txtRBookEntry"));
    c.serialNo = t.text(L("txtRSerialNo"));
    c.voucher = t.text(L("txtRTVoucher"));
    c.bsrCode = t.text(L("txtRBsrCode"));
    c.payDate = DateEntry::fromText(t.text(L("mskRPayDate")));
    c.section = t.text(L("cmbTdsCode(1)"));
    c.tds = t.text(L("txtRTdsAmt"));
    c.surcharge = t.text(L("txtRSurcharge"));
    c.cess = t.text(L("txtREduCess"));
    c.interest = t.text(L("txtRInterest"));
    c.fees = t.text(L("txtRFees"));
    c.others = t.text(L("txtROthers"));
    c.chequeNo = t.text(L("txtRChequeNo"));
    c.nilIndicator = t.text(L("cmbNilChln"));
    c.intAllocated = t.text(L("txtRIntAsPerDed"));
    c.othAllocated = t.text(L("txtROthAsPerDed"));
    c.minorHead = t.text(L("txtRminorHead"));
    return c;
}

// The corrected half is built by CorrectedChallanFrom, so both functions read the same box names.
ChallanBoxes ChallanBoxesFrom(const FieldValues& t, bool payDateLocked)
{
    ChallanBoxes b;
    SubmittedChallan& s = b.submitted;
    s.bookEntry = t.text(L("txtBookEntry"));
    s.serialNo = t.text(L("txtChallanNo"));
    s.voucher = t.text(L("txtTVoucher"));
    s.bsrCode = t.text(L("txtBsrCode"));
    // The filed date stays raw text here, while the corrected date is parsed through
    // DateEntry::fromText.
    s.payDate = t.text(L("mskDepo"));
    s.section = t.text(L("cmbTdsCode(0)"));
    s.tds = t.text(L("txtTds"));
    s.surcharge = t.text(L("txtSurcharge"));
    s.cess = t.text(L("txtEduCess"));
    s.interest = t.text(L("txtInterest"));
    s.fees = t.text(L("txtFees"));
    s.others = t.text(L("txtOthers"));
    s.chequeNo = t.text(L("txtchequeNo"));
    s.intAllocated = t.text(L("txtIntAsPerDed"));
    s.othAllocated = t.text(L("txtOthAsPerDed"));
    s.minorHead = t.text(L("txtMinorHead"));
    b.corrected = CorrectedChallanFrom(t);
    b.payDateLocked = payDateLocked;
    b.totalAmount = t.text(L("txtTotAmt"));
    b.totalDeducted = t.text(L("txtTotDed"));
    b.balance = t.text(L("txtBal"));
    return b;
}

// Entries are in the order they are set. Example: for a newer 2011-12 statement, txtFees,
// txtMinorHead and txtRminorHead are cleared to "", but txtRFees gets no entry, because
// p.from(2012) is false.
QList<QPair<QString, QString>> ClearedChallanFields(const StatementPeriod& p)
{
    QList<QPair<QString, QString>> f;
    // Appends every listed box paired with the same text.
    auto set = [&f](std::initializer_list<const char*> boxes, const char* text) {
        for (const char* b : boxes)
            f.append({L(b), L(text)});
    };
    set({"txtBookEntry", "txtChallanNo", "txtTVoucher", "txtBsrCode", "mskDepo", "txtTds", "txtSurcharge", "txtEduCess",
         "txtInterest", "txtOthers", "txtchequeNo", "cmbTdsCode(0)"},
        "");
    set({"txtRSerialNo", "txtRBsrCode", "mskRPayDate"}, "");
    set({"txtRTdsAmt", "txtRSurcharge", "txtREduCess", "txtRInterest", "txtROthers"}, "0");
    set({"txtRChequeNo", "txtRBookEntry", "txtRTVoucher"}, "");
    set({"txtIntAsPerDed", "txtOthAsPerDed"}, "");
    set({"txtRIntAsPerDed", "txtROthAsPerDed"}, "0");
    set({"txtBal", "cmbTdsCode(1)", "txtNsdlBal", "txtDedAnnexAmt"}, "");
    // The older layout gets no fee or minor-head entries at all.
    if (!p.olderLayout()) {
        set({"txtFees"}, "");
        if (p.from(2012))
            set({"txtRFees"}, "0");
        set({"txtMinorHead", "txtRminorHead"}, "");
    }
    return f;
}

// Example: "A" on the older layout gives nullopt, so adding is allowed; "S" on a newer 2013-14
// statement is refused, and any status other than "S" or "A" is refused in every year.
std::optional<ValidationMessage> ChallanAdditionRefusal(const StatementPeriod& p, const QString& rev)
{
    // The comparison is exact, so a lower-case "s" counts as not government.
    const bool government = rev == QLatin1String("S") || rev == QLatin1String("A");
    if (government && !newerFrom(p, 2013))
        return std::nullopt;
    return ValidationMessage{L("Addition of new Challans in Correction Statement(s) has been discontinued."), kDefaultTitle,
                             MsgIcon::Critical};
}

// ---- the window's mode --------------------------------------------------------------------------------------

QStringList ChallanModeControls(const StatementPeriod& p)
{
    // The fee label and box follow the interest only on the newer layout, and the minor head comes
    // last; this order is the order of ChallanEditFlags::enabled.
    QStringList c = {L("txtRBookEntry"), L("txtRSerialNo"), L("txtRTVoucher"), L("txtRBsrCode"), L("mskRPayDate"),
                     L("Label23(9)"), L("cmbTdsCode(1)"), L("txtRTdsAmt"), L("txtRSurcharge"), L("txtREduCess"),
                     L("txtRInterest")};
    if (!p.olderLayout())
        c << L("lblFees") << L("txtRFees");
    c << L("txtROthers") << L("txtRTot") << L("txtRChequeNo") << L("cmbNilChln") << L("txtRIntAsPerDed")
      << L("txtROthAsPerDed");
    if (!p.olderLayout())
        c << L("lblMinorHead") << L("txtRminorHead");
    return c;
}

ChallanEditFlags DecideChallanEditFlags(const ChallanEditState& s, const StatementPeriod& p)
{
    const bool older = p.olderLayout();
    const bool feeYears = newerFrom(p, 2012);
    const bool minorYears = newerFrom(p, 2013);
    const bool chequeYears = sectionAndChequeYears(p);
    // A closed edit counts as adding or as modifying according to addMode, so the box rules below
    // still apply after Exit.
    const bool editing = s.mode == ChallanMode::Adding || s.mode == ChallanMode::Modifying;
    // The edit that is open, or that Exit closed.
    const bool adding = s.mode == ChallanMode::Adding || (s.mode == ChallanMode::EditClosed && s.addMode);
    const bool modifying = s.mode == ChallanMode::Modifying || (s.mode == ChallanMode::EditClosed && !s.addMode);

    ChallanEditFlags f;
    f.addCaption = s.mode == ChallanMode::Browsing ? L("&Add") : L("&Save");
    f.modifyCaption = editing ? L("&Cancel") : L("&Modify");
    f.editEnabled = editing;
    f.listEnabled = s.mode == ChallanMode::Browsing;
    // Modify stays enabled on a closed add so that the edit can be reopened; otherwise it needs an
    // open edit or a selection.
    f.modifyEnabled = editing || s.hasSelection || (s.mode == ChallanMode::EditClosed && s.addMode);
    // Deleting renumbers the list under an open edit, so it waits until the edit is over.
    f.deleteEnabled = s.mode == ChallanMode::Browsing && s.hasSelection && s.deletable;
    // The pay date locks only while a matched challan is being modified, whether its edit is open
    // or closed.
    f.payDateLocked = modifying && s.matched;

    // A year's boxes: the fee from 2012-13, the minor head from 2013-14, the section and the
    // cheque number before 2013-14.
    auto yearAllows = [&](const QString& name) {
        if (name == QLatin1String("txtRFees") || name == QLatin1String("lblFees"))
            return feeYears;
        if (name == QLatin1String("txtRminorHead") || name == QLatin1String("lblMinorHead"))
            return minorYears;
        if (name == QLatin1String("txtRChequeNo") || name == QLatin1String("cmbTdsCode(1)")
            || name == QLatin1String("Label23(9)"))
            return chequeYears;
        return true;
    };
    // The nil rule's disabling applies only when the indicator is exactly "Y".
    const bool nilChallan = s.nil == QLatin1String("Y");
    const NilRuleEffect nilRule = NilChallanRule(s.nil, p);
    const QStringList all = ChallanModeControls(p);
    auto isTextBox = [](const QString& name) { return name.startsWith(QLatin1String("txtR"), Qt::CaseInsensitive); };

    // The steps override one another in order: the year gate, the nil rule, the nil indicator,
    // then the modify rules. Example: modifying a matched challan, txtRTdsAmt passes the year gate
    // and is then turned off as a txtR box, while txtRIntAsPerDed is turned off the same way and
    // then forced back on.
    for (const QString& name : all) {
        if (name == QLatin1String("txtRTot"))
            continue;   // computed, never typed
        bool on = yearAllows(name);
        if (nilChallan && nilRule.disabled.contains(name))
            on = false;
        // This replaces both the year gate and the nil rule for the indicator itself.
        if (name == QLatin1String("cmbNilChln"))
            on = adding || s.deletable;   // a filed or matched challan keeps its indicator
        if (modifying) {
            if (name == QLatin1String("txtRBookEntry") && older)
                on = false;
            // The prefix test ignores case, so txtRminorHead counts, while cmbTdsCode(1) and the
            // labels keep the earlier result.
            if (s.matched && isTextBox(name))
                on = false;   // only the section and the allocated amounts may change
            else if (s.unmatched && isTextBox(name))
                on = yearAllows(name);
            // The allocated amounts stay editable in any modify, whatever the year, the nil rule
            // or the match.
            if (name == QLatin1String("txtRIntAsPerDed") || name == QLatin1String("txtROthAsPerDed"))
                on = true;
        }
        if (on)
            f.enabled << name;
    }
    return f;
}

} // namespace mendora
