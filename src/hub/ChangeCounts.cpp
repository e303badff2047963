/*
 * Summarises the corrections held in a working database for the hub's labels, reads the deductor
 * row, and decides whether the deductor type must be chosen again. The deductor readers prefer the
 * corrected table RParameter and fall back on the filed Parameter when it has no row. CountChanges
 * runs a fixed list of COUNT queries inside one IgnoreDbFailure block: only positive counts
 * produce a label text, and the challan, deductee and deductee PAN counts mark that changes were
 * made, while the salary counts do not.
 */
#include "hub/ChangeCounts.h"

namespace mendora {

const QStringList& ChangeCountLabels()
{
    // Object names of the hub's labels, matched case-sensitively by the view; "lblChlnMOd" and the
    // "Lbl" names are spelled as the labels are.
    static const QStringList labels = {
        QStringLiteral("lblDeductor"), QStringLiteral("lblChlnAdded"), QStringLiteral("lblChlnMOd"),
        QStringLiteral("lblDedAdd"),   QStringLiteral("lblDedMod"),    QStringLiteral("lblDedDel"),
        QStringLiteral("lblPanMod"),   QStringLiteral("LblSalDel"),    QStringLiteral("LblSalAdd"),
        QStringLiteral("LblDedReasonMod"), QStringLiteral("lblPanSal")};
    return labels;
}

namespace {

// One count: its query, the label it fills, the word placed before the number, and whether a
// positive count marks changes made.
struct CountQuery {
    const char* sql;
    const char* label;
    const char* prefix;
    bool setsChangesMade;
};

// Row counts in this order; the first error ends the counting.
const CountQuery kCountQueries[] = {
    {"SELECT COUNT(*) FROM RChallan WHERE vAvoMode='M'", "lblChlnMOd", "Modified: ", true},
    {"SELECT COUNT(*) FROM RChallan WHERE vAvoMode='A'", "lblChlnAdded", "Added: ", true},
    {"SELECT COUNT(*) FROM RTran WHERE Mode='A'", "lblDedAdd", "Added: ", true},
    {"SELECT COUNT(*) FROM RTran WHERE Mode='U'", "lblDedMod", "Modified: ", true},
    {"SELECT COUNT(*) FROM RTran WHERE Mode='U' AND SplSection IS NOT NULL", "LblDedReasonMod", "Modified: ", true},
    {"SELECT COUNT(*) FROM RTran WHERE Mode='D'", "lblDedDel", "Deleted: ", true},
    {"SELECT COUNT(*) FROM Tran WHERE PartyRef IS NOT NULL", "lblPanMod", "Modified: ", true},
    {"SELECT COUNT(*) FROM Salary WHERE NewPan IS NOT NULL", "lblPanSal", "Modified: ", false},
    {"SELECT COUNT(*) FROM Salary WHERE Mode='A'", "LblSalAdd", "Added: ", false},
    {"SELECT COUNT(*) FROM Salary WHERE Mode='D'", "LblSalDel", "Deleted: ", false},
};

} // namespace

ChangeCountResult CountChanges(Database& db)
{
    ChangeCountResult r;
    // A closed database gives an empty result with complete false.
    if (!db.isOpen())
        return r;
    // complete reflects whether the whole block ran without a database failure; counts appended
    // before a failure stay in the result.
    r.complete = IgnoreDbFailure("the first failing count ends the counting without a message; the counts so far stay", [&] {
        // The deductor label reads "Modified" as soon as RParameter has any row.
        if (db.firstRow(QStringLiteral("SELECT * FROM RParameter")))
            r.counts.append({QStringLiteral("lblDeductor"), QStringLiteral("Modified")});
        else
            db.exec(QStringLiteral("SELECT * FROM Parameter"));   // the filed deductor must be readable
        for (const CountQuery& q : kCountQueries) {
            const qint64 n = db.scalar(QString::fromLatin1(q.sql)).toLongLong();
            // Zero counts add no entry, so their labels stay empty once the hub clears them. Three
            // added deductees give "Added: 3" on lblDedAdd.
            if (n <= 0)
                continue;
            r.counts.append({QString::fromLatin1(q.label), QString::fromLatin1(q.prefix) + QString::number(n)});
            if (q.setsChangesMade)
                r.changesMade = true;
        }
    });
    return r;
}

std::optional<QVariantMap> CurrentDeductorRow(Database& db)
{
    // A row in RParameter wins even when the filed table also has one.
    if (auto row = db.firstRow(QStringLiteral("SELECT * FROM RParameter")))
        return row;
    return db.firstRow(QStringLiteral("SELECT * FROM Parameter"));
}

bool DeductorTypeNeedsChoice(Database& db)
{
    if (!db.isOpen())
        return false;
    std::optional<QVariantMap> row = db.firstRow(QStringLiteral("SELECT Status FROM RParameter"));
    // Parameter is read only when RParameter has no row.
    if (!row)
        row = db.firstRow(QStringLiteral("SELECT Status FROM Parameter"));
    if (!row)
        return false;
    const QVariant status = row->value(QStringLiteral("Status"));
    // A Null type never asks for a choice.
    if (status.isNull())
        return false;
    const QString s = status.toString();
    // An exact, case-sensitive comparison, so "c" or "C " do not count.
    return s == QLatin1String("C") || s == QLatin1String("O");
}

} // namespace mendora
