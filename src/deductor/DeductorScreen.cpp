#include "deductor/DeductorScreen.h"
#include "deductor/DeductorLists.h"
#include "platform/Services.h"
#include "session/Session.h"
#include "session/SharedRoutines.h"

namespace mendora {

namespace {

using P = DeductorPlace;
using K = DeductorBoxKind;
using G = DeductorGate;
using R = GovernmentRule;

DeductorField field(const char* caption, const char* column, const char* box, int maxLength, P place,
                    K kind = K::Text, G gate = G::Always, R government = R::None)
{
    return {QString::fromLatin1(caption), QString::fromLatin1(column), QString::fromLatin1(box), maxLength, place,
            kind, gate, government};
}

const QString kStatusList = QStringLiteral("cmbStatus");
const QString kMinistryList = QStringLiteral("cmbMinistry");
const QString kOtherMinistry = QStringLiteral("txtOtherMinistry");

} // namespace

const QList<DeductorField>& DeductorFields()
{
    static const QList<DeductorField> fields = {
        // main frame, row by row: the deductor's box(es), then the responsible person's
        field("Name", "coname", "txtCoName", 75, P::Deductor),
        field("Name", "person", "txtPerson", 75, P::Person),
        field("Address", "add1", "txtAdd1", 25, P::Deductor),
        field("Address", "padd1", "txtAddress(0)", 25, P::Person),
        field("Address", "add2", "txtAdd2", 25, P::Deductor),
        field("Address", "padd2", "txtAddress(1)", 25, P::Person),
        field("Address", "add3", "txtAdd3", 25, P::Deductor),
        field("Address", "padd3", "txtAddress(2)", 25, P::Person),
        field("Address", "add4", "txtAdd4", 25, P::Deductor),
        field("Address", "padd4", "txtAddress(3)", 25, P::Person),
        field("Address", "add5", "txtAdd5", 25, P::Deductor),
        field("Address", "padd5", "txtAddress(4)", 25, P::Person),
        field("State", "state", "cmbState", 0, P::Deductor, K::State),
        field("State", "pstate", "cmbState2", 0, P::Person, K::State),
        field("PIN", "pin", "txtPIN", 6, P::Deductor),
        field("PIN", "ppin", "txtPinEmployee", 6, P::Person),
        field("Phone", "Costdcode", "txtStdCd", 5, P::Deductor),
        field("Phone", "Cotelno", "txtPhone", 10, P::Deductor),
        field("Phone", "pstdcode", "txtStdCd1", 5, P::Person),
        field("Phone", "ptelno", "txtPhone1", 10, P::Person),
        field("Email", "Coemailid", "txtFax", 50, P::Deductor),
        field("Email", "pemailid", "txtFax1", 50, P::Person),
        field("Branch", "branch", "txtBranch", 75, P::Deductor),
        field("PAN", "pan", "txtPan", 10, P::Deductor, K::Upper),
        field("GSTN", "GSTN", "txtGSTN", 15, P::Deductor),
        field("Status", "Status", "cmbStatus", 0, P::Deductor, K::Type),
        field("Mobile No", "PMobileNo", "txtPMobileNo", 10, P::Person),
        field("Designation", "desig", "txtDesig", 20, P::Person),
        // fraGovt
        field("State Name", "StateGovt", "cmbStateGovt", 0, P::Government, K::GovernmentState, G::Always, R::Block),
        field("PAO Code", "PAOCode", "txtPAOCode", 20, P::Government, K::BlankAsEmpty, G::Always, R::Block),
        field("PAO Registration Number", "PAORegNo", "txtPAORegNo", 7, P::Government, K::Text, G::Always, R::Block),
        field("Ministry Name", "Ministry", "cmbMinistry", 0, P::Government, K::Ministry, G::Always, R::SaveOnly),
        field("", "OtherMinistry", "txtOtherMinistry", 150, P::Government, K::Text, G::Always, R::Block),
        field("DDO Code", "DDOCode", "txtDDOCode", 20, P::Government, K::BlankAsEmpty, G::Always, R::Block),
        field("DDO Registration Number ", "DDORegNo", "txtDDORegNo", 10, P::Government, K::Text, G::Always, R::Block),
        field("Account Office Identification Number (AIN) of PAO/ TO/ CDDO", "AINNo", "txtAINNo", 7, P::Government,
              K::Text, G::From2013, R::Block),
        // fraAlternateInfo
        field("Deductor's STD code (Alternate)", "DedSTDNoAlt", "txtDedSTDAlt", 5, P::Alternate, K::Text, G::From2013),
        field("Deductor 's Tel-Phone No. (Alternate)", "DedTelNoAlt", "txtDedTelNoAlt", 10, P::Alternate, K::Text, G::From2013),
        field("Deductor Email ID (Alternate)", "DedEmailAlt", "txtDedEmailAlt", 75, P::Alternate, K::Text, G::From2013),
        field("Responsible Person's STD Code (Alternate)", "ResPerSTDNoAlt", "txtResSTDAlt", 5, P::Alternate, K::Text,
              G::From2013),
        field("Responsible Person's Tel-Phone No. (Alternate)", "ResPerTelNoAlt", "txtResTelAlt", 10, P::Alternate,
              K::Text, G::From2013),
        field("Responsible Person's Email ID (Alternate)", "ResPerEmailAlt", "txtResEmailAlt", 75, P::Alternate, K::Text,
              G::From2013),
        field("Responsible person PAN", "TANRegNo", "txtResponsiblePersonPAN", 10, P::Alternate),
    };
    return fields;
}

const DeductorField* FindDeductorField(const QString& box)
{
    for (const DeductorField& f : DeductorFields())
        if (f.box == box)
            return &f;
    return nullptr;
}

bool GateOpen(DeductorGate gate, const StatementPeriod& period)
{
    switch (gate) {
    case DeductorGate::Always:
        return true;
    case DeductorGate::From2013:
        return period.from(2013);
    }
    return false;
}

const QList<DeductorFormRow>& DeductorMainRows()
{
    static const QList<DeductorFormRow> rows = [] {
        QList<DeductorFormRow> out;
        QString lastCaption;
        bool lastHadPerson = false;
        for (const DeductorField& f : DeductorFields()) {
            if (f.place != DeductorPlace::Deductor && f.place != DeductorPlace::Person)
                continue;
            // A caption starts a new row; so does a deductor box after the row's person boxes: the
            // address lines after the first share its caption and show none of their own.
            const bool newCaption = out.isEmpty() || f.caption != lastCaption;
            if (newCaption || (f.place == DeductorPlace::Deductor && lastHadPerson)) {
                out.append({newCaption ? f.caption : QString(), {}, {}});
                lastHadPerson = false;
            }
            if (f.place == DeductorPlace::Deductor) {
                out.last().deductorBoxes << f.box;
            } else {
                out.last().personBoxes << f.box;
                lastHadPerson = true;
            }
            lastCaption = f.caption;
        }
        return out;
    }();
    return rows;
}

const QStringList& DeductorListEntries(const QString& list)
{
    static const QStringList types = [] {
        QStringList out;
        for (const DeductorType& t : DeductorTypes())
            out << t.caption;
        return out;
    }();
    static const QStringList none;
    if (list == kStatusList)
        return types;
    if (list == QLatin1String("cmbState") || list == QLatin1String("cmbState2"))
        return StateEntries();
    if (list == QLatin1String("cmbStateGovt"))
        return GovernmentStateEntries();
    if (list == kMinistryList)
        return MinistryList();
    return none;
}

QString DeductorScreen::listText(const QString& list) const
{
    const QStringList& entries = DeductorListEntries(list);
    const int i = index(list);
    return i >= 0 && i < entries.size() ? entries[i] : QStringLiteral("");
}

bool DeductorScreen::operator==(const DeductorScreen& o) const
{
    for (const DeductorField& f : DeductorFields()) {
        if (text(f.box) != o.text(f.box) || index(f.box) != o.index(f.box))
            return false;
    }
    return true;
}

std::optional<DeductorRow> ReadDeductorRow(Database& db, const QString& table)
{
    QStringList columns;
    for (const DeductorField& f : DeductorFields())
        columns << SqlName(f.column);
    QSqlQuery q = db.exec(QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
                          + SqlName(table) + QStringLiteral(" LIMIT 1"));
    if (!q.next())
        return std::nullopt;
    DeductorRow row;
    int i = 0;
    for (const DeductorField& f : DeductorFields())
        row.insert(f.column, q.value(i++));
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
    for (const DeductorField& f : DeductorFields()) {
        if (!GateOpen(f.gate, period))
            continue;
        if (f.government == GovernmentRule::Block && !governmentStored)
            continue;
        const QVariant value = row.value(f.column);
        const QString text = NullToEmpty(value);
        switch (f.kind) {
        case DeductorBoxKind::Text:
        case DeductorBoxKind::Upper:
        case DeductorBoxKind::BlankAsEmpty:
            screen.setText(f.box, text);
            break;
        case DeductorBoxKind::State:
            screen.setIndex(f.box, StateIndexOf(text));
            break;
        case DeductorBoxKind::Type:
            screen.setIndex(f.box, DeductorTypeIndex(text));
            break;
        case DeductorBoxKind::Ministry:
            screen.setIndex(f.box, MinistryIndexOf(value));
            break;
        case DeductorBoxKind::GovernmentState:
            screen.setIndex(f.box, GovernmentStateIndexOf(text));
            break;
        }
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
