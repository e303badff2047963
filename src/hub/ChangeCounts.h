#pragma once
// The hub's summary of the corrections a working database holds.
#include "platform/Database.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace mendora {

// The eleven count labels of the hub, in no particular order.
const QStringList& ChangeCountLabels();

struct ChangeCount {
    QString label;   // object name of the count label
    QString text;    // e.g. "Added: 3"
};

struct ChangeCountResult {
    QList<ChangeCount> counts;   // only the labels that get a text, in the order they are counted
    bool changesMade = false;    // a challan, deductee or deductee PAN correction was counted
    bool complete = false;       // false when a query failed: the later labels stay empty
};

// Counts the corrections. The first failing query (no database, a missing table or column)
// ends the counting; the counts before it are kept.
ChangeCountResult CountChanges(Database& db);

// The deductor row the shell reads: the corrected one when RParameter has a row, else the filed one.
std::optional<QVariantMap> CurrentDeductorRow(Database& db);

// True while the stored deductor type is one of the old codes "C" or "O" (exact, Null is neither).
// The type comes from RParameter when it has a row, else from Parameter.
bool DeductorTypeNeedsChoice(Database& db);

} // namespace mendora
