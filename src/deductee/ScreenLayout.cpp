/*
 * Builds ScreenLayout values: each builder call writes one optional field of the ControlSetting
 * stored under a control's object name. A later call for the same name and field overwrites the
 * earlier one, so call order decides the result; OpeningLayout relies on this by hiding
 * kHiddenOnOpening last. The layout functions read only their arguments, the DeducteeIdentity and
 * the pick-list section test, and return a fresh layout for the window to apply; ReasonHint and
 * the focus functions return a text instead.
 */
#include "deductee/ScreenLayout.h"
#include "deductee/PickLists.h"
#include "platform/Vb.h"

namespace mendora {

namespace {

QString n(const char* name) { return QString::fromLatin1(name); }

// Sets the same visibility on each name and returns l so calls can chain.
ScreenLayout& showAll(ScreenLayout& l, std::initializer_list<const char*> names, bool visible)
{
    for (const char* name : names)
        l.show(n(name), visible);
    return l;
}

const std::initializer_list<const char*> kSectionAndCertRows = {
    "lblSecCode", "cmbTdsCode(0)", "cmbTdsCode(1)", "lblCert", "txtCertNo", "txtRCertNo"};

const std::initializer_list<const char*> kRemittanceControls = {
    "lblItTdsRate", "cmbItTdsRate", "cmbrItTdsRate", "lblNatureOfRemit", "cmbNatureOfRemit", "cmbrNatureOfRemit",
    "lbl15CA", "txt15CA", "txtr15CA", "lblCountryOfRemit", "cmbCountryOfRemit", "cmbrCountryOfRemit"};

// Hidden by every opening; only the section rules show them later.
const std::initializer_list<const char*> kHiddenOnOpening = {
    "txtLess1Crore", "txtMore1Crore", "txtLess1CroreR", "txtMore1CroreR", "lblLess1Crore", "lblMore1Crore",
    "lblLess1CroreR", "lblMore1CroreR", "lblExcess1cr4NF", "frameValid69Help", "lblvalid70", "lblLiabletotds",
    "lblChallanSrNo", "lblchallanPayDate", "lblRLiabletotds", "lblRChallanSrNo", "lblRchallanPayDate",
    "txtLiableToTDS", "txtCHLNSrNo", "MskdtChallanPymtDate", "txtRLiableToTDS", "txtRCHLNSrNo",
    "MskdtRChallanPymtDate"};

// Trims with VbTrim and upper-cases, so reason comparisons ignore case.
QString upperTrim(const QString& s) { return VbTrim(s).toUpper(); }

} // namespace

ScreenLayout& ScreenLayout::show(const QString& name, bool visible)
{
    // operator[] inserts a default ControlSetting when the name is new, so any setter makes has()
    // true for that name.
    settings[name].visible = visible;
    return *this;
}

ScreenLayout& ScreenLayout::enable(const QString& name, bool enabled)
{
    settings[name].enabled = enabled;
    return *this;
}

ScreenLayout& ScreenLayout::caption(const QString& name, const QString& text)
{
    settings[name].caption = text;
    return *this;
}

ScreenLayout& ScreenLayout::maxLength(const QString& name, int length)
{
    settings[name].maxLength = length;
    return *this;
}

ScreenLayout& ScreenLayout::clear(const QString& name)
{
    settings[name].clear = true;
    return *this;
}

ScreenLayout& ScreenLayout::text(const QString& name, const QString& value)
{
    settings[name].text = value;
    return *this;
}

bool ScreenLayout::visible(const QString& name, bool dflt) const
{
    const auto it = settings.constFind(name);
    // && binds before ?:, so an absent name or an unset field yields dflt, and the optional is
    // dereferenced only when it holds a value.
    return it != settings.cend() && it->visible ? *it->visible : dflt;
}

bool ScreenLayout::enabled(const QString& name, bool dflt) const
{
    const auto it = settings.constFind(name);
    return it != settings.cend() && it->enabled ? *it->enabled : dflt;
}

QString ScreenLayout::captionOf(const QString& name) const
{
    const auto it = settings.constFind(name);
    return it != settings.cend() && it->caption ? *it->caption : QString();
}

ScreenLayout OpeningLayout(const DeducteeIdentity& id, const OpeningScreen& screen)
{
    ScreenLayout l;
    const bool f24 = id.is24Q(), f27 = id.is27Q(), f27e = id.is27EQ();

    // Section, certificate and remittance rows exist from 2013.
    showAll(l, kSectionAndCertRows, id.from(2013));
    showAll(l, kRemittanceControls, id.hasRemittanceFields());

    // Needs both a 27Q/27EQ form and the parameter-year test; 24Q and 26Q always hide the 115BAC
    // pair.
    const bool bac = (f27 || f27e) && id.parameterYearFrom2023();
    l.show(n("lblIs115BAC"), bac).show(n("cmbIs115BAC"), bac);

    // Grossing-up (27Q) and value of purchase (27EQ) share the caption lblGrossing.
    l.show(n("cmbGrossingUp"), f27).show(n("cmbRGrossingUp"), f27);
    l.show(n("txtPurchase"), f27e).show(n("txtRPurchase"), f27e);
    l.show(n("lblGrossing"), f27 || f27e);
    // The 24Q/26Q caption is still set although lblGrossing is hidden for those forms.
    l.caption(n("lblGrossing"), f27    ? n("Grossingup Indicator")
                                : f27e ? n("Value of Purchase")
                                       : n("Grossing up Indicator"));

    // For 24Q the rate caption becomes the employee serial-number label; 26Q and 27Q share "Rate
    // of Tds".
    l.caption(n("lblRate"), f24 ? n("Emp. Sr.No") : f27e ? n("Rate of TCS") : n("Rate of Tds"));
    l.caption(n("lblCode"), f27e ? n("Collectee Code") : n("Deductee Code"));
    l.caption(n("lblTds"), f27e ? n("T.C.S") : n("T.D.S"));
    l.caption(n("lblDateofDed"), f27e ? n("Date of Collection") : n("Date of Deduction"));
    l.caption(n("lblTotal"), f27e ? n("Total Tax Collected") : n("Total Tax Deducted"));

    // The Submitted lists show the filed value only: never enabled, no key or click changes it.
    l.disable(n("cmbCode")).enable(n("cmbRCode"), !f24).disable(n("cmbBookEntry"));
    // cmbRBookEntry is editable only for non-24Q statements before 2013; from 2013 it is disabled
    // for every form.
    l.enable(n("cmbRBookEntry"), !f24 && !id.from(2013));

    // The corrected certificate number is limited to 10 characters from 2013 and to 20 before.
    l.maxLength(n("txtRCertNo"), id.from(2013) ? 10 : 20);
    l.hide(n("lblNoOfRecord"));

    const QString reason = upperTrim(screen.submittedReason);
    // The filed reason is upper-cased first, so "c" counts as "C"; the form itself is not checked
    // here, only hasAdditionalDetails().
    const bool additional = reason == QLatin1String("C") && id.hasAdditionalDetails();
    l.show(n("lblAdditionalDetail"), additional).show(n("cmdAdditionalDetails"), additional);
    l.hide(n("frmAdditionalDetail"));

    // Excess over one crore under 94N, from the second quarter of 2019-20, 26Q and 27Q.
    const QString n94 = n("94N");
    // Inside the period the corrected box is editable only for 94N and is emptied otherwise; the
    // filed box is never editable and is only shown for a filed 94N. Outside the period all three
    // are hidden and nothing is cleared.
    if (id.is26Q27QFrom2019Q2()) {
        if (screen.correctedSection == n94)
            l.enable(n("txtRExcess1cr")).show(n("txtRExcess1cr"));
        else
            l.disable(n("txtRExcess1cr")).hide(n("txtRExcess1cr")).clear(n("txtRExcess1cr"));
        if (screen.submittedSection == n94)
            l.disable(n("txtExcess1cr")).show(n("txtExcess1cr"));
        else
            l.disable(n("txtExcess1cr")).hide(n("txtExcess1cr")).clear(n("txtExcess1cr"));
        l.show(n("lblExcess1cr"), screen.submittedSection == n94 || screen.correctedSection == n94);
    } else {
        l.hide(n("lblExcess1cr")).hide(n("txtExcess1cr")).hide(n("txtRExcess1cr"));
    }

    l.show(n("cmdReadExcel"), screen.importMarkerExists);
    // Applied last, so these names end hidden whatever was set for them above.
    showAll(l, kHiddenOnOpening, false);
    return l;
}

// Worked case f = "94N", c = "4NF": txtExcess1cr shown but disabled, txtRExcess1cr hidden and
// cleared, lblExcess1cr shown, corrected 4NF rows shown and kept, filed 4NF rows hidden and
// cleared, lblExcess1cr4NF shown, every 6C row and lblvalid70 hidden.
ScreenLayout SectionRowsLayout(const QString& f, const QString& c)
{
    ScreenLayout l;
    const QString n94 = n("94N"), n4nf = n("4NF");

    // The corrected box is cleared whenever it is hidden, so an excess amount is not kept for a
    // non-94N code.
    if (c == n94)
        l.enable(n("txtRExcess1cr")).show(n("txtRExcess1cr"));
    else
        l.disable(n("txtRExcess1cr")).hide(n("txtRExcess1cr")).clear(n("txtRExcess1cr"));
    if (f == n94)
        l.disable(n("txtExcess1cr")).show(n("txtExcess1cr"));
    else
        l.disable(n("txtExcess1cr")).hide(n("txtExcess1cr")).clear(n("txtExcess1cr"));
    l.show(n("lblExcess1cr"), f == n94 || c == n94);

    showAll(l, {"lblLess1CroreR", "lblMore1CroreR", "txtLess1CroreR", "txtMore1CroreR"}, c == n4nf);
    if (c != n4nf)
        l.clear(n("txtLess1CroreR")).clear(n("txtMore1CroreR"));
    showAll(l, {"lblLess1Crore", "lblMore1Crore", "txtLess1Crore", "txtMore1Crore"}, f == n4nf);
    if (f != n4nf)
        l.clear(n("txtLess1Crore")).clear(n("txtMore1Crore"));
    l.show(n("lblExcess1cr4NF"), f == n4nf || c == n4nf);

    const std::initializer_list<const char*> corrected6C = {"txtRLiableToTDS", "txtRCHLNSrNo", "MskdtRChallanPymtDate",
                                                          "lblRLiabletotds", "lblRChallanSrNo", "lblRchallanPayDate"};
    // Corrected 6C rows are enabled and shown together; when they are hidden, the two text boxes
    // are emptied and the date box is reset to "00/00/0000" rather than cleared.
    for (const char* name : corrected6C)
        l.enable(n(name), IsLiableToTdsSection(c)).show(n(name), IsLiableToTdsSection(c));
    if (!IsLiableToTdsSection(c))
        l.clear(n("txtRLiableToTDS")).clear(n("txtRCHLNSrNo")).text(n("MskdtRChallanPymtDate"), n("00/00/0000"));

    const std::initializer_list<const char*> filed6C = {"txtLiableToTDS", "txtCHLNSrNo", "MskdtChallanPymtDate",
                                                      "lblLiabletotds", "lblChallanSrNo", "lblchallanPayDate"};
    // Filed 6C rows are always disabled and never cleared; only their visibility follows f.
    for (const char* name : filed6C)
        l.disable(n(name)).show(n(name), IsLiableToTdsSection(f));

    // Follows the filed code unless it is empty, then the corrected one: f = "", c = "6CO" shows
    // the label, while f = "194", c = "6CO" hides it.
    l.show(n("lblvalid70"), f.isEmpty() ? IsLiableToTdsSection(c) : IsLiableToTdsSection(f));
    return l;
}

std::optional<QString> ReasonHint(const QString& correctedReason, const DeducteeIdentity& id)
{
    struct Hint {
        const char* reason;
        const char* form;     // nullptr: every form
        const char* hint;
    };
    // Checked in order; the form-bound hints apply from 2020-21 only.
    static const Hint kHints[] = {
        {"NONE", nullptr, "Reason for Non-Ded will be removed"},
        {"A", nullptr, "Lower / Nil Rate"},
        {"B", nullptr, "Nil Rate"},
        {"C", nullptr, "Penal Rate"},
        {"T", nullptr, "Transporter"},
        {"", nullptr, "Reason for Non-Ded will not change"},
        {"N", nullptr, "Reason for deduction u/s 94N"},
        {"D", "26Q", "Reason for deduction 94A"},
        {"M", "26Q", "Reason for deduction 4NF"},
        {"O", "26Q", "Reason for deduction BA1 or BA2"},
        {"M", "27Q", "Reason for deduction 4NF"},
        {"O", "27Q", "Reason for deduction BA1 or BA2 or BA3"},
        {"Y", nullptr, "Threshold Limit"},
        {"S", nullptr, "Software Vendor Transaction"},
    };
    // An empty reason matches the "" row and yields the "will not change" hint; letters without a
    // row, such as "E" or "Z", give nullopt.
    const QString r = upperTrim(correctedReason);
    // The first matching row wins; a form-bound row is skipped unless the form matches and
    // id.from(2020) holds, so "M" on a 27Q statement before 2020 passes both M rows and gives
    // nullopt.
    for (const Hint& h : kHints) {
        if (r != QLatin1String(h.reason))
            continue;
        if (h.form && !(id.isForm(h.form) && id.from(2020)))
            continue;
        return QString::fromLatin1(h.hint);
    }
    return std::nullopt;
}

ScreenLayout AdditionalDetailsLayout(const QString& correctedReason, const DeducteeIdentity& id)
{
    ScreenLayout l;
    const bool c = upperTrim(correctedReason) == QLatin1String("C");
    // Both branches need reason "C" and hasAdditionalDetails(); 24Q and 26Q always reach the else
    // branch, which touches only the two controls and leaves the frame's rows as they were.
    if (id.is27Q() && id.hasAdditionalDetails() && c) {
        l.show(n("lblAdditionalDetail")).show(n("cmdAdditionalDetails"));
        showAll(l, {"Label14", "Label15", "cmbTCS_NRI", "cmbTCS_NRI_PE", "cmbRTCS_NRI", "cmbRTCS_NRI_PE"}, false);
    } else if (id.is27EQ() && id.hasAdditionalDetails() && c) {
        l.show(n("lblAdditionalDetail")).show(n("cmdAdditionalDetails"));
        showAll(l, {"Label6", "Label7", "Label10", "Label13", "txtEmailId", "txtContact", "txtAddress", "txtTIN",
                    "txtREmailId", "txtRContact", "txtRAddress", "txtRTIN"},
                false);
    } else {
        l.hide(n("lblAdditionalDetail")).hide(n("cmdAdditionalDetails"));
    }
    return l;
}

QString FocusAfterReason(bool grossingUpShown, const DeducteeIdentity& id)
{
    // A shown grossing-up box takes the focus in any year; from 2013 without it the result is
    // empty.
    if (grossingUpShown)
        return n("cmbRGrossingUp");
    if (!id.from(2013))
        return n("cmdAdd");
    return {};
}

QString FocusAfterGrossingUp(const DeducteeIdentity& id)
{
    // Empty from 2013, so the focus goes where the user sent it.
    return id.from(2013) ? QString() : n("cmdAdd");
}

} // namespace mendora
