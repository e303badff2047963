#pragma once
// The wizard's checks of one CHALLAN sheet row: each column's rule, the total against its parts,
// the NIL indicator and the correction mode. A check never stops the reading: every invalid cell
// becomes a finding, counted by kind, and the row is flagged as kept in the list and/or refused
// for storage.
#include "platform/Money.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace mendora {

// The kinds of finding, each with its own counter on the challan step.
enum class ChallanCounter {
    SrNo, Section, TdsAmt, TotalTds, WrongAmt, ChqNo, BsrCode, ChlnNo, Date, AmtMismatch, NilInd, Mode,
    Count
};

struct ChallanFinding {
    int column = 0;
    QString caption;
    QString message;
    ChallanCounter counter = ChallanCounter::SrNo;
};

// Number of sheet columns read (A to U).
inline constexpr int kChallanColumns = 21;

class ChallanRowValidator {
public:
    // `periodStored` answers whether the wizard's challan table already holds the serial number,
    // given as six digits.
    ChallanRowValidator(QString formNo, QString deductorCategory, QDate today,
                        std::function<bool(const QString&)> periodStored);

    struct Result {
        bool hasError = false;    // at least one finding: the row stays in the list
        bool rejected = false;    // only its serial number may be stored
        std::vector<ChallanFinding> findings;
    };

    // Validates one row (padded to kChallanColumns). A NIL challan's cheque, BSR, date and
    // challan number cells are emptied.
    Result validate(QStringList& cells);

    qint64 readCount() const { return m_readCount; }
    qint64 count(ChallanCounter c) const { return m_counts[size_t(c)]; }
    const Money& challanTotal() const { return m_total; }

    // The error list line of a finding: sheet, serial number as read, caption, cell, message.
    static QString ErrorLine(const QStringList& cells, const ChallanFinding& finding);

    // The single column checks; each returns whether the cell passed and adds at most one finding.
    bool ColumnChlnSrNo(const QString& text, int column, Result& r);
    bool ColumnSection(const QString& text, int column, Result& r);
    bool ColumnAmt(const QString& text, int column, Result& r);
    bool ColumnAmtOpt(const QString& text, int column, Result& r);
    bool ColumnAmtMax(const QString& text, int column, int maxLen, Result& r);
    bool ColumnDate(const QString& text, int column, Result& r);

private:
    void report(Result& r, int column, const QString& caption, const QString& message, ChallanCounter counter,
                bool rejects = true);

    QString m_formNo, m_category;
    QDate m_today;
    std::function<bool(const QString&)> m_periodStored;
    qint64 m_readCount = 0;
    std::array<qint64, size_t(ChallanCounter::Count)> m_counts{};
    Money m_total;
};

// The serial number as the challan table keys it: Val, six digits with leading zeros.
QString ChallanPeriod(const QString& serialText);

} // namespace mendora
