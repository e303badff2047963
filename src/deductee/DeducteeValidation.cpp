/*
 * Checks a deductee correction before it is saved and returns a ValidationOutcome saying whether
 * it passed, what to show and which box to focus. Validator privately extends ValidationSteps, and
 * all of them share the screen values s, the upper-cased corrected PAN rPan, the lookups db, the
 * period and the outcome out. Each check returns false after recording a refusal, so the && and
 * early returns stop at the first failure. Questions go through present as they arise and can end
 * the run without a refusal. challanBalance writes the recomputed totals into out before it tests
 * them, so the screen gets them even when a later check refuses.
 */
#include "deductee/DeducteeValidation.h"
#include "deductee/ValidationSteps.h"
#include "platform/Text.h"
#include "session/PanCheck.h"
#include "deductee/PickLists.h"
#include "platform/Vb.h"
#include "session/SharedRoutines.h"
#include <cmath>

namespace mendora {

namespace {

// Message-box titles passed to refuse and present, next to kDefaultTitle.
const QString kVavo = QStringLiteral("vAvo");
const QString kMendora = QStringLiteral("Mendora");

// The value of a box: its leading number, as an amount.
Money amount(const QString& text) { return Money::fromDouble(Val(text)); }

// Codes are compared after trimming and upper-casing, so " c " counts as "C".
QString upperTrim(const QString& s) { return VbTrim(s).toUpper(); }
// Whitespace-only counts as blank here, unlike the plain isEmpty tests elsewhere.
bool blank(const QString& s) { return VbTrim(s).isEmpty(); }

// The inheritance is private, so refuse, require and the shared state are reachable only from the
// check methods below.
class Validator : ValidationSteps {
public:
    using ValidationSteps::ValidationSteps;

    // correctedPan is set before any check so the PAN box takes it whatever the result;
    // sectionChecks runs only after fieldChecks passed.
    ValidationOutcome run()
    {
        out.correctedPan = rPan;
        out.passed = fieldChecks() && sectionChecks();
        return out;
    }

private:
    // A reference to the inherited period, used for the form and year queries.
    const DeducteeIdentity& id = period;

    bool form(const char* f) const { return id.isForm(f); }

    // Effective reason X: the corrected reason, or the submitted one when the corrected is empty
    // (blanks and case ignored).
    bool effectiveReason(const char* x) const
    {
        // Example: a corrected reason " c " matches "C". A blank corrected reason with a submitted
        // "c" also matches. A corrected "B" with a submitted "C" does not, because a non-empty
        // corrected reason hides the submitted one.
        const QString r = upperTrim(s.rReason);
        if (r == QLatin1String(x))
            return true;
        return r.isEmpty() && upperTrim(s.reason) == QLatin1String(x);
    }
    // Unlike effectiveReason, nothing is trimmed here; the submitted section is used only when the
    // corrected one is literally empty.
    QString effectiveSection() const { return s.rSection.isEmpty() ? s.section : s.rSection; }
    // The corrected or the submitted section code is in the comma-separated set.
    bool eitherSectionIn(const char* set) const
    {
        // Example: "BA1,BA2" splits into BA1 and BA2. The match is exact and case-sensitive, on
        // either the corrected or the submitted code.
        const QStringList codes = L(set).split(QLatin1Char(','));
        return codes.contains(s.rSection) || codes.contains(s.section);
    }

    // A question: Yes goes on; No ends the run with no further message.
    bool ask(const QString& text, const QString& focus = {})
    {
        // On No, only the focus is recorded and no refusal is set, so the window shows nothing
        // more.
        if (present(ValidationMessage{text, kDefaultTitle, MsgIcon::Question, MsgButtons::YesNo}) == MsgAnswer::Yes)
            return true;
        out.focus = focus;
        return false;
    }

