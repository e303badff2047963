#include "deductee/OlderDeducteeScreen.h"
#include "deductee/DeducteeBrowse.h"
#include "deductee/DeducteeLookups.h"
#include "deductee/DeducteeScreen.h"
#include "platform/Text.h"
#include "session/PanCheck.h"
#include "platform/Database.h"
#include "platform/Vb.h"

#include <algorithm>
#include <array>


namespace mendora::older {

namespace {


constexpr BoxKind kList = BoxKind::List;

// ---- the rows, top to bottom --------------------------------------------------------------------

// The first rows are the newer editor's but for a fixed filed code list, the caption of the
// amount and an editable filed book entry.
using EditRows = std::array<FieldRow, 7>;
EditRows olderEditRows()
{
    const FieldTable newer = DeducteeRows().edit;
    Q_ASSERT(newer.size() >= std::tuple_size_v<EditRows>);
    EditRows rows;
    std::copy_n(newer.begin(), rows.size(), rows.begin());
    rows[2].filedKind = kList;                       // cmbCode
    rows[5].caption = "Amount Paid/Credited";         // txtGross
    rows[6].filedKind = BoxKind::EditableList;       // cmbBookEntry
    return rows;
}

// The rows after Frame1 are the newer editor's up to the grossing-up and purchase line (which
// share one line and its caption). The purchase is read on every form: a second modification
// writes the box back.
constexpr std::size_t kLaterRowCount = 5;

QStringList listOf(const char* entries) { return QString::fromLatin1(entries).split(QLatin1Char(',')); }

} // namespace

const EditPanelTables& EditPanelRows()
{
    // Frame1 (the tax boxes, the total and the tax deposited) has the newer editor's rows.
    static const EditRows edit = olderEditRows();
    static const EditPanelTables tables{edit, DeducteeRows().tax, DeducteeRows().taxTotals,
                                        DeducteeRows().later.first(kLaterRowCount)};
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
    for (const char* name : {"cmbRCode", "cmbRBookEntry"})
        l.enable(L(name), !f24Q);
    // The Submitted lists show the filed value only: never enabled, no key or click changes it.
    for (const char* name : {"cmbCode", "cmbBookEntry"})
        l.disable(L(name));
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
