/*
 * Defines one FieldRow per box of the deductor editor, with its column, length, key and store
 * rules, list adapter, frame and period gate, plus the three frames the rows sit in. Spans over
 * the single kRows array give the company, person, government and alternate groups. Code elsewhere
 * finds the government group by address, by pointer and by data start. LoadDeductor reads the
 * corrected RParameter row, or else the filed Parameter row, into a DeductorScreen that holds a
 * text per box and a position per list. The Choose and Undo functions keep that screen and the
 * session's g_RevDeductorStatus in step.
 */
#include "deductor/DeductorScreen.h"
#include "deductor/DeductorLists.h"
#include "platform/Services.h"
#include "session/Session.h"
#include "platform/Vb.h"
#include "session/SharedRoutines.h"
#include <iterator>

namespace mendora {

namespace {

// These are the box names that the choice, load and undo functions below address directly.
const QString kStatusList = QStringLiteral("cmbStatus");
const QString kMinistryList = QStringLiteral("cmbMinistry");
const QString kOtherMinistry = QStringLiteral("txtOtherMinistry");

// Rows gated by this are admitted only on periods where from(2013) holds. On other periods they
// are neither read onto the screen nor saved.
bool from2013(const StatementPeriod& p) { return p.from(2013); }

const QStringList& typeCaptions()
{
    // The captions are built from DeductorTypes in the same order, so a caption's position is the
    // index that DeductorTypeLetter expects.
    static const QStringList captions = [] {
        QStringList out;
        for (const DeductorType& t : DeductorTypes())
            out << t.caption;
        return out;
    }();
    return captions;
}

// The type letter; the state code as a number; the ministry code; the government state's position,
// empty for the blank entry. The lists are the same on every statement.
const FieldList kTypes{[](const StatementPeriod&) -> const QStringList& { return typeCaptions(); },
                       [](const QVariant& v, const StatementPeriod&) { return DeductorTypeIndex(NullToEmpty(v)); },
                       [](int i) { return QVariant(i >= 0 ? DeductorTypeLetter(i) : QStringLiteral("")); }};
// States are stored as numbers. For example, position 5 stores the integer 6 and the last position
// stores 99.
const FieldList kStates{[](const StatementPeriod&) -> const QStringList& { return StateEntries(); },
                        [](const QVariant& v, const StatementPeriod&) { return StateIndexOf(NullToEmpty(v)); },
                        [](int i) { return QVariant(StateCodeOf(i)); }};
// The raw QVariant is passed on, not converted with NullToEmpty, so MinistryIndexOf can tell a
// Null code apart.
const FieldList kMinistries{[](const StatementPeriod&) -> const QStringList& { return MinistryList(); },
                            [](const QVariant& v, const StatementPeriod&) { return MinistryIndexOf(v); },
                            [](int i) { return QVariant(MinistryCodeOf(i)); }};
// The government state is stored as its position, which equals its state code. The blank entry or
// a position outside the list stores "".
const FieldList kGovernmentStates{[](const StatementPeriod&) -> const QStringList& { return GovernmentStateEntries(); },
                                  [](const QVariant& v, const StatementPeriod&) { return GovernmentStateIndexOf(NullToEmpty(v)); },
                                  [](int i) {
                                      const QStringList& entries = GovernmentStateEntries();
                                      return i >= 0 && i < entries.size() && !entries[i].isEmpty()
                                                 ? QVariant(i)
                                                 : QVariant(QStringLiteral(""));
                                  }};

// These short aliases keep the row table below readable.
constexpr BoxKind kList = BoxKind::List;
constexpr KeyRule kDigits = KeyRule::Digits;
constexpr StoreRule kText = StoreRule::Text;
constexpr StoreRule kEntry = StoreRule::Entry;
// The frame names a row uses must match a name in kFrames, so both refer to these same constants.
constexpr const char* kMain = "fmC1";
constexpr const char* kGovt = "fraGovt";
constexpr const char* kAlternate = "fraAlternateInfo";

// fmC1: the company's lines, and beside them the responsible person's: a person's line without a
// caption stands under the "Responsible Person" heading, one with a caption beside a company line
// that has no person's line. Then fraGovt and fraAlternateInfo, a captioned line each.
const FieldRow kRows[] = {
    // The company, fmC1's left column.
    {.caption = "Name", .correctedColumn = "coname", .correctedBox = "txtCoName", .maxLength = 75, .store = kText, .frame = kMain},
    {.caption = "Address", .correctedColumn = "add1", .correctedBox = "txtAdd1", .maxLength = 25, .store = kText,
     .frame = kMain, .line = 1},
    {.correctedColumn = "add2", .correctedBox = "txtAdd2", .maxLength = 25, .store = kText, .frame = kMain, .line = 2},
    {.correctedColumn = "add3", .correctedBox = "txtAdd3", .maxLength = 25, .store = kText, .frame = kMain, .line = 3},
    {.correctedColumn = "add4", .correctedBox = "txtAdd4", .maxLength = 25, .store = kText, .frame = kMain, .line = 4},
    {.correctedColumn = "add5", .correctedBox = "txtAdd5", .maxLength = 25, .store = kText, .frame = kMain, .line = 5},
    {.caption = "State", .correctedColumn = "state", .correctedBox = "cmbState", .correctedKind = kList, .store = kEntry,
     .list = &kStates, .frame = kMain, .line = 6},
    {.caption = "PIN", .correctedColumn = "pin", .correctedBox = "txtPIN", .maxLength = 6, .keys = kDigits, .store = kText,
     .frame = kMain, .line = 7},
    {.caption = "Phone", .correctedColumn = "Costdcode", .correctedBox = "txtStdCd", .maxLength = 5, .keys = kDigits,
     .store = kText, .frame = kMain, .line = 8},
    {.correctedColumn = "Cotelno", .correctedBox = "txtPhone", .maxLength = 10, .keys = kDigits, .store = kText,
     .frame = kMain, .line = 8},
    {.caption = "Email", .correctedColumn = "Coemailid", .correctedBox = "txtFax", .maxLength = 50, .store = kText,
     .frame = kMain, .line = 9},
    {.caption = "Branch", .correctedColumn = "branch", .correctedBox = "txtBranch", .maxLength = 75, .store = kText,
     .frame = kMain, .line = 10},
    {.caption = "PAN", .correctedColumn = "pan", .correctedBox = "txtPan", .maxLength = 10, .store = StoreRule::UpperText,
     .frame = kMain, .line = 11},
    {.caption = "GSTN", .correctedColumn = "GSTN", .correctedBox = "txtGSTN", .maxLength = 15, .store = kText,
     .frame = kMain, .line = 12},
    {.caption = "Status", .correctedColumn = "Status", .correctedBox = "cmbStatus", .correctedKind = kList,
     .store = kEntry, .list = &kTypes, .frame = kMain, .line = 13},

    // The responsible person, fmC1's right column.
    {.correctedColumn = "person", .correctedBox = "txtPerson", .maxLength = 75, .store = kText, .frame = kMain, .pair = 1},
    {.correctedColumn = "padd1", .correctedBox = "txtAddress(0)", .maxLength = 25, .store = kText, .frame = kMain,
     .line = 1, .pair = 1},
    {.correctedColumn = "padd2", .correctedBox = "txtAddress(1)", .maxLength = 25, .store = kText, .frame = kMain,
     .line = 2, .pair = 1},
    {.correctedColumn = "padd3", .correctedBox = "txtAddress(2)", .maxLength = 25, .store = kText, .frame = kMain,
     .line = 3, .pair = 1},
    {.correctedColumn = "padd4", .correctedBox = "txtAddress(3)", .maxLength = 25, .store = kText, .frame = kMain,
     .line = 4, .pair = 1},
    {.correctedColumn = "padd5", .correctedBox = "txtAddress(4)", .maxLength = 25, .store = kText, .frame = kMain,
     .line = 5, .pair = 1},
    {.correctedColumn = "pstate", .correctedBox = "cmbState2", .correctedKind = kList, .store = kEntry, .list = &kStates,
     .frame = kMain, .line = 6, .pair = 1},
    {.correctedColumn = "ppin", .correctedBox = "txtPinEmployee", .maxLength = 6, .keys = kDigits, .store = kText,
     .frame = kMain, .line = 7, .pair = 1},
    {.correctedColumn = "pstdcode", .correctedBox = "txtStdCd1", .maxLength = 5, .keys = kDigits, .store = kText,
     .frame = kMain, .line = 8, .pair = 1},
    {.correctedColumn = "ptelno", .correctedBox = "txtPhone1", .maxLength = 10, .keys = kDigits, .store = kText,
     .frame = kMain, .line = 8, .pair = 1},
    {.correctedColumn = "pemailid", .correctedBox = "txtFax1", .maxLength = 50, .store = kText, .frame = kMain, .line = 9,
     .pair = 1},
    {.caption = "Mobile No", .correctedColumn = "PMobileNo", .correctedBox = "txtPMobileNo", .maxLength = 10,
     .keys = kDigits, .store = kText, .frame = kMain, .line = 10, .pair = 1},
    {.caption = "Designation", .correctedColumn = "desig", .correctedBox = "txtDesig", .maxLength = 20, .store = kText,
     .frame = kMain, .line = 11, .pair = 1},

    // fraGovt.
    {.caption = "State Name", .correctedColumn = "StateGovt", .correctedBox = "cmbStateGovt", .correctedKind = kList,
     .store = kEntry, .list = &kGovernmentStates, .frame = kGovt},
    {.caption = "PAO Code", .correctedColumn = "PAOCode", .correctedBox = "txtPAOCode", .maxLength = 20,
     .store = StoreRule::TextOrEmpty, .note = "Max - 20 Char", .frame = kGovt, .line = 1},
    {.caption = "PAO Registration Number", .correctedColumn = "PAORegNo", .correctedBox = "txtPAORegNo", .maxLength = 7,
     .store = kText, .note = "Max - 7 digits", .frame = kGovt, .line = 2},
    {.caption = "Ministry Name", .correctedColumn = "Ministry", .correctedBox = "cmbMinistry", .correctedKind = kList,
     .store = kEntry, .list = &kMinistries, .frame = kGovt, .line = 3},
    // Under the ministry list, shown while "Others" is chosen.
    {.correctedColumn = "OtherMinistry", .correctedBox = "txtOtherMinistry", .maxLength = 150, .store = kText,
     .frame = kGovt, .line = 4},
    {.caption = "DDO Code", .correctedColumn = "DDOCode", .correctedBox = "txtDDOCode", .maxLength = 20,
     .store = StoreRule::TextOrEmpty, .note = "Max - 20 Char", .frame = kGovt, .line = 5},
    {.caption = "DDO Registration Number ", .correctedColumn = "DDORegNo", .correctedBox = "txtDDORegNo", .maxLength = 10,
     .store = kText, .note = "Max - 10 Char", .frame = kGovt, .line = 6},
    {.caption = "Account Office Identification Number (AIN) of PAO/ TO/ CDDO", .correctedColumn = "AINNo",
     .correctedBox = "txtAINNo", .maxLength = 7, .gate = from2013, .store = kText, .frame = kGovt, .line = 7},

    // fraAlternateInfo.
    {.caption = "Deductor's STD code (Alternate)", .correctedColumn = "DedSTDNoAlt", .correctedBox = "txtDedSTDAlt",
     .maxLength = 5, .gate = from2013, .store = kText, .frame = kAlternate},
    {.caption = "Deductor 's Tel-Phone No. (Alternate)", .correctedColumn = "DedTelNoAlt", .correctedBox = "txtDedTelNoAlt",
     .maxLength = 10, .gate = from2013, .store = kText, .frame = kAlternate, .line = 1},
    {.caption = "Deductor Email ID (Alternate)", .correctedColumn = "DedEmailAlt", .correctedBox = "txtDedEmailAlt",
     .maxLength = 75, .gate = from2013, .store = kText, .frame = kAlternate, .line = 2},
    {.caption = "Responsible Person's STD Code (Alternate)", .correctedColumn = "ResPerSTDNoAlt",
     .correctedBox = "txtResSTDAlt", .maxLength = 5, .gate = from2013, .store = kText, .frame = kAlternate, .line = 3},
    {.caption = "Responsible Person's Tel-Phone No. (Alternate)", .correctedColumn = "ResPerTelNoAlt",
     .correctedBox = "txtResTelAlt", .maxLength = 10, .gate = from2013, .store = kText, .frame = kAlternate, .line = 4},
    {.caption = "Responsible Person's Email ID (Alternate)", .correctedColumn = "ResPerEmailAlt",
     .correctedBox = "txtResEmailAlt", .maxLength = 75, .gate = from2013, .store = kText, .frame = kAlternate, .line = 5},
    {.caption = "Responsible person PAN", .correctedColumn = "TANRegNo", .correctedBox = "txtResponsiblePersonPAN",
     .maxLength = 10, .store = kText, .frame = kAlternate, .line = 6},
};
// Each count must match the number of rows in its section of kRows, in order. The static_assert
// checks only the total, so moving a row between sections would shift the group boundaries without
// an error.
constexpr std::size_t kCompanyCount = 15, kPersonCount = 13, kGovernmentCount = 8, kAlternateCount = 7;
static_assert(kCompanyCount + kPersonCount + kGovernmentCount + kAlternateCount == std::size(kRows));

// fmC1 places the company and person columns side by side and fills the width. The two other
// frames are titled and aligned left.
const FieldFrame kFrames[] = {
    {.name = kMain, .pairs = 2, .fit = BoxFit::Fill},
    {.name = kGovt, .title = "Additional Government Details", .fit = BoxFit::Left, .gap = 6},
    {.name = kAlternate, .title = "Alternate Information", .fit = BoxFit::Left},
};

// Membership is decided by address, so only rows inside kRows itself count. A copied FieldRow is
// never treated as a government row.
bool isGovernmentRow(const FieldRow& row)
{
    const FieldTable rows = DeductorGovernmentRows();
    return &row >= rows.data() && &row < rows.data() + rows.size();
}

QString box(const FieldRow& row) { return QString::fromLatin1(row.correctedBox); }
QString column(const FieldRow& row) { return QString::fromLatin1(row.correctedColumn); }

} // namespace

// The spans below cut kRows into its groups in declaration order, using the counts above.
FieldTable DeductorAllRows() { return kRows; }
FieldTable DeductorCompanyRows() { return DeductorAllRows().first(kCompanyCount); }
FieldTable DeductorPersonRows() { return DeductorAllRows().subspan(kCompanyCount, kPersonCount); }
FieldTable DeductorGovernmentRows() { return DeductorAllRows().subspan(kCompanyCount + kPersonCount, kGovernmentCount); }
FieldTable DeductorAlternateRows() { return DeductorAllRows().last(kAlternateCount); }
FieldFrames DeductorFrames() { return kFrames; }

const FieldTables& DeductorRows()
{
    // This order, company, person, government, then alternate, is the column order of
    // ReadDeductorRow and of the values the save writes.
    static const FieldTables tables{DeductorCompanyRows(), DeductorPersonRows(), DeductorGovernmentRows(),
                                    DeductorAlternateRows()};
    return tables;
}

bool WrittenByNewDeductorType(const FieldRow& row)
{
    // The type row is recognised by its list adapter. Together with the eight government rows this
    // gives up to nine columns, depending on each row's period gate.
    return row.list == &kTypes || isGovernmentRow(row);
}

const QStringList& DeductorListEntries(const QString& list)
{
    static const QStringList none;
    // The row is found by its box name. A default StatementPeriod is enough here because no list's
    // entries depend on the period.
    const FieldRow* row = FindFieldRow(DeductorRows(), list);
    return row && row->list ? row->list->entries(StatementPeriod()) : none;
}

QString DeductorScreen::listText(const QString& list) const
{
    const QStringList& entries = DeductorListEntries(list);
    const int i = index(list);
    // A position of -1, or one past the entries, reads as "".
    return i >= 0 && i < entries.size() ? entries[i] : QStringLiteral("");
}

bool DeductorScreen::operator==(const DeductorScreen& o) const
{
    // Both text and index are compared for every corrected box, list or not. Two screens are equal
    // only if every box matches in both.
    for (const QString& box : BoxNames(DeductorRows(), FieldColumn::Corrected)) {
        if (text(box) != o.text(box) || index(box) != o.index(box))
            return false;
    }
    return true;
}

std::optional<DeductorRow> ReadDeductorRow(Database& db, const QString& table)
{
    // The SELECT names the columns in DeductorRows order, and the loop below reads values by
    // position in that same order, so the two walks must stay identical.
    QStringList columns;
    for (const FieldTable& table : DeductorRows())
        for (const FieldRow& r : table)
            columns << SqlName(column(r));
    RowCursor q(db, QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
                          + SqlName(table) + QStringLiteral(" LIMIT 1"));
    // A table with no row gives nullopt. The caller then tries the other table or reports no data.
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
    // Both state lists start on MAHARASHTRA, which is position 18 and state code 19. This is what
    // an empty or unread row shows.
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
            // Rows outside the period keep the empty screen's defaults.
            if (!r.admits(period))
                continue;
            // The ministry list shows the stored code whatever the type.
            if (isGovernmentRow(r) && !governmentStored && box(r) != kMinistryList)
                continue;
            // List rows store a position converted by their adapter. Text rows turn Null into "".
            const QVariant value = row.value(column(r));
            if (r.list)
                screen.setIndex(box(r), r.list->positionOf(value, period));
            else
                screen.setText(box(r), NullToEmpty(value));
        }
    return screen;
}

