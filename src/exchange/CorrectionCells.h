#pragma once
// Reading the cells of a correction workbook row into the values stored: amounts to the paisa
// whatever way they were typed, dates day first, serials as whole numbers. A cell that cannot be
// read as its column asks gives the reason, and the row is refused; nothing is guessed.
#include "exchange/CorrectionLayouts.h"
#include "platform/Money.h"
#include "platform/Workbook.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace mendora {

class Database;

// An amount typed as text: blanks around it, an optional sign, digits with thousands separators
// in either grouping ("1,250.00", "12,50,000") and decimals. nullopt for anything else.
std::optional<Money> ParseAmountText(QStringView text);

struct CellReading {
    QVariant value;    // invalid: a blank cell; else QString, Money (Amount, Rate) or QDate
    QString problem;   // why the cell cannot be read; empty when it can
    bool blank() const { return !value.isValid(); }
};

// A cell as its column's kind reads it. A blank cell, or one holding the empty text, is blank.
CellReading ReadCorrectionCell(const Cell& cell, CellKind kind);

// The deductee serial of a Modify or Delete row: a whole number (halves to the even neighbour).
// nullopt for a blank cell or one that holds no number.
std::optional<qint64> ReadSerialCell(const Cell& cell);

// Whether a cell holds nothing (blank, or the empty text).
bool IsBlankCell(const Cell& cell);

// The longest text each of the RTran columns takes (-1: any), so that a row giving a longer one is
// refused by its own cell before anything of it is stored.
QList<int> CorrectionTextLimits(Database& db, const QStringList& columns);
// Why a text read for a column of that limit cannot be stored ("is longer than 75 characters");
// empty when it can.
QString TextPastLimit(const QVariant& value, int limit);

} // namespace mendora
