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

// The financial year as the statement's records give it: the first year's four characters as the
// text has them, then the closing year's last two digits ("2098-2099": "209899"; "2099-2100":
// "209900").
QString FinancialYearCode(const QString& yearText);
// The assessment year, the year after it: the first year plus 1, then the last two digits of the
// year after the closing year ("2098-2099": "209900"; "2099-2100": "210001").
QString AssessmentYearCode(const QString& yearText);

} // namespace mendora
