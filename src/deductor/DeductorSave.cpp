/*
 * Turns a DeductorScreen into column/value lists and writes them into the work database.
 * fieldValues walks the four row tables from DeductorRows, skips rows the statement period does
 * not admit, and asks savedValue what to do for each row: write an empty value, write the stored
 * value, leave the column out, or throw. SaveDeductor and SaveNewDeductorType build their values
 * before opening a transaction, so a refused field throws before anything is written.
 * SaveDeductorChanges runs the two saves in order.
 */
#include "deductor/DeductorSave.h"
#include "deductor/DeductorLists.h"
#include "platform/Services.h"
#include "platform/Vb.h"
#include "session/Session.h"
#include "session/SharedRoutines.h"

namespace mendora {

namespace {

// Government rows are written empty unless the revised type is a government type; a row its store
// rule keeps is not written.
std::optional<QVariant> savedValue(const FieldRow& row, bool governmentRow, const DeductorScreen& screen, bool governmentType)
{
    // For a non-government revised type, government columns are written as "" instead of keeping
    // what was stored before.
    if (governmentRow && !governmentType)
        return QStringLiteral("");
    const QString box = QString::fromLatin1(row.correctedBox);
    const FieldStore stored = StoreFieldValue(row, screen.text(box), screen.index(box));
    // The caption is trimmed for the message. The throw happens while the values are still being
    // gathered, so no transaction has started yet.
    if (stored.outcome == FieldStore::Outcome::Refused)
        throw DbError(QStringLiteral("Invalid %1 in [%2]: nothing was saved.")
                          .arg(QLatin1String(stored.refusedAs), QString::fromLatin1(row.caption).trimmed()));
    // Any outcome other than Write leaves the column out of the list, so the stored value stays.
    return stored.outcome == FieldStore::Outcome::Write ? std::optional<QVariant>(stored.value) : std::nullopt;
}

ColumnValues fieldValues(const Session& s, const DeductorScreen& screen, bool newTypeOnly)
{
    const StatementPeriod period = s.period();
    const bool governmentType = InTypeGroup(s.g_RevDeductorStatus, kGovernmentTypes);
    ColumnValues values;
    for (const FieldTable& table : DeductorRows()) {
        // The government table is recognised by its start address, because every table is a view
        // into the same row array.
        const bool governmentRows = table.data() == DeductorGovernmentRows().data();
        for (const FieldRow& row : table) {
            if (!row.admits(period) || (newTypeOnly && !WrittenByNewDeductorType(row)))
                continue;
            if (const auto value = savedValue(row, governmentRows, screen, governmentType))
                values.append({QString::fromLatin1(row.correctedColumn), *value});
        }
    }
    return values;
}

// The one row of a deductor table (the first, should there ever be more).
QString firstRowOf(const QString& table)
{
    return QStringLiteral("rowid = (SELECT min(rowid) FROM ") + table + QLatin1Char(')');
}

} // namespace

ColumnValues CorrectedDeductorValues(const Session& s, const DeductorScreen& screen)
{
    // A Null TAN is written as "". CoCode always gets the literal "Code".
    ColumnValues values{{QStringLiteral("TAN"), s.g_DeductorTan.isNull() ? QStringLiteral("") : s.g_DeductorTan},
                        {QStringLiteral("CoCode"), QStringLiteral("Code")}};
    values.append(fieldValues(s, screen, false));
    return values;
}

ColumnValues NewDeductorTypeValues(const Session& s, const DeductorScreen& screen)
{
    return fieldValues(s, screen, true);
}

void SaveDeductor(Session& s, const DeductorScreen& screen)
{
    Database& db = s.g_WorkDb;
    const QString table = QStringLiteral("RParameter");
    const ColumnValues values = CorrectedDeductorValues(s, screen);
    Transaction t(db);
    // If RParameter already holds a row, the row with the lowest rowid is updated. Otherwise a new
    // row is inserted.
    if (db.firstRow(QStringLiteral("SELECT 1 FROM RParameter LIMIT 1")))
        db.update(table, values, firstRowOf(table));
    else
        db.insert(table, values);
    t.commit();
    ShowMessage(QStringLiteral("Records Updated Successfully"));
}

void SaveNewDeductorType(Session& s, const DeductorScreen& screen)
{
    Database& db = s.g_WorkDb;
    const QString table = QStringLiteral("Parameter");
    const ColumnValues values = NewDeductorTypeValues(s, screen);
    Transaction t(db);
    // A zero update count means Parameter has no row. The throw leaves the transaction
    // uncommitted.
    if (db.update(table, values, firstRowOf(table)) == 0)
        throw DbError(QStringLiteral("The filed deductor row is missing: the new deductor type was not stored."));
    // The type is read back from the stored row inside the transaction, so the session gets what
    // the database holds rather than the screen's letter.
    const QString stored = NullToEmpty(db.scalar(QStringLiteral("SELECT Status FROM Parameter WHERE ") + firstRowOf(table)));
    t.commit();
    // This runs only after the commit, so a throw above leaves g_DeductorStatus as it was.
    s.g_DeductorStatus = stored;
    ShowMessage(QStringLiteral("New Deductor Type Updated Successfully"));
}

DeductorLoad SaveDeductorChanges(Session& s, const DeductorScreen& screen, DeductorLoad* stored)
{
    SaveDeductor(s, screen);
    DeductorLoad now;
    now.found = true;
    now.corrected = true;
    now.screen = screen;
    now.revStatus = s.g_RevDeductorStatus;
    // This is set between the two saves, so a caller holding `stored` sees the committed corrected
    // row even if SaveNewDeductorType throws next.
    if (stored)
        *stored = now;
    // SaveDeductor does not touch g_DeductorStatus, so this test still sees the filed type as it
    // was loaded.
    if (NeedsNewDeductorType(s))
        SaveNewDeductorType(s, screen);
    return now;
}

} // namespace mendora
