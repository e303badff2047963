#include "deductor/DeductorScreen.h"
#include "deductor/DeductorLists.h"
#include "platform/Services.h"
#include "session/Session.h"
#include "platform/Vb.h"
#include "session/SharedRoutines.h"

namespace mendora {

namespace {

const QString kStatusList = QStringLiteral("cmbStatus");
const QString kMinistryList = QStringLiteral("cmbMinistry");
const QString kOtherMinistry = QStringLiteral("txtOtherMinistry");

bool from2013(const StatementPeriod& p) { return p.from(2013); }

QString upper(const QString& typed) { return typed.toUpper(); }
QString blankAsEmpty(const QString& typed) { return VbTrim(typed).isEmpty() ? QStringLiteral("") : typed; }

const QStringList& typeCaptions()
{
    static const QStringList captions = [] {
        QStringList out;
        for (const DeductorType& t : DeductorTypes())
            out << t.caption;
        return out;
    }();
    return captions;
}

// The type letter; the state code as a number; the ministry code; the government state's position,
// empty for the blank entry.
const FieldList kTypes{typeCaptions, [](const QVariant& v) { return DeductorTypeIndex(NullToEmpty(v)); },
                       [](int i) { return QVariant(i >= 0 ? DeductorTypeLetter(i) : QStringLiteral("")); }};
const FieldList kStates{StateEntries, [](const QVariant& v) { return StateIndexOf(NullToEmpty(v)); },
                        [](int i) { return QVariant(StateCodeOf(i)); }};
const FieldList kMinistries{MinistryList, MinistryIndexOf, [](int i) { return QVariant(MinistryCodeOf(i)); }};
const FieldList kGovernmentStates{GovernmentStateEntries,
                                  [](const QVariant& v) { return GovernmentStateIndexOf(NullToEmpty(v)); },
                                  [](int i) {
                                      const QStringList& entries = GovernmentStateEntries();
                                      return i >= 0 && i < entries.size() && !entries[i].isEmpty()
                                                 ? QVariant(i)
                                                 : QVariant(QStringLiteral(""));
                                  }};

constexpr BoxKind kList = BoxKind::List;

const FieldRow kCompanyRows[] = {
    {.caption = "Name", .correctedColumn = "coname", .correctedBox = "txtCoName", .maxLength = 75},
    {.caption = "Address", .correctedColumn = "add1", .correctedBox = "txtAdd1", .maxLength = 25},
    {.correctedColumn = "add2", .correctedBox = "txtAdd2", .maxLength = 25},
    {.correctedColumn = "add3", .correctedBox = "txtAdd3", .maxLength = 25},
    {.correctedColumn = "add4", .correctedBox = "txtAdd4", .maxLength = 25},
    {.correctedColumn = "add5", .correctedBox = "txtAdd5", .maxLength = 25},
    {.caption = "State", .correctedColumn = "state", .correctedBox = "cmbState", .correctedKind = kList, .list = &kStates},
    {.caption = "PIN", .correctedColumn = "pin", .correctedBox = "txtPIN", .maxLength = 6, .digitsOnly = true},
    {.caption = "Phone", .correctedColumn = "Costdcode", .correctedBox = "txtStdCd", .maxLength = 5, .digitsOnly = true},
    {.correctedColumn = "Cotelno", .correctedBox = "txtPhone", .maxLength = 10, .besidePrevious = true, .digitsOnly = true},
    {.caption = "Email", .correctedColumn = "Coemailid", .correctedBox = "txtFax", .maxLength = 50},
    {.caption = "Branch", .correctedColumn = "branch", .correctedBox = "txtBranch", .maxLength = 75},
    {.caption = "PAN", .correctedColumn = "pan", .correctedBox = "txtPan", .maxLength = 10, .storedText = upper},
    {.caption = "GSTN", .correctedColumn = "GSTN", .correctedBox = "txtGSTN", .maxLength = 15},
    {.caption = "Status", .correctedColumn = "Status", .correctedBox = "cmbStatus", .correctedKind = kList, .list = &kTypes},
};

// Lines without a caption stand beside the company's lines, in order.
const FieldRow kPersonRows[] = {
    {.correctedColumn = "person", .correctedBox = "txtPerson", .maxLength = 75},
    {.correctedColumn = "padd1", .correctedBox = "txtAddress(0)", .maxLength = 25},
    {.correctedColumn = "padd2", .correctedBox = "txtAddress(1)", .maxLength = 25},
    {.correctedColumn = "padd3", .correctedBox = "txtAddress(2)", .maxLength = 25},
    {.correctedColumn = "padd4", .correctedBox = "txtAddress(3)", .maxLength = 25},
    {.correctedColumn = "padd5", .correctedBox = "txtAddress(4)", .maxLength = 25},
    {.correctedColumn = "pstate", .correctedBox = "cmbState2", .correctedKind = kList, .list = &kStates},
    {.correctedColumn = "ppin", .correctedBox = "txtPinEmployee", .maxLength = 6, .digitsOnly = true},
    {.correctedColumn = "pstdcode", .correctedBox = "txtStdCd1", .maxLength = 5, .digitsOnly = true},
    {.correctedColumn = "ptelno", .correctedBox = "txtPhone1", .maxLength = 10, .besidePrevious = true, .digitsOnly = true},
    {.correctedColumn = "pemailid", .correctedBox = "txtFax1", .maxLength = 50},
    {.caption = "Mobile No", .correctedColumn = "PMobileNo", .correctedBox = "txtPMobileNo", .maxLength = 10,
     .digitsOnly = true},
    {.caption = "Designation", .correctedColumn = "desig", .correctedBox = "txtDesig", .maxLength = 20},
};

const FieldRow kGovernmentRows[] = {
    {.caption = "State Name", .correctedColumn = "StateGovt", .correctedBox = "cmbStateGovt", .correctedKind = kList,
     .list = &kGovernmentStates},
    {.caption = "PAO Code", .correctedColumn = "PAOCode", .correctedBox = "txtPAOCode", .maxLength = 20,
     .hint = "Max - 20 Char", .storedText = blankAsEmpty},
    {.caption = "PAO Registration Number", .correctedColumn = "PAORegNo", .correctedBox = "txtPAORegNo", .maxLength = 7,
     .hint = "Max - 7 digits"},
    {.caption = "Ministry Name", .correctedColumn = "Ministry", .correctedBox = "cmbMinistry", .correctedKind = kList,
     .list = &kMinistries},
    // Under the ministry list, shown while "Others" is chosen.
    {.correctedColumn = "OtherMinistry", .correctedBox = "txtOtherMinistry", .maxLength = 150},
    {.caption = "DDO Code", .correctedColumn = "DDOCode", .correctedBox = "txtDDOCode", .maxLength = 20,
     .hint = "Max - 20 Char", .storedText = blankAsEmpty},
    {.caption = "DDO Registration Number ", .correctedColumn = "DDORegNo", .correctedBox = "txtDDORegNo", .maxLength = 10,
     .hint = "Max - 10 Char"},
    {.caption = "Account Office Identification Number (AIN) of PAO/ TO/ CDDO", .correctedColumn = "AINNo",
     .correctedBox = "txtAINNo", .maxLength = 7, .gate = from2013},
};

const FieldRow kAlternateRows[] = {
    {.caption = "Deductor's STD code (Alternate)", .correctedColumn = "DedSTDNoAlt", .correctedBox = "txtDedSTDAlt",
     .maxLength = 5, .gate = from2013},
    {.caption = "Deductor 's Tel-Phone No. (Alternate)", .correctedColumn = "DedTelNoAlt", .correctedBox = "txtDedTelNoAlt",
     .maxLength = 10, .gate = from2013},
    {.caption = "Deductor Email ID (Alternate)", .correctedColumn = "DedEmailAlt", .correctedBox = "txtDedEmailAlt",
     .maxLength = 75, .gate = from2013},
    {.caption = "Responsible Person's STD Code (Alternate)", .correctedColumn = "ResPerSTDNoAlt",
     .correctedBox = "txtResSTDAlt", .maxLength = 5, .gate = from2013},
    {.caption = "Responsible Person's Tel-Phone No. (Alternate)", .correctedColumn = "ResPerTelNoAlt",
     .correctedBox = "txtResTelAlt", .maxLength = 10, .gate = from2013},
    {.caption = "Responsible Person's Email ID (Alternate)", .correctedColumn = "ResPerEmailAlt",
     .correctedBox = "txtResEmailAlt", .maxLength = 75, .gate = from2013},
    {.caption = "Responsible person PAN", .correctedColumn = "TANRegNo", .correctedBox = "txtResponsiblePersonPAN",
     .maxLength = 10},
};

bool isGovernmentRow(const FieldRow& row)
{
    const FieldTable rows = DeductorGovernmentRows();
    return &row >= rows.data() && &row < rows.data() + rows.size();
}

QString box(const FieldRow& row) { return QString::fromLatin1(row.correctedBox); }
QString column(const FieldRow& row) { return QString::fromLatin1(row.correctedColumn); }

} // namespace

FieldTable DeductorCompanyRows() { return kCompanyRows; }
FieldTable DeductorPersonRows() { return kPersonRows; }
FieldTable DeductorGovernmentRows() { return kGovernmentRows; }
FieldTable DeductorAlternateRows() { return kAlternateRows; }

const FieldTables& DeductorRows()
{
    static const FieldTables tables{kCompanyRows, kPersonRows, kGovernmentRows, kAlternateRows};
    return tables;
}

bool WrittenByNewDeductorType(const FieldRow& row)
{
    return row.list == &kTypes || isGovernmentRow(row);
}

const QStringList& DeductorListEntries(const QString& list)
{
    static const QStringList none;
    const FieldRow* row = FindFieldRow(DeductorRows(), list);
    return row && row->list ? row->list->entries() : none;
}

QString DeductorScreen::listText(const QString& list) const
{
    const QStringList& entries = DeductorListEntries(list);
    const int i = index(list);
    return i >= 0 && i < entries.size() ? entries[i] : QStringLiteral("");
}

bool DeductorScreen::operator==(const DeductorScreen& o) const
{
    for (const QString& box : BoxNames(DeductorRows(), FieldColumn::Corrected)) {
        if (text(box) != o.text(box) || index(box) != o.index(box))
            return false;
    }
    return true;
}

std::optional<DeductorRow> ReadDeductorRow(Database& db, const QString& table)
{
    QStringList columns;
    for (const FieldTable& table : DeductorRows())
        for (const FieldRow& r : table)
            columns << SqlName(column(r));
    QSqlQuery q = db.exec(QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
                          + SqlName(table) + QStringLiteral(" LIMIT 1"));
    if (!q.next())
        return std::nullopt;
    DeductorRow row;
    int i = 0;
    for (const FieldTable& table : DeductorRows())
        for (const FieldRow& r : table)
            row.insert(column(r), q.value(i++));
    return row;
}

DeductorScreen EmptyDeductorScreen()
{
    DeductorScreen screen;
    const int maharashtra = int(StateEntries().indexOf(QStringLiteral("MAHARASHTRA")));
    screen.setIndex(QStringLiteral("cmbState"), maharashtra);
    screen.setIndex(QStringLiteral("cmbState2"), maharashtra);
    return screen;
}

DeductorScreen DeductorScreenFromRow(const DeductorRow& row, const StatementPeriod& period)
{
    DeductorScreen screen = EmptyDeductorScreen();
    const QVariant status = row.value(QStringLiteral("Status"));
    // A Null type is no government type; an empty one is, as it occurs in every group.
    const bool governmentStored = status.isValid() && !status.isNull() && InTypeGroup(status.toString(), kGovernmentTypes);
    for (const FieldTable& table : DeductorRows())
        for (const FieldRow& r : table) {
            if (!r.admits(period))
                continue;
            // The ministry list shows the stored code whatever the type.
            if (isGovernmentRow(r) && !governmentStored && box(r) != kMinistryList)
                continue;
            const QVariant value = row.value(column(r));
            if (r.list)
                screen.setIndex(box(r), r.list->positionOf(value));
            else
                screen.setText(box(r), NullToEmpty(value));
        }
    return screen;
}

QString RevisedTypeOf(const DeductorRow& row)
{
    const QString stored = NullToEmpty(row.value(QStringLiteral("Status")));
    const int index = DeductorTypeIndex(stored);
    return index >= 0 ? DeductorTypeLetter(index) : stored;
}

DeductorLoad LoadDeductor(Session& s)
{
    DeductorLoad out;
    out.screen = EmptyDeductorScreen();
    std::optional<DeductorRow> row = ReadDeductorRow(s.g_WorkDb, QStringLiteral("RParameter"));
    out.corrected = row.has_value();
    if (!row)
        row = ReadDeductorRow(s.g_WorkDb, QStringLiteral("Parameter"));
    if (!row) {
        ShowMessage(QStringLiteral("No data found in the database\r\nPlease re-import the data"));
    } else {
        out.found = true;
        out.screen = DeductorScreenFromRow(*row, s.period());
        s.g_RevDeductorStatus = RevisedTypeOf(*row);
    }
    // While the filed type is an old code a new type has to be chosen: none is shown as chosen.
    if (NeedsNewDeductorType(s))
        out.screen.setIndex(kStatusList, -1);
    out.revStatus = s.g_RevDeductorStatus;
    return out;
}

void ChooseDeductorType(Session& s, DeductorScreen& screen, int index)
{
    screen.setIndex(kStatusList, index);
    if (index >= 0)
        s.g_RevDeductorStatus = DeductorTypeLetter(index);
}

bool AdditionalGovtDetailsShown(const QString& revStatus) { return InTypeGroup(revStatus, kGovernmentTypes); }

void ChooseMinistry(DeductorScreen& screen, int index)
{
    screen.setIndex(kMinistryList, index);
    screen.setText(kOtherMinistry, QString());
}

bool OtherMinistryShown(const DeductorScreen& screen)
{
    return screen.listText(kMinistryList) == QLatin1String("Others");
}

void UndoTypeChoice(Session& s, DeductorScreen& screen, const DeductorLoad& stored)
{
    screen.setIndex(kStatusList, stored.screen.index(kStatusList));
    s.g_RevDeductorStatus = stored.revStatus;
}

bool NeedsNewDeductorType(const Session& s)
{
    return s.g_DeductorStatus == QLatin1String("C") || s.g_DeductorStatus == QLatin1String("O");
}

} // namespace mendora
