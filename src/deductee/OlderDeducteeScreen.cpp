#include "deductee/OlderDeducteeScreen.h"
#include "deductee/DeducteeBrowse.h"
#include "deductee/DeducteeLookups.h"
#include "deductee/DeducteeScreen.h"
#include "platform/Text.h"
#include "session/PanCheck.h"
#include "platform/Database.h"
#include "platform/Vb.h"


namespace mendora::older {

namespace {

bool grossingUp(const StatementPeriod& p) { return p.is27Q(); }

constexpr BoxKind kList = BoxKind::List;

// ---- the rows, top to bottom --------------------------------------------------------------------

const FieldRow kEditRows[] = {
    {.caption = "PAN of Deductee", .filedColumn = "Pan", .correctedColumn = "Pan", .filedBox = "txtPan",
     .correctedBox = "txtRPan", .maxLength = 10, .captionName = "lblPan"},
    {.caption = "PAN Ref.", .filedColumn = "PanRef", .correctedColumn = "PanRef", .filedBox = "txtPanRef",
     .correctedBox = "txtRPanRef", .maxLength = 10, .captionName = "lblPanRef"},
    {.caption = "Deductee Code", .filedColumn = "Status", .correctedColumn = "Status", .filedBox = "cmbCode",
     .correctedBox = "cmbRCode", .captionName = "lblCode", .filedKind = kList, .correctedKind = kList},
    {.caption = "Name of the Deductee", .filedColumn = "PartyName", .correctedColumn = "PartyName",
     .filedBox = "txtCoName", .correctedBox = "txtRCoName", .maxLength = 75, .captionName = "lblCoName",
     .filedKind = BoxKind::MultiLine, .correctedKind = BoxKind::MultiLine},
    {.caption = "Date of Payment", .filedColumn = "DocDt", .correctedColumn = "DocDt", .filedBox = "mskPaidDate",
     .correctedBox = "mskRPayDate", .captionName = "lblPaidDate", .filedKind = BoxKind::DateText,
     .correctedKind = BoxKind::Date},
    {.caption = "Amount Paid/Credited", .filedColumn = "DocAmt", .correctedColumn = "DocAmt", .filedBox = "txtGross",
     .correctedBox = "txtRGross", .maxLength = 12, .captionName = "lblGross", .rightAligned = true},
    {.caption = "Book Entry", .filedColumn = "PaidCr", .correctedColumn = "PaidCr", .filedBox = "cmbBookEntry",
     .correctedBox = "cmbRBookEntry", .captionName = "lblBookEntry", .filedKind = BoxKind::EditableList,
     .correctedKind = kList},
};

const FieldRow kLaterRows[] = {
    {.caption = "Date of Deduction", .filedColumn = "DedDt", .correctedColumn = "DedDt", .filedBox = "mskDeductDate",
     .correctedBox = "mskRDEDDate", .captionName = "lblDateofDed", .filedKind = BoxKind::DateText,
     .correctedKind = BoxKind::Date},
    {.caption = "Rate of Tds", .filedColumn = "TdsRate", .correctedColumn = "TdsRate", .filedBox = "txtRate",
     .correctedBox = "txtRRate", .maxLength = 7, .captionName = "lblRate", .rightAligned = true},
    {.caption = "Reason for Non. Ded.", .filedColumn = "SplSection", .correctedColumn = "SplSection",
     .filedBox = "cmbSpl", .correctedBox = "cmbRSpl", .captionName = "lblSpl", .filedKind = kList,
     .correctedKind = kList},
    // Grossing-up (27Q) and value of purchase (27EQ) share one line and its caption. The purchase
    // is read on every form: a second modification writes the box back.
    {.caption = "Grossing up Indicator", .filedColumn = "GrossingUp", .correctedColumn = "GrossingUp",
     .filedBox = "cmbGrossingUp", .correctedBox = "cmbRGrossingUp", .gate = grossingUp, .captionName = "lblGrossing",
     .filedKind = kList, .correctedKind = kList},
    {.caption = "Grossing up Indicator", .filedColumn = "PostedTds", .correctedColumn = "PostedTds",
     .filedBox = "txtPurchase", .correctedBox = "txtRPurchase", .maxLength = 15, .captionName = "lblGrossing",
     .rightAligned = true},
};

QStringList listOf(const char* entries) { return QString::fromLatin1(entries).split(QLatin1Char(',')); }

} // namespace

const EditPanelTables& EditPanelRows()
{
    // Frame1 (the tax boxes, the total and the tax deposited) has the newer editor's rows.
    static const EditPanelTables tables{kEditRows, DeducteeRows().tax, DeducteeRows().taxTotals, kLaterRows};
    return tables;
}

// ---- pick-lists and captions -------------------------------------------------------------------

const QStringList& FixedComboNames()
{
    static const QStringList names = {L("cmbCode"),       L("cmbRCode"),       L("cmbSpl"),       L("cmbRSpl"),
                                      L("cmbGrossingUp"), L("cmbRGrossingUp"), L("cmbBookEntry"), L("cmbRBookEntry")};
    return names;
}

QStringList FixedComboEntries(const QString& name, const StatementPeriod& p)
{
    if (name == QLatin1String("cmbCode"))
        return p.is24Q() ? listOf("0") : listOf("1,2");
    if (name == QLatin1String("cmbRCode"))
        return listOf("1,2,");
    if (name == QLatin1String("cmbSpl"))
        return listOf(",A,B,T,L");
    if (name == QLatin1String("cmbRSpl")) {
        // Transporters: Form 26Q from the third quarter of 2009-10.
        const bool transporter = p.is26Q() && p.from(2009) && p.quarter() > 2;
        return transporter ? listOf(",A,B,T,NONE") : listOf(",A,B,NONE");
    }
    if (name == QLatin1String("cmbGrossingUp") || name == QLatin1String("cmbBookEntry")
        || name == QLatin1String("cmbRBookEntry"))
        return listOf("Y,N");
    if (name == QLatin1String("cmbRGrossingUp"))
        return listOf("Y,N,");
    return {};
}

ScreenLayout OpeningLayout(const StatementPeriod& p)
{
    ScreenLayout l;
    const bool f27Q = p.is27Q(), f27EQ = p.is27EQ(), f24Q = p.is24Q();
    for (const char* name : {"cmbGrossingUp", "cmbRGrossingUp"})
        l.show(L(name), f27Q);
    for (const char* name : {"txtPurchase", "txtRPurchase"})
        l.show(L(name), f27EQ);
    l.show(L("lblGrossing"), f27Q || f27EQ);
    l.caption(L("lblGrossing"), f27EQ ? L("Value of Purchase") : f27Q ? L("Grossingup Indicator")
                                                                       : L("Grossing up Indicator"));
    l.caption(L("lblCode"), f27EQ ? L("Collectee Code") : L("Deductee Code"));
    l.caption(L("lblTds"), f27EQ ? L("T.C.S") : L("T.D.S"));
    l.caption(L("lblDateofDed"), f27EQ ? L("Date of Collection") : L("Date of Deduction"));
    l.caption(L("lblTotal"), f27EQ ? L("Total Tax Collected") : L("Total Tax Deducted"));
    l.caption(L("lblRate"), f27EQ ? L("Rate of TCS") : f24Q ? L("Emp. Sr.No") : L("Rate of Tds"));
    for (const char* name : {"cmbCode", "cmbRCode", "cmbBookEntry", "cmbRBookEntry"})
        l.enable(L(name), !f24Q);
    return l;
}

QString FocusAfterReason(bool grossingUpShown)
{
    return grossingUpShown ? L("cmbRGrossingUp") : L("cmdAdd");
}

bool ModifyOpensPan(const QString& filedPan) { return filedPan.isEmpty() || IsPanWord(filedPan); }

QString ModifyFocus(const QString& filedPan, const StatementPeriod& p)
{
    if (ModifyOpensPan(filedPan))
        return L("txtRPan");
    return p.is24Q() ? L("txtRCoName") : L("cmbRCode");
}

// ---- one row on screen -------------------------------------------------------------------------

DeducteeRowDisplay LoadDeducteeRow(Database& db, const StatementPeriod& p, const QString& challan,
                                   const QString& serial, qint64 rowId)
{
    DeducteeRowDisplay row = ReadDeducteeRow(db, EditPanelRows().all(), p, challan, serial, rowId);
    if (row.stored && !row.deleted && p.is24Q()) {   // a stored correction of 24Q
        row.values.remove(L("cmbRCode"));
        row.values.remove(L("cmbRBookEntry"));
    }
    return row;
}

} // namespace mendora::older
