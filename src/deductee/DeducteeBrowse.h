#pragma once
// What the deductee editor reads: the challan list, the deductee rows of a challan page by page,
// the stored corrections, the challan totals and the page table of very large challans.
#include "platform/Database.h"
#include "platform/Money.h"
#include "platform/Text.h"
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace mendora {

// A remittance code as the master lists key it: at least three digits ("16" -> "016").
QString RemittanceCode(const QString& code);

// ---- challan list ------------------------------------------------------------------------

struct ChallanListItem {
    QString period;        // item text
    QStringList subItems;  // 1..12 at index 1..12 (index 0 unused): TDSCD, amount, CHLNDT, CHALLAN, BSRCode,
                           // TdsAmt, TDSSUR, EduCess, TDSINT, TDSOTH, CHQNO, NilChln
};

// The deposit of a challan as corrected: each of the five parts from RChallan when it is not Null,
// else from Challan, a part missing on both sides counting 0.
Money ChallanAmount(Database& db, const QString& period);
// Every Challan row in numeric order of Period.
QList<ChallanListItem> LoadChallanList(Database& db);

// ---- deductee rows -----------------------------------------------------------------------

inline constexpr qint64 kDeducteePageRows = 200000;
// From this many rows, a challan's totals and a page's marks are read on threads of their own
// while the rows load.
inline constexpr qint64 kReadAheadRows = 20000;

// One filed row as the list holds it; the other fields are read when the row is shown (LoadDeducteeRow).
// A page holds 200,000 of them: the name, the PAN, a date that is no date and the DocNo are kept
// as UTF-8 in one block of text shared by the rows read together, not as strings of their own.
struct DeducteeListRow {
    qint64 rowId = 0;
    QVariant ddSrNo;
    std::optional<Money> docAmt;
    std::optional<Money> tdsAmt;
    QDate dedDate;   // the date of deduction when it is one

    QString partyName() const { return textAt(0); }
    QString pan() const { return textAt(1); }
    QString docNo() const { return textAt(3); }
    // The date of deduction as the list shows it.
    QString dedDtText() const;

    // Appends the four texts to `block` (kept by the row); a name, PAN or DocNo read as Null stays null.
    void setTexts(const std::shared_ptr<QByteArray>& block, const DbValue& name, const DbValue& pan,
                  const QString& dateText, const DbValue& docNo);
private:
    QString textAt(int k) const;
    std::shared_ptr<const QByteArray> m_texts;
    quint32 m_at = 0;                   // where the name starts in m_texts; the PAN, date text and DocNo follow
    quint32 m_sizes[4] = {0, 0, 0, 0};  // bytes of the name, the PAN, the date text and the DocNo
    quint8 m_nulls = 0;              // bit k: text k was Null
};

qint64 CountChallanRows(Database& db, const QString& period);
// The same count up to `most` rows: its cost grows with the rows counted.
qint64 CountChallanRows(Database& db, const QString& period, qint64 most);
// Keys (Tran rowids) of the challan's rows in serial order: a list of any length holds its keys
// only and reads its rows a block at a time (LoadDeducteeRowsById).
QList<qint64> LoadDeducteeRowIds(Database& db, const QString& period);
// The rows of these keys, in the keys' order; a key without a row is left out.
QList<DeducteeListRow> LoadDeducteeRowsById(Database& db, const QList<qint64>& rowIds);
// Rows of a challan in serial order, from the 1-based position `first`, at most `count` rows (and
// no more than a page).
QList<DeducteeListRow> LoadDeducteeRows(Database& db, const QString& period, qint64 first, qint64 count);
// The same rows into `rows` and their texts into `texts` (both emptied first, their storage kept):
// a list refilled page after page reuses memory it has already touched.
void LoadDeducteeRows(Database& db, const QString& period, qint64 first, qint64 count, QList<DeducteeListRow>& rows,
                      const std::shared_ptr<QByteArray>& texts);
// The same rows read in two halves at once, the second on a connection of its own, when `db` is a
// file that a second connection reads as it does (else in one pass): for a page of many rows.
void LoadDeducteeRowsInParts(Database& db, const QString& period, qint64 first, qint64 count,
                             QList<DeducteeListRow>& rows, const std::shared_ptr<QByteArray>& texts);

// ---- pages of very large challans -------------------------------------------------------------

struct PageRange {
    int srlNo = 0;
    qint64 first = 0;   // frmLng
    qint64 last = 0;    // toLng
    bool operator==(const PageRange&) const = default;
};

// The pages of a challan of n rows; none when n is 200,000 or fewer.
QList<PageRange> ComputePages(qint64 n);
// Replaces the rows of RangeDD by the given pages (in one transaction).
void StorePages(Database& db, const QList<PageRange>& pages);
std::optional<PageRange> ReadPage(Database& db, int srlNo);

// ---- corrections -------------------------------------------------------------------------------

struct CorrectionMark {
    QString mode;        // "U", "D", "A"
    QString partyName;   // RTran.PartyName
};

// The serials of the rows a page lists: the lowest and highest number, and whether one is Null.
struct SerialRange {
    std::optional<double> first, last;
    bool withNull = false;
    bool wholeChallan = false;   // a serial that is no number: the range cannot say which rows
    bool isEmpty() const { return !first && !withNull && !wholeChallan; }
    bool operator==(const SerialRange&) const = default;
};
SerialRange SerialRangeOf(const QList<DeducteeListRow>& rows);
// The same range read from the database, for the rows LoadDeducteeRows would list.
SerialRange PageSerialRange(Database& db, const QString& period, qint64 first, qint64 count);

// Mode and name of the correction of every serial of the challan (the last RTran row of a serial wins).
QHash<QString, CorrectionMark> LoadCorrectionMarks(Database& db, const QString& period);
// The mark a list row shows: that of its serial when the correction is an update, a deletion or
// an addition; nullptr otherwise.
const CorrectionMark* ShownMark(const QHash<QString, CorrectionMark>& marks, const QString& serial);
// The text of one of the six shown columns of a list row (serial, name, date of deduction, PAN,
// amount, tax deducted); an added row shows the name of its correction.
QString DeducteeListText(const DeducteeListRow& row, int column, const CorrectionMark* mark);
// The keys of the challan's rows ordered by the text a shown column gives them, ascending; rows
// of equal text keep their order in `current`. The rows are read as a stream, their texts held
// only while sorting.
QList<qint64> SortDeducteeRowIds(Database& db, const QString& period, const QList<qint64>& current, int column,
                                 const QHash<QString, CorrectionMark>& marks);
// The same for the serials of one page only: a page of a challan of any size reads no more
// corrections than it lists rows.
QHash<QString, CorrectionMark> LoadCorrectionMarks(Database& db, const QString& period, const SerialRange& serials);
// The marks of one page by serial, as the list looks them up for each row: a serial whose text
// is a whole number (what most are) by its value, any other by its text, so that a serial finds
// the mark whose PlainText matches its own. A mark keeps the name only of an addition (the only
// one the list shows).
class PageMarks {
public:
    // The marks of the serials of one page (the last RTran row of a serial wins).
    static PageMarks load(Database& db, const QString& period, const SerialRange& serials);
    // The mark a list row of this serial shows (as ShownMark gives it).
    const CorrectionMark* shown(const QVariant& serial) const;
private:
    void insertWhole(qint64 serial, CorrectionMark mark);
    const CorrectionMark* whole(qint64 serial) const;
    // The whole serials of the page's range by place (serial - m_low), a byte each: what the list
    // shows of the mark (none, an update, a deletion, an addition, whose mark is in m_added);
    // whole serials outside it, and every serial of a whole-challan read, by value.
    enum Dense : quint8 { NoMark, Updated, Deleted, Added };
    qint64 m_low = 0;
    QList<quint8> m_dense;
    QHash<qint64, CorrectionMark> m_added;
    QHash<qint64, CorrectionMark> m_whole;
    QHash<QString, CorrectionMark> m_other;
};
// A page's marks with the serials they were read for.
struct PageMarksRead {
    SerialRange serials;
    PageMarks marks;
};
// True when Tran holds a row of the challan with this serial and UpdMode "F".
bool IsRowLocked(Database& db, const QString& period, const QString& ddSrNo);

struct ChallanTotals {
    Money deducteeTotal;                 // tax deposited as per the deductee rows after corrections
    std::optional<Money> pendingBalance; // nullopt: no challan row; Null counts 0
    std::optional<Money> annexAmount;
};
ChallanTotals ComputeChallanTotals(Database& db, const QString& period);
// The same with the deductee total of a challan of about `rows` rows read in two parts at once,
// the second on a connection of its own (else in one pass, as for LoadDeducteeRowsInParts).
ChallanTotals ComputeChallanTotalsInParts(Database& db, const QString& period, qint64 rows);

// ---- remittance names of Form 27Q ----------------------------------------------------------------

// The nature and country tables read once; codes keyed as RemittanceCode gives them.
class RemittanceNames {
public:
    void load(Database& db);
    QString nature(const QString& code) const { return m_nature.value(RemittanceCode(code)); }
    QString country(const QString& code) const { return m_country.value(RemittanceCode(code)); }
    // The table's code of a name ("" when the name is not in the table).
    QString natureCode(const QString& name) const { return m_natureCodes.value(name); }
    QString countryCode(const QString& name) const { return m_countryCodes.value(name); }
private:
    QHash<QString, QString> m_nature, m_country;            // padded code -> name
    QHash<QString, QString> m_natureCodes, m_countryCodes;  // name -> code as stored
};

} // namespace mendora
