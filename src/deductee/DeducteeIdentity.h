#pragma once
// The statement identity as the deductee editor's rules read it: form, financial year,
// quarter, the deductor row's year and the quarter dates. A plain value so that the rules
// can be called without a Session (tests, the spreadsheet exchange).
#include <QDate>
#include <QString>

namespace mendora {

class Session;

struct DeducteeIdentity {
    QString formNo;         // "24Q", "26Q", "27Q", "27EQ" (compared exactly)
    QString fy;             // "201920"
    QString fyText;         // "2019-2020"
    QString quarter;        // "Q1".."Q4"
    QString parameterYear;  // Parameter.Year, "YYYY-YYYY"
    QDate fyStart;
    QDate qtrStart;
    QDate qtrEnd;

    // Takes g_FormNo, g_FY, g_FYText, g_Quarter, g_ParameterYear and the dates.
    static DeducteeIdentity fromSession(const Session& session);
    // Builds a complete identity from the form, "YYYY-YYYY" and the quarter (dates included);
    // the parameter year defaults to the financial year.
    static DeducteeIdentity make(const QString& formNo, const QString& fyText, const QString& quarter,
                                 const QString& parameterYear = QString());

    int firstYear() const;        // value of the first four characters of fy (0 when empty)
    int quarterNumber() const;    // value of the quarter text after its first character
    bool isForm(const char* form) const { return formNo == QLatin1String(form); }
    // Whole-text comparison of fy with a six-character year pair ("201314"), as the rules do.
    bool fyAtLeast(const char* yearPair) const { return fy >= QLatin1String(yearPair); }
};

} // namespace mendora
