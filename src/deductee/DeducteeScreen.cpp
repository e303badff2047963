/*
 * Declares the deductee editor's rows as static FieldRow tables grouped by frame. Each row pairs a
 * filed column and box with a corrected column and box, and may carry a gate that decides from the
 * statement period whether the row applies. ScreenValuesFrom copies named box values into the
 * struct that the validation and save read. ReadDeducteeRow works out the state of a row's
 * correction and reads the filed and corrected records. LoadDeducteeRow builds on it: it turns
 * remittance codes into names and drops boxes that do not apply to the period, section or reason.
 */
#include "platform/Text.h"
#include "deductee/DeducteeScreen.h"
#include "deductee/DeducteeBrowse.h"
#include "deductee/DeducteeLookups.h"
#include "platform/Database.h"
#include "platform/Vb.h"

#include <functional>

namespace mendora {

namespace {

// ---- gates -----------------------------------------------------------------------------------

bool from2013(const StatementPeriod& p) { return p.from(2013); }
// Remittance rows (IT/DTAA rate, nature, 15CA, country) depend only on the period's own
// hasRemittanceFields.
bool remittance(const StatementPeriod& p) { return p.hasRemittanceFields(); }
// Grossing-up applies to 27Q statements alone.
bool grossingUp(const StatementPeriod& p) { return p.is27Q(); }
// The later quarters of every year from the first, not a running date.
bool laterQuarterFrom(const StatementPeriod& p, int year) { return p.from(year) && p.quarter() >= 2; }
// Worked case: a 26Q statement from 2019 in quarter 1 fails, while quarter 2 of the same or any
// later year passes; 24Q never passes.
bool excess94N(const StatementPeriod& p) { return (p.is26Q() || p.is27Q()) && laterQuarterFrom(p, 2019); }
bool turnover4NF(const StatementPeriod& p) { return (p.is26Q() || p.is27Q()) && laterQuarterFrom(p, 2020); }
// 6CO to 6CR liability rows need a 27EQ statement, under the same later-quarter rule from 2019.
bool collection6C(const StatementPeriod& p) { return p.is27EQ() && laterQuarterFrom(p, 2019); }

// Short names for the two box kinds the tables use most.
constexpr BoxKind kText = BoxKind::Text;
constexpr BoxKind kList = BoxKind::List;

// ---- the rows, top to bottom --------------------------------------------------------------------

const FieldRow kEditRows[] = {
    {.caption = "PAN of Deductee", .filedColumn = "Pan", .correctedColumn = "Pan", .filedBox = "txtPan",
     .correctedBox = "txtRPan", .maxLength = 10, .captionName = "lblPan"},
    {.caption = "PAN Ref.", .filedColumn = "PanRef", .correctedColumn = "PanRef", .filedBox = "txtPanRef",
     .correctedBox = "txtRPanRef", .maxLength = 10, .captionName = "lblPanRef"},
    {.caption = "Deductee Code", .filedColumn = "Status", .correctedColumn = "Status", .filedBox = "cmbCode",
     .correctedBox = "cmbRCode", .captionName = "lblCode", .filedKind = BoxKind::EditableList, .correctedKind = kList},
    {.caption = "Name of the Deductee", .filedColumn = "PartyName", .correctedColumn = "PartyName", .filedBox = "txtCoName",
     .correctedBox = "txtRCoName", .maxLength = 75, .captionName = "lblCoName", .filedKind = BoxKind::MultiLine,
     .correctedKind = BoxKind::MultiLine},
    {.caption = "Date of Payment", .filedColumn = "DocDt", .correctedColumn = "DocDt", .filedBox = "mskPaidDate",
     .correctedBox = "mskRPayDate", .captionName = "lblPaidDate", .filedKind = BoxKind::DateText,
     .correctedKind = BoxKind::Date},
    {.caption = "Amount Paid / Credited", .filedColumn = "DocAmt", .correctedColumn = "DocAmt", .filedBox = "txtGross",
     .correctedBox = "txtRGross", .maxLength = 12, .captionName = "lblGross", .rightAligned = true},
    {.caption = "Book Entry", .filedColumn = "PaidCr", .correctedColumn = "PaidCr", .filedBox = "cmbBookEntry",
     .correctedBox = "cmbRBookEntry", .captionName = "lblBookEntry", .filedKind = kList, .correctedKind = kList},
};

// Frame1: the tax boxes, a line, the total and the tax deposited.
const FieldRow kTaxRows[] = {
    {.caption = "T.D.S", .filedColumn = "GrossAmt", .correctedColumn = "GrossAmt", .filedBox = "txtTax",
     .correctedBox = "txtRTds", .maxLength = 15, .captionName = "lblTds", .rightAligned = true},
    {.caption = "Surcharge", .filedColumn = "SurAmt", .correctedColumn = "SurAmt", .filedBox = "txtSur",
     .correctedBox = "txtRSurcharge", .maxLength = 15, .captionName = "lblSur", .rightAligned = true},
    {.caption = "Education Cess", .filedColumn = "EduCess", .correctedColumn = "EduCess", .filedBox = "txtEdu",
     .correctedBox = "txtREduCess", .maxLength = 15, .captionName = "lblEdu", .rightAligned = true},
};
// "Total Tax Deducted" has no corrected column or box, so only the filed column shows it, while
// "Total Tax Deposited" has both.
const FieldRow kTaxTotalRows[] = {
    // Never typed: the sum of the three boxes above (TotalTaxDeducted).
    {.caption = "Total Tax Deducted", .filedColumn = "TdsAmt", .filedBox = "txtTot", .captionName = "lblTotal",
     .rightAligned = true},
    {.caption = "Total Tax Deposited", .filedColumn = "TaxAllot", .correctedColumn = "TaxAllot", .filedBox = "txtPaid",
     .correctedBox = "txtRPaid", .maxLength = 15, .captionName = "lblPaid", .rightAligned = true},
};

// In this table the section code and certificate rows carry the from2013 gate, the last four rows
// carry the remittance gate, and the grossing-up box is gated to 27Q.
const FieldRow kLaterRows[] = {
    {.caption = "Date of Deduction", .filedColumn = "DedDt", .correctedColumn = "DedDt", .filedBox = "mskDeductDate",
     .correctedBox = "mskRDEDDate", .captionName = "lblDateofDed", .filedKind = BoxKind::DateText,
     .correctedKind = BoxKind::Date},
    {.caption = "Rate of Tds", .filedColumn = "TdsRate", .correctedColumn = "TdsRate", .filedBox = "txtRate",
     .correctedBox = "txtRRate", .maxLength = 7, .captionName = "lblRate", .rightAligned = true},
    {.caption = "Reason for Non. Ded.", .filedColumn = "SplSection", .correctedColumn = "SplSection", .filedBox = "cmbSpl",
     .correctedBox = "cmbRSpl", .captionName = "lblSpl", .filedKind = kList, .correctedKind = kList},
    // Grossing-up (27Q) and value of purchase (27EQ) share one line and its caption.
    {.caption = "Grossing up Indicator", .filedColumn = "GrossingUp", .correctedColumn = "GrossingUp",
     .filedBox = "cmbGrossingUp", .correctedBox = "cmbRGrossingUp", .gate = grossingUp, .captionName = "lblGrossing",
     .filedKind = kList, .correctedKind = kList},
    {.caption = "Grossing up Indicator", .filedColumn = "PostedTds", .correctedColumn = "PostedTds",
     .filedBox = "txtPurchase", .correctedBox = "txtRPurchase", .maxLength = 15, .captionName = "lblGrossing",
     .rightAligned = true},
    {.caption = "Section Code", .filedColumn = "Section", .correctedColumn = "RSection", .filedBox = "cmbTdsCode(0)",
     .correctedBox = "cmbTdsCode(1)", .gate = from2013, .captionName = "lblSecCode", .filedKind = BoxKind::EditableList,
     .correctedKind = kList},
    {.caption = "Certificate No.by AO", .filedColumn = "CertNo", .correctedColumn = "RCertNo", .filedBox = "txtCertNo",
     .correctedBox = "txtRCertNo", .maxLength = 20, .gate = from2013, .captionName = "lblCert", .rightAligned = true},
    {.caption = "TDS Rate is as per IT / DTAA", .filedColumn = "ItTdsRate", .correctedColumn = "RItTdsRate",
     .filedBox = "cmbItTdsRate", .correctedBox = "cmbrItTdsRate", .gate = remittance, .captionName = "lblItTdsRate",
     .filedKind = kList, .correctedKind = kList},
    // The stored codes show as names (LoadDeducteeRow).
    {.caption = "Nature of remittance", .filedColumn = "NatureOfRemit", .correctedColumn = "RNatureOfRemit",
     .filedBox = "cmbNatureOfRemit", .correctedBox = "cmbrNatureOfRemit", .gate = remittance,
     .captionName = "lblNatureOfRemit", .filedKind = kList, .correctedKind = kList},
    {.caption = "Unique ACK No 15CA", .filedColumn = "15CA", .correctedColumn = "R15CA", .filedBox = "txt15CA",
     .correctedBox = "txtr15CA", .maxLength = 15, .gate = remittance, .captionName = "lbl15CA", .rightAligned = true},
    {.caption = "Country of residence of deductee", .filedColumn = "CountryOfRemit", .correctedColumn = "RCountryOfRemit",
     .filedBox = "cmbCountryOfRemit", .correctedBox = "cmbrCountryOfRemit", .gate = remittance,
     .captionName = "lblCountryOfRemit", .filedKind = kList, .correctedKind = kList},
};

// Shown by the section codes (ScreenLayout); each line holds several boxes under headings.
const FieldRow kSectionRows[] = {
    {.caption = "Excess 1 Cr(U/S 4NF)", .filedColumn = "Less1Crore", .correctedColumn = "RLess1Crore",
     .filedBox = "txtLess1Crore", .correctedBox = "txtLess1CroreR", .gate = turnover4NF, .captionName = "lblExcess1cr4NF",
     .heading = "20> and <1cr", .filedHeadingName = "lblLess1Crore", .correctedHeadingName = "lblLess1CroreR"},
    {.caption = "Excess 1 Cr(U/S 4NF)", .filedColumn = "More1Crore", .correctedColumn = "RMore1Crore",
     .filedBox = "txtMore1Crore", .correctedBox = "txtMore1CroreR", .gate = turnover4NF, .captionName = "lblExcess1cr4NF",
     .heading = "> 1cr", .filedHeadingName = "lblMore1Crore", .correctedHeadingName = "lblMore1CroreR"},
    {.caption = "Excess 1 Cr(U/S 94N)", .filedColumn = "Excess1cr", .correctedColumn = "RExcess1cr",
     .filedBox = "txtExcess1cr", .correctedBox = "txtRExcess1cr", .gate = excess94N, .captionName = "lblExcess1cr",
     .rightAligned = true},
    // The filed boxes of 6CO to 6CR are never filled.
    {.caption = "6CO,6CP,6CQ,6CR", .correctedColumn = "RLiableToTDS", .filedBox = "txtLiableToTDS",
     .correctedBox = "txtRLiableToTDS", .maxLength = 1, .gate = collection6C, .captionName = "lblvalid70",
     .heading = "Liable to tds", .filedHeadingName = "lblLiabletotds", .correctedHeadingName = "lblRLiabletotds"},
    {.caption = "6CO,6CP,6CQ,6CR", .correctedColumn = "RCHLNSrNo", .filedBox = "txtCHLNSrNo", .correctedBox = "txtRCHLNSrNo",
     .maxLength = 10, .gate = collection6C, .captionName = "lblvalid70", .heading = "Challan Sr No",
     .filedHeadingName = "lblChallanSrNo", .correctedHeadingName = "lblRChallanSrNo"},
    {.caption = "6CO,6CP,6CQ,6CR", .correctedColumn = "RChallanPymtDate", .filedBox = "MskdtChallanPymtDate",
     .correctedBox = "MskdtRChallanPymtDate", .gate = collection6C, .captionName = "lblvalid70",
     .filedKind = BoxKind::MaskedDate, .correctedKind = BoxKind::MaskedDate, .heading = "Challan Pay Date",
     .filedHeadingName = "lblchallanPayDate", .correctedHeadingName = "lblRchallanPayDate"},
};

// frmAdditionalDetail.
const FieldRow kAdditionalRows[] = {
    {.caption = "Email id", .filedColumn = "EmailIdDeductee", .correctedColumn = "REmailIdDeductee",
     .filedBox = "txtEmailId", .correctedBox = "txtREmailId", .maxLength = 75, .gate = from2013, .captionName = "Label6",
     .rightAligned = true},
    {.caption = "Contact No.", .filedColumn = "ContactDeductee", .correctedColumn = "RContactDeductee",
     .filedBox = "txtContact", .correctedBox = "txtRContact", .maxLength = 15, .gate = from2013, .captionName = "Label7",
     .rightAligned = true},
    {.caption = "Address", .filedColumn = "AddressDeductee", .correctedColumn = "RAddressDeductee",
     .filedBox = "txtAddress", .correctedBox = "txtRAddress", .maxLength = 150, .gate = from2013, .captionName = "Label10",
     .rightAligned = true},
    {.caption = "TIN\\UIN", .filedColumn = "TINDeductee", .correctedColumn = "RTINDeductee", .filedBox = "txtTIN",
     .correctedBox = "txtRTIN", .maxLength = 25, .gate = from2013, .captionName = "Label13", .rightAligned = true},
    {.caption = "Is Non-Resident", .filedColumn = "IsNRI_TCS", .correctedColumn = "IsRNRI_TCS", .filedBox = "cmbTCS_NRI",
     .correctedBox = "cmbRTCS_NRI", .gate = from2013, .captionName = "Label14", .filedKind = kList, .correctedKind = kList},
    {.caption = "Is Non-Resident having a PE", .filedColumn = "IsPE_NRI_TCS", .correctedColumn = "IsRPE_NRI_TCS",
     .filedBox = "cmbTCS_NRI_PE", .correctedBox = "cmbRTCS_NRI_PE", .gate = from2013, .captionName = "Label15",
     .filedKind = kList, .correctedKind = kList},
};

// VbTrim then upper case, so a stored " c " compares equal to "C".
QString upperTrim(const QString& s) { return VbTrim(s).toUpper(); }

// Exact, case-sensitive comparison without trimming: "6cp" or " 6CP" is not a 6C code.
bool is6C(const QString& code)
{
    return code == QLatin1String("6CO") || code == QLatin1String("6CP") || code == QLatin1String("6CQ")
           || code == QLatin1String("6CR");
}

// A stored code shown by its name; a code without a name selects nothing.
void codeToName(FieldValues& v, const char* box, const std::function<QString(const QString&)>& name)
{
    // A box absent from the values is left absent, and empty text stays empty without calling
    // name; otherwise the code is replaced by whatever name returns.
    const QString b = L(box);
    if (v.has(b))
        v.set(b, v.text(b).isEmpty() ? QString() : name(v.text(b)));
}

} // namespace

// Built once on first call as a function-local static, then shared by every caller.
const DeducteeRowTables& DeducteeRows()
{
    static const DeducteeRowTables tables{kEditRows, kTaxRows, kTaxTotalRows, kLaterRows, kSectionRows, kAdditionalRows};
    return tables;
}

DeducteeScreenValues ScreenValuesFrom(const FieldValues& boxes)
{
    using S = DeducteeScreenValues;
    // Pairs of box object name and member pointer. Only the listed boxes are read; members not
    // listed here, such as the enabled flags, kept codes and selection state, keep their defaults
    // for the caller to fill.
    static const std::pair<const char*, QString S::*> kTexts[] = {
        {"txtPan", &S::pan}, {"txtGross", &S::gross}, {"txtTax", &S::tax}, {"txtTot", &S::total},
        {"txtPaid", &S::paid}, {"txtRate", &S::rate}, {"cmbSpl", &S::reason}, {"cmbTdsCode(0)", &S::section},
        {"cmbNatureOfRemit", &S::nature}, {"cmbCountryOfRemit", &S::country},
        {"txtRPan", &S::rPan}, {"txtRPanRef", &S::rPanRef}, {"cmbRCode", &S::rCode}, {"txtRCoName", &S::rName},
        {"txtRGross", &S::rGross}, {"cmbRBookEntry", &S::rBookEntry}, {"txtRTds", &S::rTds},
        {"txtRSurcharge", &S::rSurcharge}, {"txtREduCess", &S::rCess}, {"txtRPaid", &S::rPaid},
        {"txtRRate", &S::rRate}, {"cmbRSpl", &S::rReason}, {"cmbRGrossingUp", &S::rGrossingUp},
        {"txtRPurchase", &S::rPurchase}, {"cmbTdsCode(1)", &S::rSection}, {"txtRCertNo", &S::rCertNo},
        {"cmbrItTdsRate", &S::rItTdsRate}, {"cmbrNatureOfRemit", &S::rNature}, {"txtr15CA", &S::r15CA},
        {"cmbrCountryOfRemit", &S::rCountry}, {"txtRExcess1cr", &S::rExcess1cr}, {"txtLess1CroreR", &S::rLess1Crore},
        {"txtMore1CroreR", &S::rMore1Crore}, {"txtREmailId", &S::rEmail}, {"txtRContact", &S::rContact},
        {"txtRAddress", &S::rAddress}, {"txtRTIN", &S::rTin}, {"cmbRTCS_NRI", &S::rNri},
        {"cmbRTCS_NRI_PE", &S::rNriPe}, {"txtRLiableToTDS", &S::rLiableToTds}, {"txtRCHLNSrNo", &S::rChallanSrNo},
    };
    // Date boxes go through DateEntry::fromText rather than a plain copy.
    static const std::pair<const char*, DateEntry S::*> kDates[] = {
        {"mskRPayDate", &S::rPayDate}, {"mskRDEDDate", &S::rDedDate}, {"MskdtRChallanPymtDate", &S::rChallanPayDate}};

    DeducteeScreenValues s;
    for (const auto& [box, field] : kTexts)
        s.*field = boxes.text(L(box));
    for (const auto& [box, field] : kDates)
        s.*field = DateEntry::fromText(boxes.text(L(box)));
    return s;
}

DeducteeRowDisplay ReadDeducteeRow(Database& db, const FieldTables& rows, const StatementPeriod& period,
                                   const QString& challan, const QString& serial, qint64 rowId)
{
    DeducteeRowDisplay row;
    // The same serial-and-challan key serves the Mode look-up and the corrected record below.
    const QVariantList key = {Val(serial), challan};
    // ORDER BY rowid LIMIT 1 makes the earliest stored RTran row of the serial decide whether a
    // correction exists and whether it is a deletion.
    const std::optional<QVariantMap> mode =
        db.firstRow(L("SELECT Mode FROM RTran WHERE DDSrNo = ? AND Period = ? ORDER BY rowid LIMIT 1"), key);
    row.stored = mode.has_value();
    row.deleted = row.stored && mode->value(L("Mode")).toString() == QLatin1String("D");
    // An added row has no filed record to read, so it is kept apart from the stored and deleted
    // states.
    row.added = DbDeducteeLookups(db).isAddedRow(serial, challan);
    row.locked = IsRowLocked(db, challan, serial);

    std::optional<StoredRecord> filed, corrected;
    // The filed values come from the Tran row by rowid, not by serial, and are skipped for an
    // added row.
    if (!row.added)
        filed = StoredRecord{L("Tran"), L("rowid = ?"), {rowId}};
    // A deletion leaves the corrected record unread, so the correction column stays empty.
    if (row.stored && !row.deleted)
        corrected = StoredRecord{L("RTran"), L("DDSrNo = ? AND Period = ?"), key};
    row.values = ReadFieldValues(db, rows, period, filed, corrected);
    // The match is exact, after the read: "l" or " L" is kept as it stands.
    if (row.values.text(L("cmbSpl")) == QLatin1String("L"))
        row.values.set(L("cmbSpl"), QString());
    return row;
}

DeducteeRowDisplay LoadDeducteeRow(Database& db, const DeducteeIdentity& id, const RemittanceNames& names,
                                   const QString& challan, const QString& serial, qint64 rowId)
{
    // The identity serves as the statement period for every gate and check below.
    const StatementPeriod& period = id;
    DeducteeRowDisplay row = ReadDeducteeRow(db, DeducteeRows().all(), period, challan, serial, rowId);
    FieldValues& v = row.values;
    const bool corrected = row.stored && !row.deleted;   // the correction column holds a stored correction

    // Filed column.
    if (v.has(L("cmbGrossingUp")) && VbTrim(v.text(L("cmbGrossingUp"))).isEmpty())
        v.set(L("cmbGrossingUp"), QString());
    const auto nature = [&names](const QString& code) { return names.nature(code); };
    const auto country = [&names](const QString& code) { return names.country(code); };
    codeToName(v, "cmbNatureOfRemit", nature);
    codeToName(v, "cmbCountryOfRemit", country);
    // The filed non-resident flags show on a 27EQ row of reason C (filed, else corrected) only.
    const QString filedReason = upperTrim(v.text(L("cmbSpl")));
    // The filed reason wins when it is C; otherwise the corrected reason decides. Worked case:
    // filed "B" with corrected " c " gives "C", so a 27EQ row from 2017 keeps both non-resident
    // flags; filed "B" with corrected "B" drops them.
    const QString reason = filedReason == QLatin1String("C") ? filedReason : upperTrim(v.text(L("cmbRSpl")));
    if (!(period.is27EQ() && period.from(2017) && reason == QLatin1String("C"))) {
        v.remove(L("cmbTCS_NRI"));
        v.remove(L("cmbTCS_NRI_PE"));
    }

    // Correction column.
    if (corrected) {
        // On a 24Q statement the correction column drops the deductee code and book entry.
        if (period.is24Q()) {
            v.remove(L("cmbRCode"));
            v.remove(L("cmbRBookEntry"));
        }
        codeToName(v, "cmbrNatureOfRemit", nature);
        codeToName(v, "cmbrCountryOfRemit", country);
        // The liability of 6CO to 6CR rows, and its challan only when liable.
        if (!is6C(v.text(L("cmbTdsCode(1)"))))
            v.remove(L("txtRLiableToTDS"));
        // Any liability other than exactly "Y" also drops the challan serial and the challan pay
        // date.
        if (v.text(L("txtRLiableToTDS")) != QLatin1String("Y")) {
            v.remove(L("txtRCHLNSrNo"));
            v.remove(L("MskdtRChallanPymtDate"));
        }
        // Flags that are empty or "Y" are kept, and any other stored text, such as "X", shows as
        // "N". The has check stops set from adding a flag that was never read.
        for (const char* flag : {"cmbRTCS_NRI", "cmbRTCS_NRI_PE"}) {
            const QString f = v.text(L(flag));
            if (v.has(L(flag)) && !f.isEmpty() && f != QLatin1String("Y"))
                v.set(L(flag), L("N"));
        }
    }
    return row;
}

QString ParameterYear(Database& db)
{
    return PlainText(db.scalar(L("SELECT Year FROM Parameter")));
}

} // namespace mendora