    bool fieldChecks();
    bool sectionChecks();
    bool requiredFields();
    bool certificateChecks();
};

// Amounts, PAN, dates and required boxes come first, then the challan amount, remark-specific
// rules, the rate variance and the challan balance, and the zero-amount test last.
bool Validator::fieldChecks()
{
    const bool f24 = form("24Q");
    // Compares gross with total and checks the purchase and rate limits before anything reads
    // those boxes again.
    if (!amountChecks(f24))
        return false;
    // total is the tax-deducted box, and every later comparison of deducted tax uses it.
    const Money total = amount(s.total);

    // PAN
    if (!rPan.isEmpty() && !IsValidPan(rPan))
        return refuse(L("Invalid PAN"), kDefaultTitle, MsgIcon::Warning, L("txtRPan"));
    // These two words are refused only when the submitted reason (not the corrected one) is
    // exactly "C".
    if ((rPan == QLatin1String("PANINVALID") || rPan == QLatin1String("PANNOTAVBL")) && s.reason == QLatin1String("C"))
        return refuse(L("Invalid PAN"), kDefaultTitle, MsgIcon::Warning, L("txtRPan"));
    // The PAN reference number becomes compulsory for a PAN word only on 26Q.
    if (!panRefChecks(form("26Q")))
        return false;

    // Invalid dates are reported before missing boxes, so a bad date wins over an empty name.
    if (!correctionDates() || !requiredFields())
        return false;

    // Amount limits and the challan amount
    const Money gross = amount(s.rGross);
    // The focus is empty here, so a refusal from grossLimits only brings txtRGross into view.
    if (!grossLimits(f24, gross, total, {}))
        return false;
    // On a new row, the amount already deducted on the challan plus the new deposit must fit the
    // challan amount.
    const QString overChallan = L("Total Tax Deposited should not be more than the Challan Amount.");
    if (adding()) {
        if (amount(s.totalDeducted) + amount(s.rPaid) > amount(s.totalAmount))
            return refuse(overChallan, kDefaultTitle, MsgIcon::Critical, L("txtRPaid"));
    } else if (const auto current = db.currentTaxDeposited(s.docNo)) {
        if (amount(s.totalDeducted) - *current + amount(s.rPaid) > amount(s.totalAmount))
            return refuse(overChallan, kDefaultTitle, MsgIcon::Critical, L("txtRPaid"));
    }

    // Nil rate and the deposit against the deduction
    if (s.rReason == QLatin1String("B") && !ReasonBAllowedFor(s.challanSection))
        return refuse(L("Nil rate is not applicable for ") + s.challanSection, kDefaultTitle, MsgIcon::None, {},
                      L("cmbRSpl"));
    // There are three ways to differ: an edit with a corrected deposit, any row whose corrected
    // deposit is blank (total against the filed deposit), and a new row against its corrected
    // deposit.
    const bool mismatch = (!adding() && !s.rPaid.isEmpty() && total != amount(s.rPaid))
                          || (s.rPaid.isEmpty() && total != amount(s.paid))
                          || (adding() && total != amount(s.rPaid));
    if (mismatch) {
        // Rows imported from the Deductee_Addition sheet may go on after a question; others are
        // refused outright.
        if (s.importSheet == QLatin1String("Deductee_Addition")) {
            if (!ask(L("Total tax deposited is not matching with Total tax deducted") + QStringLiteral("\r\n")
                         + L(" of deductee Serial No.  '") + s.importSrNo + L("' Do you want to continue?"),
                     L("txtRPaid")))
                return false;
        } else {
            return refuse(L("Total tax deposited is not matching with Total tax deducted."), kMendora,
                          MsgIcon::Information, L("txtRPaid"));
        }
    }

    // Reason T (transporter)
    if (effectiveReason("T")) {
        const QString tdsNotZero = L("Tds Amount must be zero.");
        const QString must94C = L("Tdscode must be 94C.");
        // Before 2013 the challan section must be 94C or blank and TDS zero. From 2013 a corrected
        // 94C needs zero TDS, a filed 94C with another corrected section passes untested, and
        // anything else is refused.
        if (!id.from(2013)) {
            if (s.challanSection != QLatin1String("94C") && !s.challanSection.isEmpty())
                return refuse(must94C, kDefaultTitle, MsgIcon::Information, {}, L("cmbRSpl"));
            if (amount(s.rTds) > Money())
                return refuse(tdsNotZero, kDefaultTitle, MsgIcon::Information, {}, L("txtRTds"));
        } else if (s.rSection == QLatin1String("94C")) {
            if (amount(s.rTds) > Money())
                return refuse(tdsNotZero, kDefaultTitle, MsgIcon::Information, {}, L("txtRTds"));
        } else if (s.section != QLatin1String("94C")) {
            return refuse(must94C, kDefaultTitle, MsgIcon::Information, {}, kCorrectedSectionBox);
        }
    }

    // Reason C (higher rate for want of PAN)
    if (effectiveReason("C") && amount(s.rTds) <= Money() && amount(s.tax) <= Money())
        return refuse(L("Tds Amount must be greater than zero."), kDefaultTitle, MsgIcon::Information, {},
                      L("txtRTds"));

    // Certificate rules apply only from 2013.
    if (id.from(2013) && !certificateChecks())
        return false;

    // Variance of the tax deducted against the rate
    const QString rr = upperTrim(s.rReason);
    // The variance test skips 24Q and the remarks B and T, which need no tax at the rate.
    if (!f24 && rr != QLatin1String("B") && rr != QLatin1String("T")) {
        // On a new row, or when a corrected box is filled, the corrected gross and rate are used;
        // otherwise the filed ones.
        const Money base = adding() || !s.rGross.isEmpty() ? amount(s.rGross) : amount(s.gross);
        const Money rate = adding() || !s.rRate.isEmpty() ? amount(s.rRate) : amount(s.rate);
        const Money expected = base.percentOf(rate).rounded(2, Rounding::HalfEven);
        // floor is 90% of the expected tax, rounded half-even to whole units. Example: an expected
        // 10000.00 gives a floor of 9000, and a total of 8999 is refused. When the expected tax is
        // zero the floor equals it, and the second condition lets it pass.
        const Money floor = Money::fromRaw(expected.raw() * 9 / 10).rounded(0, Rounding::HalfEven);
        if (total < floor && expected > floor)
            return refuse(L("Invalid tax deducted Amt. Variance in TDS Amt."), kDefaultTitle, MsgIcon::None, {},
                          L("txtRTds"));
    }

    // PAN status notice
    filedPanNotice((s.pan == QLatin1String("PANNOTAVBL") || s.pan.isEmpty()) ? rPan : s.pan);

    // This runs after the notice and records the recomputed totals in out before it tests the
    // balance.
    if (!challanBalance())
        return false;

    // Penal rate and reason C
    if (f24 && s.rReason == QLatin1String("C") && (adding() || db.challanHasAddedRows(s.challan))) {
        // 20 % of the amount less a tolerance of 10
        if (total < Money::fromRaw(gross.raw() / 5) - Money::fromRupees(10))
            return refuse(QStringList{L("Please verify your TDS calculations as:"),
                                      L("      >> Transaction without PAN, where "),
                                      L("             TDS is not at Penal Rate. "),
                                      L("             Including Tolerance limit of Rs 10(+/-).")}
                              .join(QStringLiteral("\r\n")),
                          kMendora, MsgIcon::Critical, {}, L("txtRTds"));
    }
    // On forms other than 24Q and 27EQ, a C in either reason with a corrected rate below 20 asks
    // before going on.
    if (!f24 && !form("27EQ") && (s.reason == QLatin1String("C") || s.rReason == QLatin1String("C"))
        && amount(s.rRate) < Money::fromRupees(20)) {
        // A No ends the run silently, with the focus left empty.
        if (!ask(L("Flag is C and rate is less than 20%. Do you want to continue?")))
            return false;
    }

    // PAN words and the amount
    if (!form("27EQ") && IsPanWord(rPan) && s.rReason != QLatin1String("C")
        && effectiveSection() != QLatin1String("4LC"))
        return refuse(L("If [Reason for Non. Ded.] is other than C.") + QStringLiteral("\r\n")
                          + L("'PANAPPLIED/PANNOTAVBL/PANINVALID' in [PAN of Deductee] field is not allowed."),
                      kDefaultTitle, MsgIcon::Critical, {}, L("txtRPan"));
    // Only the corrected gross is tested, and only after every other field rule has passed.
    if (gross.isZero())
        return refuse(L("Zero is not allowed in [Amount Paid/Credited]."), kDefaultTitle, MsgIcon::Critical, {},
                      L("txtRGross"));
    // Field checks have passed, and run goes on to sectionChecks.
    return true;
}

// Most boxes are compulsory only for rows being added or rows that were added earlier; other edits
// fall back on the filed values.
bool Validator::requiredFields()
{
    // A stored row that was itself added earlier is treated like a new one.
    const bool addedEarlier = !adding() && db.isAddedRow(s.ddSrNo, s.challan);
    // The book-entry box is checked on every row where it is enabled, except on 24Q.
    if (!form("24Q") && s.rBookEntryEnabled && !require(s.rBookEntry, "Book Entry", L("cmbRBookEntry")))
        return false;
    // Plain edits of filed rows stop here.
    if (!adding() && !addedEarlier)
        return true;
    if (!require(s.rPan, "PAN", L("txtRPan")))
        return false;
    if (!form("24Q") && !require(s.rCode, "Deductee Code", L("cmbRCode")))
        return false;
    // The || chain stops at the first empty box, and that box gets the refusal and the focus.
    if (!require(s.rName, "Name of the Dedctee", L("txtRCoName"))
        || !requireDate(s.rPayDate, "Date of Payment", L("mskRPayDate"))
        || !require(s.rGross, "Amount Paid", L("txtRGross")))
        return false;
    // Remarks S, B and Y (exact corrected codes) or an effective T carry no deduction date.
    const bool noDeductionDate = s.rReason == QLatin1String("S") || s.rReason == QLatin1String("B")
                                 || s.rReason == QLatin1String("Y") || effectiveReason("T");
    if (!noDeductionDate && !requireDate(s.rDedDate, "Date of Deduction", L("mskRDEDDate")))
        return false;
    // On 24Q the rate box holds the employee serial number and is always required.
    if (form("24Q"))
        return require(s.rRate, "Employee Serial No.", L("txtRRate"));
    // Outside 24Q, remark B is the one case where the rate may stay empty.
    if (s.rReason != QLatin1String("B"))
        return require(s.rRate, "Rate of Tds", L("txtRRate"));
    return true;
}

// Checks the certificate number against the corrected reason, the section and, on 26Q with B, the
// quarter.
bool Validator::certificateChecks()
{
    const QString kCert = L("txtRCertNo");
    // Trimmed for the length tests; the isEmpty tests further down use the untrimmed box.
    const QString cert = VbTrim(s.rCertNo);
    // Exact, untrimmed comparisons of the corrected reason only.
    const bool a = s.rReason == QLatin1String("A"), b = s.rReason == QLatin1String("B");
    if (a && cert.isEmpty())
        return refuse(L("[Certificate No.by AO] is compulsory if [Reason for Non. Ded.] is 'A'."), kDefaultTitle,
                      MsgIcon::Information, {}, kCert);
    // A certificate with any corrected reason other than A or B is refused.
    if (!cert.isEmpty() && !a && !b)
        return refuse(L("if [Reason for Non. Ded.] is 'A' / 'B' then [Certificate No.by AO] is mandatory. "), kMendora,
                      MsgIcon::Information, {}, kCert);
    // With A the trimmed number must be exactly 10 characters.
    if (a && cert.size() != 10)
        return refuse(L("Certificate No.by AO cannot be less then 10 digits."), kMendora, MsgIcon::Information, {},
                      kCert);
    // The section code used is the corrected one, or the submitted one when the corrected box is
    // empty.
    if (!s.rCertNo.isEmpty() && !CertNoAllowedFor(effectiveSection()))
        return refuse(L("[Certificate No.by AO] is not allowed for this section code"), kMendora, MsgIcon::Information,
                      {}, kCert);
    // On 26Q, remark B with a certificate is judged by quarter: before Q3 of 2015-16 it is
    // refused, and from then on it must be 10 characters in the G/H form.
    if (form("26Q") && b) {
        // From Q3 of 2015-16 a certificate may accompany reason B.
        const bool beforeQ3of2015 = !id.from(2015)
                                    || (id.firstYear() == 2015
                                        && (id.quarterText() == QLatin1String("Q1") || id.quarterText() == QLatin1String("Q2")));
        // Covers years before 2015, and 2015 in Q1 or Q2.
        if (!s.rCertNo.isEmpty() && beforeQ3of2015)
            return refuse(L("if [Reason for Non. Ded.] is 'A' then [Certificate No.by AO] is mandatory. "), kMendora,
                          MsgIcon::Information, {}, kCert);
        if (cert.size() != 0 && cert.size() != 10)
            return refuse(L("Certificate No. should be 10 characters"), kMendora, MsgIcon::Information, {}, kCert);
        if (!s.rCertNo.isEmpty() && !IsGHNumber(s.rCertNo))
            return refuse(L("Certificate number should begin with G or H followed by 9 digits"), kMendora,
                          MsgIcon::Information, {}, kCert);
    }
    return true;
}

// Form-specific remark and section rules, then the date cut-offs, the 26A lock and the 27EQ
// non-resident boxes, in that order.
bool Validator::sectionChecks()
{
    const bool f26 = form("26Q"), f27 = form("27Q"), f27e = form("27EQ");

    // Reason S (software vendor transaction)
    if ((f26 || f27) && effectiveReason("S")) {
        const QString must94J = L("Tdscode must be 94J."), must195 = L("Tdscode must be 195.");
        bool checkDate = true;
        // Before 2013 the challan's section decides; from 2013 the corrected section, with the
        // filed one as the fallback.
        if (!id.from(2013)) {
            if (f26 && s.challanSection != QLatin1String("94J"))
                return refuse(must94J, kVavo, MsgIcon::Warning, {}, L("cmbRSpl"));
            if (f27 && s.challanSection != QLatin1String("195"))
                return refuse(must195, kVavo, MsgIcon::Warning, {}, L("cmbRSpl"));
        } else if (f26 && s.rSection != QLatin1String("94J")) {
            if (s.section != QLatin1String("94J"))
                return refuse(must94J, kVavo, MsgIcon::Warning, {}, kCorrectedSectionBox);
            // The date test is skipped when only the filed section is 94J.
            checkDate = false;
        } else if (f27 && s.rSection != QLatin1String("195")) {
            if (s.section != QLatin1String("195"))
                return refuse(must195, kVavo, MsgIcon::Warning, {}, kCorrectedSectionBox);
            checkDate = false;
        }
        // When the section test passed through the corrected code (or before 2013), a deduction
        // date with zero corrected TDS is refused.
        if (checkDate && !s.rDedDate.isEmpty() && amount(s.rTds).isZero())
            return refuse(L("Date of Decuction must be blank."), kVavo, MsgIcon::Warning, {}, L("mskRDEDDate"));
    }

    // Reason codes of 2020 and their sections
    if ((f26 || f27) && id.from(2020)) {
        struct ReasonRule {
            const char* reason;
            bool on26, on27;
            const char* sections;
            const char* message;
        };
        // O appears twice. On 26Q BA1 or BA2 is needed, and on 27Q BA3 is also allowed.
        static const ReasonRule rules[] = {
            {"D", true, false, "94A", "Tdscode must be 94A"},
            {"M", true, true, "4NF", "Tdscode must be 4NF"},
            {"N", true, true, "94N", "Tdscode must be 94N"},
            {"O", true, false, "BA1,BA2", "Tdscode must be BA1 Or BA2"},
            {"O", false, true, "BA1,BA2,BA3", "Tdscode must be BA1 or BA2 or BA3"},
        };
        // Rules are tried in table order, and the first failing one gives the message.
        for (const ReasonRule& r : rules) {
            if (((f26 && r.on26) || (f27 && r.on27)) && effectiveReason(r.reason) && !eitherSectionIn(r.sections))
                return refuse(L(r.message), kVavo, MsgIcon::Warning, {}, kCorrectedSectionBox);
        }
    }

    // Turnover boxes of section 4NF
    if ((f26 || f27) && s.rSection == QLatin1String("4NF")) {
        const Money gross = amount(s.rGross);
        // Example: a gross of 5000000 needs the 20-lakh-to-1-crore box filled. Gross values of
        // exactly 2000000 or 10000000 meet neither strict bound and are not tested.
        if (gross > Money::fromRupees(2000000) && gross < Money::fromRupees(10000000) && amount(s.rLess1Crore).isZero())
            return refuse(L("Check the value for 20> and <1cr"), kVavo, MsgIcon::Warning, L("txtLess1CroreR"));
        if (gross > Money::fromRupees(10000000) && amount(s.rMore1Crore).isZero())
            return refuse(L("Check the value for >1cr"), kVavo, MsgIcon::Warning, L("txtMore1CroreR"));
    }

    if (id.from(2013)) {
        if (f27 && s.rSection == QLatin1String("4LC")) {
            // 4LC on 27Q needs the deductor status K or M.
            const QString status = db.deductorStatus();
            if (status != QLatin1String("K") && status != QLatin1String("M"))
                return refuse(L("4LC is applicable for Company  and Branch of company"), kVavo, MsgIcon::Warning, {},
                              kCorrectedSectionBox);
        }
        if (f27 && !adding()) {
            // The corrected nature is used unless it is blank, then the filed one. A null result
            // means both are blank, and the lookup is skipped.
            const QString looked = blank(s.rNature) ? (blank(s.nature) ? QString() : s.nature) : s.rNature;
            if (!looked.isNull() && !db.natureInNewList(looked))
                return refuse(L("Nature of remittance has to be changed as per the new list provided by NSDL. Click on "
                                "Help to view the list of corrected [Nature of Remittances]."),
                              kVavo, MsgIcon::Warning, s.rNatureEnabled ? L("cmbrNatureOfRemit") : QString(),
                              L("cmbrNatureOfRemit"));
        }
        // A new row needs a corrected nature; an edit is refused only when both the corrected and
        // filed natures are blank.
        if (f27 && (adding() ? blank(s.rNature) : blank(s.rNature) && blank(s.nature)))
            return refuse(L("Nature of remittance cannot be blank."), kMendora, MsgIcon::Critical, {},
                          L("cmbrNatureOfRemit"));
        if (adding() && !require(s.rSection, "Section Code", kCorrectedSectionBox))
            return false;
        // The corrected country is required only when the filed one is blank.
        if (f27 && blank(s.country) && !require(s.rCountry, "Country of residence of deductee", L("cmbrCountryOfRemit")))
            return false;
    }

    // Nil challans
    const bool none = s.rReason == QLatin1String("NONE");
    // On a nil challan an empty remark and NONE are both refused, each with its own text.
    if ((none || s.rReason.isEmpty()) && db.isNilChallan(s.challan))
        return refuse(none ? L("Nil challans/transfer vouchers the remarks for lower or non-deduction should be valid")
                           : L("Nil challans/transfer vouchers the remarks for lower or non-deduction is mandatory"),
                      kVavo, MsgIcon::Warning, {}, L("cmbRSpl"));

    // Except on 27EQ, a corrected C needs the corrected PAN to be a PAN word.
    if (!f27e && s.rReason == QLatin1String("C") && !IsPanWord(rPan))
        return refuse(L("Flag is C applicable to invalid PAN only."), kMendora, MsgIcon::Critical, {}, L("cmbRSpl"));

    // Payment-date cut-offs; a blank or unreadable payment date keeps the filed one and is not tested.
    const bool payDate = s.rPayDate.state == DateEntry::State::Valid;
    // Example: a payment dated 31/05/2015 with section 2AA is refused, while 01/06/2015 passes.
    const auto before = [&](int y, int m, int d) { return payDate && s.rPayDate.date < QDate(y, m, d); };
    if ((f26 || f27) && s.rSection == QLatin1String("2AA") && before(2015, 6, 1))
        return refuse(L("Section Code 2AA is applicable where the date of payment to deductee is on or after 01/06/2015."),
                      kMendora, MsgIcon::Critical, {}, kCorrectedSectionBox);
    if ((f26 || f27) && s.rSection == QLatin1String("LBC") && before(2016, 6, 1))
        return refuse(L("Section Code LBC is applicable where the date of payment to deductee is on or after 01/06/2016."),
                      kMendora, MsgIcon::Critical, {}, kCorrectedSectionBox);
    if (f27e
        && (s.rSection == QLatin1String("L") || s.rSection == QLatin1String("M") || s.rSection == QLatin1String("N"))
        && before(2016, 6, 1))
        return refuse(L("Section Code L / M / N is applicable where the date of payment to deductee is on or after "
                        "01/06/2016."),
                      kMendora, MsgIcon::Critical, {}, kCorrectedSectionBox);

    // A blank or whitespace-only email is not tested.
    if (f27 && !blank(s.rEmail) && !IsValidEmail(s.rEmail))
        return refuse(L("Invalid  eMail ID"), kDefaultTitle, MsgIcon::Critical, {}, L("txtREmailId"));

    // Refuses changes to the PAN or the tax deducted on a row whose 26A has been submitted.
    if (!form26ALock())
        return false;

    if (f26 && id.from(2017)) {
        if (s.rSection == QLatin1String("4IC") && before(2017, 4, 1))
            return refuse(
                L("Section Code 4IC is applicable where the date of payment to deductee is on or after 01/04/2017."),
                kMendora, MsgIcon::Critical, {}, kCorrectedSectionBox);
        if (s.rSection == QLatin1String("94D") && s.rReason == QLatin1String("B") && before(2017, 4, 1))
            return refuse(L("Remark 'B' is applicable where the date of payment to deductee is on or after 01/04/2017."),
                          kMendora, MsgIcon::Critical, {}, L("cmbRSpl"));
    }

    // The non-resident rules apply only to 27EQ statements that carry additional details.
    if (f27e && id.hasAdditionalDetails()) {
        const bool rWord = IsPanWord(rPan);
        // Asks, rather than refuses, when a PAN word comes with reason C and a rate below 5.
        if ((rWord || IsPanWord(s.pan)) && (s.reason == QLatin1String("C") || s.rReason == QLatin1String("C"))
            && amount(s.rRate) < Money::fromRupees(5)) {
            if (!ask(L("This transactions has [Reason for Non.] as 'C' and [Rate] is less than 5%. Do you want to "
                       "continue?")))
                return false;
        }
        // Counts as a valid PAN only when the box is non-blank and is not a PAN word.
        const bool validPanGiven = !blank(rPan) && !rWord;
        if (!blank(s.rNri) && validPanGiven)
            return refuse(L("[Is Non-Resident] should be blank if valid PAN is entered."), kMendora, MsgIcon::Critical,
                          {}, L("cmbRTCS_NRI"));
        if (!blank(s.rNriPe) && validPanGiven)
            return refuse(L("[Is Non-Resident having a PE] should be blank if valid PAN is entered."), kMendora,
                          MsgIcon::Critical, {}, L("cmbRTCS_NRI_PE"));
        // With a PAN word, either corrected or left over from the filing, the non-resident answer
        // is required. Y needs the PE box filled, and N needs it blank.
        if (rWord || (blank(rPan) && IsPanWord(s.pan))) {
            if (blank(s.rNri))
                return refuse(L("[Is Non-Resident] cannot be blank."), kDefaultTitle, MsgIcon::Critical, {},
                              L("cmbRTCS_NRI"));
            if (s.rNri == QLatin1String("Y") && blank(s.rNriPe))
                return refuse(L("[Is Non-Resident having a PE] cannot be blank if the party is NRI."), kDefaultTitle,
                              MsgIcon::Critical, {}, L("cmbRTCS_NRI_PE"));
            if (s.rNri == QLatin1String("N") && !blank(s.rNriPe))
                return refuse(L("[Is Non-Resident having a PE] should be blank if party is not a NRI."), kDefaultTitle,
                              MsgIcon::Critical, {}, L("cmbRTCS_NRI_PE"));
        }
    }

    // Sections 6CO to 6CR with tax liable
    if (f27e && IsLiableToTdsSection(s.rSection) && s.rLiableToTds == QLatin1String("Y")) {
        // When a liable section is flagged Y, a challan number and a valid challan payment date
        // are needed.
        if (blank(s.rChallanSrNo))
            return refuse(L("Please Enter challan No"), kDefaultTitle, MsgIcon::Warning, L("txtRCHLNSrNo"));
        if (s.rChallanPayDate.state != DateEntry::State::Valid)
            return refuse(L("Invalid Date"), kDefaultTitle, MsgIcon::Warning, L("MskdtRChallanPymtDate"));
    }
    return true;
}

} // namespace

// Always returns false, so callers write return refuse(...). The button is always Ok, and concerns
// falls back to the focus box when no other is given.
bool ValidationSteps::refuse(const QString& text, const QString& title, MsgIcon icon, const QString& focus,
                             const QString& concerns)
{
    out.refusal = ValidationMessage{text, title, icon, MsgButtons::Ok};
    out.focus = focus;
    out.concerns = concerns.isEmpty() ? focus : concerns;
    return false;
}

// Only a truly empty box fails, so spaces pass. The message reads like "PAN Can not Be Empty".
bool ValidationSteps::require(const QString& text, const char* caption, const QString& control)
{
    if (!text.isEmpty())
        return true;
    return refuse(L(caption) + QStringLiteral(" Can not Be Empty"), kVavo, MsgIcon::Warning, control);
}

bool ValidationSteps::requireDate(const DateEntry& date, const char* caption, const QString& control)
{
    return date.isEmpty() ? refuse(L(caption) + QStringLiteral(" Can not Be Empty"), kVavo, MsgIcon::Warning, control)
                          : true;
}

// Any reference number given must be 10 characters. It is compulsory only when required and the
// corrected PAN is a PAN word.
bool ValidationSteps::panRefChecks(bool required)
{
    if (!s.rPanRef.isEmpty() && s.rPanRef.size() != 10)
        return refuse(L("Pan. Ref. No. should be 10 Letters"), kDefaultTitle, MsgIcon::Warning, L("txtRPanRef"));
    if (required && IsPanWord(rPan) && s.rPanRef.isEmpty())
        return refuse(L("Pan. Ref. No. should not be empty"), kDefaultTitle, MsgIcon::Warning, L("txtRPanRef"));
    return true;
}

// Does nothing outside 24Q; on 24Q it bounds the gross and keeps it at or above the tax deducted.
bool ValidationSteps::grossLimits(bool is24Q, Money gross, Money total, const QString& focus)
{
    if (is24Q && gross > Money::fromRupees(999999999))
        return refuse(L("Amount Paid/ Credited value should be less then or equal to 999999999 "), kVavo,
                      MsgIcon::Warning, focus, L("txtRGross"));
    if (is24Q && gross < total)
        return refuse(L("Total Tax deducted amount should be less than or equal to value of Amount paid/ credited"),
                      kDefaultTitle, MsgIcon::Critical, {}, L("txtRGross"));
    return true;
}

// Shows a notice only, never a refusal, and only on edits. An absent lookup result shows nothing.
void ValidationSteps::filedPanNotice(const QString& pan)
{
    if (adding())
        return;
    const auto valid = db.filedPanValid(s.ddSrNo, s.challan, pan);
    if (valid && !*valid)
        present(ValidationMessage{
            L("PAN is invalid. PAN is not present in Income Tax Database, Update PAN in PAN Deduction screen"),
            kMendora, MsgIcon::Critical, MsgButtons::Ok});
}

bool ValidationSteps::form26ALock()
{
    // Only 24Q, 26Q and 27EQ edits can be locked, and new rows never are.
    if ((!period.is24Q() && !period.is26Q() && !period.is27EQ()) || adding())
        return true;
    const auto locked = db.form26ALockedRow(s.ddSrNo, s.challan);
    if (!locked)
        return true;
    const QString newPan = VbTrim(rPan).toUpper();
    // A blank corrected PAN passes; otherwise it must equal the locked PAN, ignoring case and
    // blanks.
    if (!newPan.isEmpty() && newPan != VbTrim(locked->pan).toUpper())
        return refuse(L("Update in 'PAN of Employee/Deductee/Party' is not allowed as 26A has been submitted for "
                        "this PAN"),
                      kMendora, MsgIcon::Information, {}, L("txtRPan"));
    const Money total = amount(s.total);
    // A zero total counts as unchanged and passes.
    if (!total.isZero() && total != amount(locked->tdsAmt))
        return refuse(L("Update in 'Total Income Tax Deducted at Source' is not allowed as 26A has been submitted for "
                        "this PAN"),
                      kMendora, MsgIcon::Information, {}, L("txtRTds"));
    return true;
}

bool ValidationSteps::amountChecks(bool is24Q)
{
    const Money total = amount(s.total);
    // With a blank corrected gross, the filed gross must cover the total. On 24Q the corrected
    // gross is left to grossLimits.
    if (s.rGross.isEmpty()) {
        if (amount(s.gross) < total)
            return refuse(L("Invalid Tds Amt"), kDefaultTitle, MsgIcon::Warning, L("txtRTds"));
    } else if (!is24Q && amount(s.rGross) < total) {
        return refuse(L("Invalid Amount Paid/Credited"), kDefaultTitle, MsgIcon::Warning, L("txtRGross"));
    }
    // The whole part is printed without decimals. Example: 1234567890123 has 13 characters and is
    // refused, while 999999999999 passes.
    if (QString::number(std::floor(Val(s.rPurchase)), 'f', 0).size() > 12)
        return refuse(L("Invalid Purchase Amount"), kDefaultTitle, MsgIcon::Critical, L("txtRPurchase"));
    // A blank rate is not tested; a rate of 100 or more is refused except on 24Q.
    if (!s.rRate.isEmpty() && !is24Q && amount(s.rRate) >= Money::fromRupees(100))
        return refuse(L("Rate should be less than 100"), kDefaultTitle, MsgIcon::None, L("txtRRate"));
    return true;
}

bool ValidationSteps::correctionDates()
{
    // The first bad box is named by InvalidCorrectionDateBox, payment date before deduction date.
    if (const auto box = InvalidCorrectionDateBox(s, period, Today()))
        return refuse(L("Invalid Date"), kDefaultTitle, MsgIcon::Warning, *box);
    return true;
}

bool ValidationSteps::challanBalance()
{
    // Set first, so the window shows the totals even when the balance is refused.
    out.totalsRecomputed = true;
    out.totalDeducted = db.deducteeTotal(s.challan);
    // The stored allocatable amount is used, or the screen's box when the lookup has none.
    out.allocatable = db.allocatableAmount(s.challan).value_or(amount(s.allocatable));
    // Example: 5000 allocatable, 4000 deducted, 300 old deposit and 1500 new gives -200, which is
    // refused.
    out.balance = out.allocatable - out.totalDeducted + s.oldTaxDeposited - amount(s.rPaid);
    if (out.balance < Money())
        return refuse(L("Increase in [Total Tax Deposited] is greater then [TIN Pending Balance] "), kMendora,
                      MsgIcon::Critical, {}, L("txtRPaid"));
    return true;
}

std::optional<QString> InvalidCorrectionDateBox(const DeducteeScreenValues& s, const StatementPeriod& p, QDate today)
{
    if (!s.rPayDate.isEmpty()) {
        const QDate d = s.rPayDate.date;
        // An unreadable payment date fails here, but correctionDates still accepts a blank one.
        if (s.rPayDate.state != DateEntry::State::Valid || d > p.qtrEnd() || d > today || d < p.fyStart())
            return QStringLiteral("mskRPayDate");
    }
    // The deduction may fall after the quarter, up to today.
    if (!s.rDedDate.isEmpty()) {
        const QDate d = s.rDedDate.date;
        // The deduction date has no quarter-end bound, only today.
        if (s.rDedDate.state != DateEntry::State::Valid || d > today || d < p.fyStart() || d < p.qtrStart())
            return QStringLiteral("mskRDEDDate");
    }
    return std::nullopt;
}

ValidationOutcome ValidateDeducteeRecord(const DeducteeScreenValues& screen, const DeducteeIdentity& id,
                                         DeducteeLookups& lookups, const ValidationPresenter& present)
{
    // A fresh Validator is built for each call, so no state carries over between records.
    return Validator(screen, id, lookups, present).run();
}

} // namespace mendora
