#pragma once
// The challan and deductee lists of the wizard's correction pages, read from the regular
// statement file. A list keeps only where each of its records starts in the file and reads a
// record again when it is shown, so a challan of several hundred thousand deductees costs a few
// bytes a row.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace mendora {

class LineBytesReader;

struct FvuColumn {
    const char* header;
    int widthTwips;   // 0: hidden; -1: the list's default width
    int field;        // the record field shown (from 1)
    bool date;        // a ddmmyyyy date shown as dd/mm/yyyy
};

// lstWizChallan: one row per CD record.
const std::vector<FvuColumn>& WizChallanColumns();
// lstWizDeductee: one row per DD record of one challan.
const std::vector<FvuColumn>& WizDeducteeColumns();

// A ddmmyyyy field as dd/mm/yyyy: characters 1 and 2, "/", 3 and 4, "/", the last four. An
// empty field stays empty.
QString FvuDateText(const QString& field);

class FvuRecordList {
public:
    explicit FvuRecordList(const std::vector<FvuColumn>& columns);
    ~FvuRecordList();

    // Every CD record of the file, in file order. False, and an empty list, when the file cannot
    // be opened or a read of it fails (errorString() says why).
    bool loadChallans(const QString& path);
    // The DD records that follow the CD record whose challan number (field 4) is `challanNo`,
    // up to the next CD record; false as loadChallans.
    bool loadDeductees(const QString& path, qint64 challanNo);
    void clear();

    int size() const { return int(m_offsets.size()); }
    const std::vector<FvuColumn>& columns() const { return m_columns; }
    // The column values of row `row`, as the list shows them; a field the record lacks is empty.
    // Empty when the record cannot be read again (errorString() then says why).
    QStringList row(int row) const;
    // Why the file, or a record of it, could not be read; empty when nothing failed.
    QString errorString() const { return m_error; }

private:
    // Reads the file's lines (the file is kept open for the rows); `take` is given each line and
    // where it starts, and stops the reading by returning false.
    bool load(const QString& path, const std::function<bool(qint64 at, std::string_view line)>& take);
    QStringList readRecord(qint64 offset) const;

    const std::vector<FvuColumn>& m_columns;
    std::unique_ptr<LineBytesReader> m_records;
    mutable QString m_error;
    std::vector<qint64> m_offsets;
    mutable int m_cachedRow = -1;
    mutable QStringList m_cached;
};

} // namespace mendora
