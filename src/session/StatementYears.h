#pragma once
// The closing year of a statement, read as StatementPeriod reads its first year (firstYearOf):
// from what follows the first year in its year text, a dash passed over. Four digits as they
// stand ("2019-2020": 2020); two digits, the first year after the first year that ends in them
// ("201920": 2020, "209900": 2100); nothing, the year after the first year (0 with no year at all).
#include <QString>
#include <QStringView>

namespace mendora {

int ClosingYearOf(const QString& yearText);
// The same from the first year and what follows it in the text.
int ClosingYearOf(int firstYear, QStringView rest);

} // namespace mendora