QString RevisedTypeOf(const DeductorRow& row)
{
    const QString stored = NullToEmpty(row.value(QStringLiteral("Status")));
    const int index = DeductorTypeIndex(stored);
    // A known letter is normalised through the table, so "a" becomes "A". An unknown code such as
    // "C" is returned as stored.
    return index >= 0 ? DeductorTypeLetter(index) : stored;
}

DeductorLoad LoadDeductor(Session& s)
{
    DeductorLoad out;
    out.screen = EmptyDeductorScreen();
    std::optional<DeductorRow> row = ReadDeductorRow(s.g_WorkDb, QStringLiteral("RParameter"));
    // corrected records whether the row came from RParameter, which LoadDeductor tries before
    // Parameter.
    out.corrected = row.has_value();
    if (!row)
        row = ReadDeductorRow(s.g_WorkDb, QStringLiteral("Parameter"));
    if (!row) {
        // With no row in either table the screen stays empty and g_RevDeductorStatus keeps its
        // earlier value.
        ShowMessage(QStringLiteral("No data found in the database\r\nPlease re-import the data"));
    } else {
        out.found = true;
        out.screen = DeductorScreenFromRow(*row, s.period());
        s.g_RevDeductorStatus = RevisedTypeOf(*row);
    }
    // While the filed type is an old code a new type has to be chosen: none is shown as chosen.
    if (NeedsNewDeductorType(s))
        out.screen.setIndex(kStatusList, -1);
    // This is captured after the load so that UndoTypeChoice can restore the letter that belongs
    // to the shown type.
    out.revStatus = s.g_RevDeductorStatus;
    return out;
}

