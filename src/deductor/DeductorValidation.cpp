/*
 * Checks the deductor screen before a save and answers the first refusal it finds: the message,
 * title, icon and button, the box to focus and a frame to bring forward. ValidateDeductor runs its
 * checks in a fixed order (names and PANs, PIN codes, telephones, e-mail addresses, type and
 * government details, STD codes, alternate details, AIN, GSTN) and stops at the first failure.
 * CheckGovernmentDetails runs only for a government revised type, and CheckAlternateInfo only for
 * periods from 2013. Each of those two frames whose checks ran and passed is added to hideFrames.
 */
#include "deductor/DeductorValidation.h"
#include "session/PanCheck.h"
#include "deductor/DeductorLists.h"
#include "platform/Vb.h"
#include "session/Session.h"
#include "session/SharedRoutines.h"

namespace mendora {

namespace {

// Title of the PIN, STD, mobile and first e-mail messages; every other message uses kDefaultTitle.
const QString kPallaquin = QStringLiteral("Pallaquin");
const QString kGovtFrame = QStringLiteral("fraGovt");
const QString kAltFrame = QStringLiteral("fraAlternateInfo");

// A box that holds nothing once VbTrim has trimmed it counts as blank, so whitespace alone is
// never a value.
bool blank(const QString& text) { return VbTrim(text).isEmpty(); }

// The number boxes take digits only; a pasted sign, point or exponent is no number here, so
// nothing but digits reaches the statement's PIN, STD and telephone fields.
bool digitsOnly(QStringView text)
{
    // An empty text is no number, so a box trimmed down to nothing fails.
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Only spaces are dropped before the digit test: "022 2345" becomes "0222345" and passes, while a
// dash or a tab still fails it.
bool numberWithoutBlanks(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char(' '));
    return digitsOnly(t);
}

// Every refusal offers only an OK button; focus and frame stay null strings unless given.
DeductorRefusal refuse(const QString& text, const QString& title, MsgIcon icon, const QString& focus = QString(),
                       const QString& showFrame = QString())
{
    return {ValidationMessage{text, title, icon, MsgButtons::Ok}, focus, showFrame};
}

} // namespace

// True when any character is a control character (below 32) or lies above 127; 127 itself passes.
// The two int parameters are not used.
bool ColumnInvalidHash(const QString& mname, int, int)
{
    for (QChar c : mname)
        if (c.unicode() < 32 || c.unicode() > 127)
            return true;
    return false;
}

bool IsValidDeductorPan(const QString& text) { return IsValidPan(text, PanRules::deductor()); }

// Each pair of checks requires a value for one type group and forbids it outside another, in the
// order state, PAO code, DDO code, ministry. The first failure answers a warning. For example, a
// PAO code is required only for central government but allowed for every government type.
std::optional<DeductorRefusal> CheckGovernmentDetails(const QString& letter, const DeductorScreen& screen)
{
    const auto in = [&letter](const QString& group) { return InTypeGroup(letter, group); };
    const auto warn = [](const char* text) {
        return refuse(QString::fromLatin1(text), kDefaultTitle, MsgIcon::Warning);
    };
    // listText answers "" when nothing is chosen, so an unchosen state list counts as an empty
    // state.
    const QString state = screen.listText(QStringLiteral("cmbStateGovt"));
    const bool paoBlank = blank(screen.text(QStringLiteral("txtPAOCode")));
    const bool ddoBlank = blank(screen.text(QStringLiteral("txtDDOCode")));
    const QString ministry = screen.listText(QStringLiteral("cmbMinistry"));
    const bool ministryBlank = blank(ministry);

    if (in(kStateBodies) && state.isEmpty())
        return warn("State cannot be blank");
    if (!in(kStateBodies) && !state.isEmpty())
        return warn("State must be blank");
    if (in(kCentralGovernment) && paoBlank)
        return warn("PAO Code cannot be empty");
    if (!in(kGovernmentTypes) && !paoBlank)
        return warn("PAO Code must be empty");
    if (in(kCentralGovernment) && ddoBlank)
        return warn("DDO Code cannot be empty");
    if (!in(kGovernmentTypes) && !ddoBlank)
        return warn("DDO Code must be empty");
    if (in(kCentralBodies) && ministryBlank)
        return warn("Ministry cannot be empty");
    if (!in(kMinistryAllowed) && !ministryBlank)
        return warn("Ministry must be empty");
    // This is the only government refusal that names a box to focus and a frame to bring forward.
    if (ministry == QLatin1String("Others") && blank(screen.text(QStringLiteral("txtOtherMinistry")))) {
        // The check also runs from the save while the frame is hidden: it comes forward first.
        DeductorRefusal r = warn("Enter the ministry name");
        r.focus = QStringLiteral("txtOtherMinistry");
        r.showFrame = kGovtFrame;
        return r;
    }
    return std::nullopt;
}

// For each party, the company first and then the responsible person, the STD code and the
// telephone number must be both given or both blank. Each one given must be digits once its spaces
// are removed, and an e-mail address, if given, must pass IsValidEmail.
std::optional<DeductorRefusal> CheckAlternateInfo(const DeductorScreen& screen)
{
    // The frame comes forward with the message (the save runs this check while it is hidden), and
    // the focus goes to the box concerned.
    const auto info = [](const char* text, const char* box) {
        return refuse(QString::fromLatin1(text), kDefaultTitle, MsgIcon::Information, QString::fromLatin1(box), kAltFrame);
    };
    const auto critical = [](const char* text, const char* box) {
        return refuse(QString::fromLatin1(text), kDefaultTitle, MsgIcon::Critical, QString::fromLatin1(box), kAltFrame);
    };
    // A blank box passes both tests; only text that is given is checked.
    const auto notNumeric = [](const QString& text) { return !blank(text) && !numberWithoutBlanks(text); };
    const auto badEmail = [](const QString& text) { return !blank(text) && !IsValidEmail(text); };

    const QString dedStd = screen.text(QStringLiteral("txtDedSTDAlt"));
    const QString dedTel = screen.text(QStringLiteral("txtDedTelNoAlt"));
    const QString resStd = screen.text(QStringLiteral("txtResSTDAlt"));
    const QString resTel = screen.text(QStringLiteral("txtResTelAlt"));

    if (blank(dedStd) && !blank(dedTel))
        return info(" Company's alternate STD code is missing.", "txtDedSTDAlt");
    if (blank(dedTel) && !blank(dedStd))
        return info(" Company's alternate Tel No. is missing.", "txtDedTelNoAlt");
    if (notNumeric(dedStd))
        return info("Please enter proper Company's alternate Std Code", "txtDedSTDAlt");
    if (notNumeric(dedTel))
        return info("Please enter proper Company's alternate  Tel No.", "txtDedTelNoAlt");
    if (badEmail(screen.text(QStringLiteral("txtDedEmailAlt"))))
        return critical("Invalid Company's alternate eMail ID", "txtDedEmailAlt");
    if (blank(resStd) && !blank(resTel))
        return info(" Responsible Person's alternate STD code is missing.", "txtResSTDAlt");
    if (blank(resTel) && !blank(resStd))
        return info(" Responsible Person's alternate Tel No. is missing.", "txtResTelAlt");
    if (notNumeric(resStd))
        return info("Please enter proper Responsible Person's alternate Std Code", "txtResSTDAlt");
    if (notNumeric(resTel))
        return info("Please enter proper Responsible Person's alternate Tel No.", "txtResTelAlt");
    if (badEmail(screen.text(QStringLiteral("txtResEmailAlt"))))
        return critical("Invalid Responsible Person's alternate eMail ID", "txtResEmailAlt");
    return std::nullopt;
}

// Takes the revised type letter, the statement period and the layout flag from the session.
DeductorValidation ValidateDeductor(const Session& s, const DeductorScreen& screen)
{
    return ValidateDeductor(screen, s.g_RevDeductorStatus, s.period(), s.g_NewFileLayout);
}

DeductorValidation ValidateDeductor(const DeductorScreen& screen, const QString& revStatus, const StatementPeriod& period,
                                    bool newFileLayout)
{
    // out.refusal stays empty while the checks pass. A refusal made after a frame's checks have
    // passed still carries that frame in hideFrames.
    DeductorValidation out;
    const auto text = [&screen](const char* box) { return screen.text(QString::fromLatin1(box)); };
    // Stores the refusal in out and answers a copy, so the frames collected so far are returned
    // with it.
    const auto fail = [&out](const char* message, const QString& title, MsgIcon icon, const char* focus,
                             const QString& showFrame = QString()) {
        out.refusal = refuse(QString::fromLatin1(message), title, icon, QString::fromLatin1(focus), showFrame);
        return out;
    };
    const QString specialCharacters = QStringLiteral("Please remove special charactors");
    const QString address = QStringLiteral("Please enter Flat / Door / Block No.");
    const QString invalidEmail = QStringLiteral("Invalid E-Mail Id");
    const QString invalidEmailId = QStringLiteral("Invalid eMail ID");
    const auto failWith = [&out](const QString& message, const QString& title, MsgIcon icon, const char* focus) {
        out.refusal = refuse(message, title, icon, QString::fromLatin1(focus));
        return out;
    };

    // Names and PANs
    const QString name = text("txtCoName");
    // Name, person and designation are tested untrimmed for emptiness, so a text of spaces passes
    // this test.
    if (name.isEmpty())
        return fail("Please enter Company Name", kDefaultTitle, MsgIcon::None, "txtCoName");
    if (ColumnInvalidHash(name))
        return failWith(specialCharacters, kDefaultTitle, MsgIcon::None, "txtCoName");
    const QString pan = text("txtPan");
    // An empty PAN is accepted only under the old file layout. Under the new layout, or whenever a
    // PAN is typed, it must pass the deductor PAN rules.
    if (!(pan.isEmpty() && !newFileLayout) && !IsValidDeductorPan(pan))
        return fail("Invalid Pan", kDefaultTitle, MsgIcon::Warning, "txtPan");
    const QString personPan = text("txtResponsiblePersonPAN");
    // The placeholder "PANNOTREQD" is refused for the responsible person in any letter case, even
    // where the PAN rules would accept it.
    if (!IsValidDeductorPan(personPan) || personPan.toUpper() == QLatin1String("PANNOTREQD"))
        return fail("Enter valid Responsible person PAN", kDefaultTitle, MsgIcon::Warning, "txtResponsiblePersonPAN",
                    kAltFrame);
    if (text("txtAdd1").isEmpty())
        return failWith(address, kDefaultTitle, MsgIcon::None, "txtAdd1");
    const QString person = text("txtPerson");
    if (person.isEmpty())
        return fail("Please enter Authorised Person Name", kDefaultTitle, MsgIcon::None, "txtPerson");
    if (ColumnInvalidHash(person))
        return failWith(specialCharacters, kDefaultTitle, MsgIcon::None, "txtPerson");
    if (text("txtAddress(0)").isEmpty())
        return failWith(address, kDefaultTitle, MsgIcon::None, "txtAddress(0)");
    const QString desig = text("txtDesig");
    if (desig.isEmpty())
        return fail("Please enter Designation", kDefaultTitle, MsgIcon::None, "txtDesig");
    if (ColumnInvalidHash(desig))
        return failWith(specialCharacters, kDefaultTitle, MsgIcon::None, "txtDesig");

    // PIN codes
    const QString pin = text("txtPIN");
    // The company PIN must be non-blank, all digits after trimming, exactly 6 long, and at least
    // 110001. For example, "400001" passes, while "011000" fails only the last test because it
    // gives 11000.
    if (blank(pin))
        return fail("Please enter PIN Code", kPallaquin, MsgIcon::Information, "txtPIN");
    if (!digitsOnly(VbTrim(pin)))
        return fail("Please enter proper PIN", kDefaultTitle, MsgIcon::None, "txtPIN");
    if (VbTrim(pin).size() != 6)
        return fail("Please enter 6 digit pin code", kDefaultTitle, MsgIcon::Information, "txtPIN");
    if (Val(pin) < 110001)
        return fail("PIN cannot be less than 110001", kDefaultTitle, MsgIcon::Information, "txtPIN");
    // The responsible person's PIN goes through the same four tests, with messages of its own.
    const QString personPin = text("txtPinEmployee");
    if (blank(personPin))
        return fail("Please enter PIN Code", kPallaquin, MsgIcon::Information, "txtPinEmployee");
    if (!digitsOnly(VbTrim(personPin)))
        return fail("Please enter proper PIN for Responsible Person", kDefaultTitle, MsgIcon::None, "txtPinEmployee");
    if (VbTrim(personPin).size() != 6)
        return fail("Please enter 6 digit PIN for Responsible Person", kDefaultTitle, MsgIcon::Information, "txtPinEmployee");
    if (Val(personPin) < 110001)
        return fail("PIN cannot be less than 110001", kDefaultTitle, MsgIcon::Information, "txtPinEmployee");

    // Telephones
    const QString std = text("txtStdCd");
    const QString std1 = text("txtStdCd1");
    const QString phone = text("txtPhone");
    const QString phone1 = text("txtPhone1");
    const QString mobile = text("txtPMobileNo");
    // The STD codes are optional here; they become required further down, after the type checks.
    if (!blank(std) && !numberWithoutBlanks(std))
        return fail("Please enter proper Std Code", kPallaquin, MsgIcon::Information, "txtStdCd");
    if (!blank(std1) && !numberWithoutBlanks(std1))
        return fail("Please enter proper Std Code", kPallaquin, MsgIcon::Information, "txtStdCd1");
    // At least one of the two phone numbers or the mobile number must be given.
    if (blank(phone) && blank(phone1) && blank(mobile))
        return failWith(QStringLiteral(" Company Phone No/ Responsible Person's Phone No is missing \r\n"
                                       "Responsible Person's mobile number is mandatory."),
                        kDefaultTitle, MsgIcon::Information, "txtPhone");
    // A mobile number is required unless the revised type is central or state government. Any
    // mobile number given must then be exactly 10 characters long.
    if (blank(mobile) && !InTypeGroup(revStatus, kCentralOrStateGovernment))
        return fail("Please enter Responsible Person's mobile number.", kPallaquin, MsgIcon::Information, "txtPMobileNo");
    if (!blank(mobile) && mobile.size() != 10)
        return fail("Please enter 10 digit Mobile No.", kPallaquin, MsgIcon::Information, "txtPMobileNo");
    if (!blank(phone) && !numberWithoutBlanks(phone))
        return fail("Please enter proper Telephone No.", kPallaquin, MsgIcon::Information, "txtPhone");
    if (!blank(phone1) && !numberWithoutBlanks(phone1))
        return fail("Please enter proper Telephone No.", kPallaquin, MsgIcon::Information, "txtPhone1");

    // E-mail addresses: the plain faults first, then the shared check.
    const auto plainEmailFault = [](const QString& email) {
        const QString t = VbTrim(email);
        if (t.contains(QLatin1Char(' ')) || t.contains(QLatin1Char('^')))
            return true;
        const qsizetype at = t.indexOf(QLatin1Char('@'));
        return at < 0 || t.indexOf(QLatin1Char('.'), at) < 0;
    };
    const QString email = text("txtFax");
    const QString email1 = text("txtFax1");
    if (!blank(email) && plainEmailFault(email))
        return failWith(invalidEmail, kPallaquin, MsgIcon::Information, "txtFax");
    if (!blank(email1) && plainEmailFault(email1))
        return failWith(invalidEmail, kPallaquin, MsgIcon::Information, "txtFax1");
    // The "one address required" test comes after the plain-fault tests, so a malformed address is
    // reported before a missing one.
    if (blank(email) && blank(email1))
        return fail("Either Company/Res Person EmailID is required.", kDefaultTitle, MsgIcon::Information, "txtFax");
    if (!blank(email) && !IsValidEmail(email))
        return failWith(invalidEmailId, kDefaultTitle, MsgIcon::Critical, "txtFax");
    if (!blank(email1) && !IsValidEmail(email1))
        return failWith(invalidEmailId, kDefaultTitle, MsgIcon::Critical, "txtFax1");

    // Type and its government details
    if (screen.index(QStringLiteral("cmbStatus")) < 0)
        return fail("Status Cannot Be Blank", kDefaultTitle, MsgIcon::Critical, "cmbStatus");
    // The government details are checked only for a government revised type; once they pass,
    // fraGovt is marked to be hidden.
    if (InTypeGroup(revStatus, kGovernmentTypes)) {
        if (auto r = CheckGovernmentDetails(revStatus, screen)) {
            out.refusal = r;
            return out;
        }
        out.hideFrames << kGovtFrame;
    }
    // Both STD codes are required here, whatever the phone numbers hold.
    if (blank(std) || blank(std1))
        return failWith(QStringLiteral(" Company STD code + Phone No/ Responsible Person's Phone No is missing. "),
                        kDefaultTitle, MsgIcon::Information, "txtStdCd");
    // The alternate details are checked only for periods from 2013; once they pass,
    // fraAlternateInfo is marked to be hidden.
    if (period.from(2013)) {
        if (auto r = CheckAlternateInfo(screen)) {
            out.refusal = r;
            return out;
        }
        out.hideFrames << kAltFrame;
    }
    // The AIN is required only for central or state government, from 2013, in a 24Q or 26Q
    // statement; it is tested untrimmed.
    if (InTypeGroup(revStatus, kCentralOrStateGovernment) && period.from(2013) && (period.is24Q() || period.is26Q())
        && text("txtAINNo").isEmpty())
        return fail(" Accounts Office Identification Number (AIN) Cannot Be Blank.", kDefaultTitle, MsgIcon::Information,
                    "txtAINNo", kGovtFrame);

    // GSTN
    const QString gstn = text("txtGSTN");
    // The GSTN tests come last, so reaching the final return means every check passed.
    if (!IsGstnLengthValid(gstn))
        return fail("Enter valid Goods and Services Tax Number [GSTN]", kDefaultTitle, MsgIcon::Warning, "txtGSTN");
    if (HasSpecialCharacters(gstn))
        return fail("Goods and Services Tax Number [GSTN] can contain only numbers and characters.", kDefaultTitle,
                    MsgIcon::Warning, "txtGSTN");
    return out;
}

} // namespace mendora
