/*
 * Holds the rules the template sheet import and the deductee editor share: the short check of an
 * added row as read into the edit screen's values, which boxes an addition sheet heading fills,
 * the column count of an addition row, and the checks of a modification row. Each check stops at
 * the first failure. ValidateDeducteeShort reports it in a ValidationOutcome with the message and
 * the box to focus; ModificationRowRefusal reports it as an optional message. Amounts typed into
 * boxes are read into Money by the leading-number rule of Val; amounts in sheet cells go through
 * ReadCorrectionCell.
 */
#include "exchange/TemplateRules.h"
#include "deductee/DeducteeSave.h"
#include "platform/Text.h"
#include "session/PanCheck.h"
#include "exchange/CorrectionCells.h"
#include "exchange/ModificationSheet.h"
#include "platform/Vb.h"

namespace mendora {

namespace {

// The title some refusals carry in place of kDefaultTitle.
const QString kMendora = QStringLiteral("Mendora");

// A box's number by the leading-number rule, as an amount.
Money BoxAmount(const QString& text) { return Money::fromDouble(Val(text)); }

ValidationMessage Message(const char* text, MsgIcon icon, const QString& title = kDefaultTitle)
{
    // A refusal always offers only the Ok button; questions are built separately with Yes and No.
    return ValidationMessage{L(text), title, icon, MsgButtons::Ok};
}

} // namespace

ValidationOutcome ValidateDeducteeShort(const DeducteeScreenValues& s, const DeducteeIdentity& id, bool addFlag,
                                        const ValidationPresenter& present)
{
    ValidationOutcome out;
    // The PAN is passed through unchanged; no check here corrects it.
    out.correctedPan = s.rPan;
    // Records the message and the box to focus, then returns a copy of the outcome with passed
    // still false. The focus defaults to an empty name.
    auto refuse = [&out](ValidationMessage m, const char* focus = "") {
        out.refusal = std::move(m);
        out.focus = L(focus);
        return out;
    };
    const Money total = BoxAmount(s.total);

    // The amount paid against the tax deducted.
    if (s.rGross.isEmpty()) {
        // With no corrected amount paid, the filed gross box is compared instead, and the check is
        // made on every form, 24Q included.
        if (BoxAmount(s.gross) < total)
            return refuse(Message("Invalid Tds Amt", MsgIcon::Warning), "txtRTds");
    } else if (!id.is24Q() && BoxAmount(s.rGross) < total) {
        return refuse(Message("Invalid Amount Paid/Credited", MsgIcon::Warning), "txtRGross");
    }

    // Only on 26Q, and only when the PAN box holds a PAN word, must the reference be filled.
    if (id.is26Q() && IsPanWord(s.rPan) && s.rPanRef.isEmpty())
        return refuse(Message("Pan. Ref. No. should not be empty", MsgIcon::Warning), "txtRPanRef");

    // The tax deposited against the tax deducted: an empty box counts 0 while adding, and
    // agrees with anything while modifying.
    const bool disagree = addFlag ? total != BoxAmount(s.rPaid) : !s.rPaid.isEmpty() && total != BoxAmount(s.rPaid);
    if (disagree) {
        // Outside an addition sheet import a mismatch is a plain refusal.
        if (s.importSheet != kAdditionSheet)
            return refuse(Message("Total tax deposited is not matching with Total tax deducted.", MsgIcon::Information,
                                  kMendora),
                          "txtRPaid");
        // During an addition sheet import the user is asked, and the question names the row's
        // serial from the sheet.
        const ValidationMessage question{L("Total tax deposited is not matching with Total tax deducted") + QStringLiteral("\r\n")
                                             + L(" of deductee Serial No.  '") + s.importSrNo
                                             + L("' Do you want to continue?"),
                                         kDefaultTitle, MsgIcon::Question, MsgButtons::YesNo};
        // An answer other than Yes returns an outcome that is neither passed nor refused; only the
        // focus is set, so the caller shows no further message.
        if (present(question) != MsgAnswer::Yes) {
            out.focus = L("txtRPaid");
            return out;
        }
    }

    // The certificate rules apply only to statements from 2013 onward.
    if (id.from(2013)) {
        // The certificate number is trimmed before its emptiness and length are checked.
        const QString certNo = VbTrim(s.rCertNo);
        const bool reasonA = s.rReason == QLatin1String("A");
        // With reason A, the certificate number is required.
        if (reasonA && certNo.isEmpty())
            return refuse(Message("[Certificate No.by AO] is compulsory if [Reason for Non. Ded.] is 'A'.",
                                  MsgIcon::Information));
        // A certificate number given without reason A is refused.
        if (!reasonA && !certNo.isEmpty())
            return refuse(Message("if [Reason for Non. Ded.] is 'A' then [Certificate No.by AO] is mandatory. ",
                                  MsgIcon::Information, kMendora));
        // The trimmed length must be exactly 10. Nine or eleven characters are both refused.
        if (reasonA && certNo.size() != 10)
            return refuse(Message("Certificate No.by AO cannot be less then 10 digits.", MsgIcon::Information, kMendora));
    }

    // Reason C is refused unless the PAN box holds a PAN word. Form 27EQ skips this rule.
    if (!id.is27EQ() && s.rReason == QLatin1String("C") && !IsPanWord(s.rPan))
        return refuse(Message("Flag is C applicable to invalid PAN only.", MsgIcon::Critical, kMendora));

    // Reached only when every check above passed.
    out.passed = true;
    return out;
}

QList<AdditionField> AdditionFieldsOf(const QString& heading)
{
    using F = AdditionField;
    // Tags are matched against the whole five-character tail, case-sensitively.
    static const QList<QPair<QString, F>> tags = {
        {L("(412)"), F::SerialNo}, {L("(413)"), F::PanRef}, {L("(414)"), F::Code},    {L("(415)"), F::Pan},
        {L("(416)"), F::Name},     {L("(418)"), F::PayDate}, {L("(419)"), F::Gross},  {L("(420)"), F::Paid},
        {L("(422)"), F::DedDate},  {L("(423)"), F::Rate},
    };
    // A prefix test that ignores letter case. A heading shorter than the wording never matches.
    auto begins = [&heading](const char* words) {
        const QString w = L(words);
        return heading.left(w.size()).compare(w, Qt::CaseInsensitive) == 0;
    };
    QList<F> fields;
    // For example, "Amount paid (419)" ends in "(419)" and fills Gross. A heading shorter than
    // five characters is compared whole.
    const QString tag = heading.right(5);
    for (const auto& [t, field] : tags)
        if (tag == t)
            fields.append(field);
    // The reason and certificate wordings are tested independently of the tag, so one heading can
    // fill a tagged box as well.
    if (begins("Reason for Non-deduction"))
        fields.append(F::Reason);
    if (begins("Certificate number issued by the Assessing Officer"))
        fields.append(F::CertNo);
    // "Gross" must be the whole heading, while the other three are prefixes. Only the first of the
    // four that matches is added, so "Tds Deducted (421)" fills only Tds, since (421) is not in
    // the table.
    if (heading.compare(L("Gross"), Qt::CaseInsensitive) == 0)
        fields.append(F::Purchase);
    else if (begins("Tds"))
        fields.append(F::Tds);
    else if (begins("Surcharge"))
        fields.append(F::Surcharge);
    else if (begins("Education Cess"))
        fields.append(F::Cess);
    return fields;
}

int AdditionColumnCount(const StatementPeriod& period) { return period.is24Q() ? 18 : 19; }

std::optional<ValidationMessage> ModificationRowRefusal(const SheetRow& row, const StatementPeriod& period,
                                                        const QDate& today)
{
    namespace N = ModificationColumnNo;
    // A cell counts as filled by IsBlankCell, not by its text.
    const auto filled = [&row](int column) { return !IsBlankCell(row.cell(column)); };
    const auto text = [&row](int column) { return row.cell(column).text(); };
    const auto warning = [](const char* t) { return Message(t, MsgIcon::Warning); };

    // An empty PAN cell is not checked.
    if (filled(N::Pan) && !IsValidPan(text(N::Pan)))
        return warning("Invalid PAN");
    // A filled reference must be exactly 10 characters. It is compared untrimmed.
    if (filled(N::PanRef) && text(N::PanRef).size() != 10)
        return warning("Pan. Ref. No. should be 10 Letters");

    // The amounts the checks compare; a blank cell counts 0.
    Money amounts[3];
    // Read in the order amount paid, TDS, tax deducted; the first unreadable cell ends the check.
    const int amountColumns[3] = {N::AmountPaid, N::Tds, N::TaxDeducted};
    for (int k = 0; k < 3; ++k) {
        const CellReading r = ReadCorrectionCell(row.cell(amountColumns[k]), CellKind::Amount);
        // The message gives the column number and the reader's reason, with the warning icon.
        if (!r.problem.isEmpty())
            return ValidationMessage{QStringLiteral("Column %1: %2.").arg(amountColumns[k]).arg(r.problem), kDefaultTitle,
                                     MsgIcon::Warning, MsgButtons::Ok};
        // A blank cell leaves its slot at the Money default.
        if (!r.blank())
            amounts[k] = r.value.value<Money>();
    }
    const Money& paid = amounts[0];
    const Money& tds = amounts[1];
    const Money& taxDeducted = amounts[2];
    // Both branches compare TDS with the tax deducted and differ only in their message. When the
    // amount paid is filled, Form 24Q skips the comparison.
    if (filled(N::AmountPaid) && !period.is24Q() && tds < taxDeducted)
        return warning("Invalid Amount Paid/Credited");
    if (!filled(N::AmountPaid) && tds < taxDeducted)
        return warning("Invalid Tds Amt");

    // The date of payment, when the cell holds one (the number 0 holds none).
    const Cell& payDate = row.cell(N::PayDate);
    // A date cell holding the number 0 is treated as empty and skips the date check.
    if (filled(N::PayDate) && !(payDate.type() == Cell::Type::Number && payDate.number() == 0)) {
        const CellReading r = ReadCorrectionCell(payDate, CellKind::Date);
        if (!r.problem.isEmpty())
            return warning("Invalid Date");
        const QDate d = r.value.toDate();
        // The date must lie between the financial year's start and the quarter's end, and not
        // after today. A date outside this range, or one that cannot be read, gives the same
        // message.
        if (d > period.qtrEnd() || d > today || d < period.fyStart())
            return warning("Invalid Date");
    }

    // Only a filled cell reading zero is refused; a blank amount paid passes.
    if (filled(N::AmountPaid) && paid.isZero())
        return Message("Zero is not allowed in [Amount Paid/Credited].", MsgIcon::Critical);
    return std::nullopt;
}

} // namespace mendora