void ChooseDeductorType(Session& s, DeductorScreen& screen, int index)
{
    screen.setIndex(kStatusList, index);
    // Clearing the choice (-1) leaves the revised letter unchanged.
    if (index >= 0)
        s.g_RevDeductorStatus = DeductorTypeLetter(index);
}

// An empty revised type also shows the government details, because an empty string is contained in
// every group.
bool AdditionalGovtDetailsShown(const QString& revStatus) { return InTypeGroup(revStatus, kGovernmentTypes); }

void ChooseMinistry(DeductorScreen& screen, int index)
{
    screen.setIndex(kMinistryList, index);
    // Any ministry choice clears the other-ministry text, including choosing "Others" again.
    screen.setText(kOtherMinistry, QString());
}

bool OtherMinistryShown(const DeductorScreen& screen)
{
    return screen.listText(kMinistryList) == QLatin1String("Others");
}

void UndoTypeChoice(Session& s, DeductorScreen& screen, const DeductorLoad& stored)
{
    // Both the shown position and the session's revised letter go back to what was loaded or last
    // saved.
    screen.setIndex(kStatusList, stored.screen.index(kStatusList));
    s.g_RevDeductorStatus = stored.revStatus;
}

bool NeedsNewDeductorType(const Session& s)
{
    // Only the filed codes "C" and "O" require a new type. Any other code, including an empty one,
    // does not.
    return s.g_DeductorStatus == QLatin1String("C") || s.g_DeductorStatus == QLatin1String("O");
}

} // namespace mendora
