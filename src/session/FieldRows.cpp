#include "platform/Text.h"
#include "session/FieldRows.h"
#include "platform/Database.h"
#include "platform/Vb.h"

#include <QSqlQuery>

namespace mendora {

bool IsDateKind(BoxKind kind)
{
    return kind == BoxKind::DateText || kind == BoxKind::Date || kind == BoxKind::MaskedDate;
}

QString FieldValueText(const QVariant& v, BoxKind kind)
{
    if (!v.isValid() || v.isNull())
        return QString();
    if (IsDateKind(kind)) {
        const QDate d = DateFromDb(v);
        if (d.isValid())
            return FormatDate(d, u"dd/mm/yyyy");
    }
    return CStr(v);
}

namespace {

struct ColumnRead {
    QString box;
    BoxKind kind;
};

// Reads the listed columns of one record into the view, by position.
void readRecord(Database& db, const StoredRecord& record, const QStringList& columns, const QList<ColumnRead>& boxes,
                FieldValues& into)
{
    if (columns.isEmpty())
        return;
    // Bracketed names: an unknown column is an error, where a double-quoted one would read as text.
    QStringList quoted;
    for (const QString& c : columns)
        quoted << QLatin1Char('[') + c + QLatin1Char(']');
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM [%2] WHERE %3 ORDER BY rowid LIMIT 1")
                              .arg(quoted.join(QStringLiteral(", ")), record.table, record.where),
                          record.binds);
    if (!q.next())
        return;
    for (int i = 0; i < boxes.size(); ++i)
        into.set(boxes[i].box, FieldValueText(q.value(i), boxes[i].kind));
}

} // namespace

FieldValues ReadFieldValues(Database& db, const FieldTables& tables, const StatementPeriod& period,
                            const std::optional<StoredRecord>& filed, const std::optional<StoredRecord>& corrected)
{
    QStringList filedColumns, correctedColumns;
    QList<ColumnRead> filedBoxes, correctedBoxes;
    for (const FieldTable& table : tables) {
        for (const FieldRow& row : table) {
            if (!row.admits(period))
                continue;
            if (row.filedBox && row.filedColumn) {
                filedColumns << QString::fromLatin1(row.filedColumn);
                filedBoxes << ColumnRead{QString::fromLatin1(row.filedBox), row.filedKind};
            }
            if (row.correctedBox && row.correctedColumn) {
                correctedColumns << QString::fromLatin1(row.correctedColumn);
                correctedBoxes << ColumnRead{QString::fromLatin1(row.correctedBox), row.correctedKind};
            }
        }
    }
    FieldValues values;
    if (filed)
        readRecord(db, *filed, filedColumns, filedBoxes, values);
    if (corrected)
        readRecord(db, *corrected, correctedColumns, correctedBoxes, values);
    return values;
}

QStringList BoxNames(const FieldTables& tables, FieldColumn column)
{
    QStringList names;
    for (const FieldTable& table : tables)
        for (const FieldRow& row : table)
            if (const char* box = column == FieldColumn::Filed ? row.filedBox : row.correctedBox)
                names << QString::fromLatin1(box);
    return names;
}

// ---- Forms with one column -----------------------------------------------------------------------

QList<FieldTable> FieldLines(FieldTable rows)
{
    QList<FieldTable> lines;
    size_t start = 0;
    for (size_t i = 1; i <= rows.size(); ++i)
        if (i == rows.size() || !rows[i].besidePrevious) {
            lines << rows.subspan(start, i - start);
            start = i;
        }
    return lines;
}

const FieldRow* FindFieldRow(const FieldTables& tables, const QString& box)
{
    for (const FieldTable& table : tables)
        for (const FieldRow& row : table)
            for (const char* name : {row.filedBox, row.correctedBox})
                if (name && box == QLatin1String(name))
                    return &row;
    return nullptr;
}


// ---- one-column forms: frames and pop-up frames ----------------------------------------------------

const FieldFrame* FindFrame(FieldFrames frames, const QString& name)
{
    for (const FieldFrame& f : frames)
        if (f.name && name == QLatin1String(f.name))
            return &f;
    return nullptr;
}

namespace {

// Whether `frame` is `outer` or stands in it, however deep.
bool standsIn(FieldFrames frames, const char* frame, const QString& outer)
{
    for (int depth = 0; frame && depth <= int(frames.size()); ++depth) {
        if (outer == QLatin1String(frame))
            return true;
        const FieldFrame* f = FindFrame(frames, QLatin1String(frame));
        frame = f ? f->within : nullptr;
    }
    return false;
}

} // namespace

QStringList FrameBoxes(FieldFrames frames, FieldTable rows, const QString& frame)
{
    QStringList boxes;
    for (const FieldRow& row : rows)
        if (row.correctedBox && standsIn(frames, row.frame, frame))
            boxes << QLatin1String(row.correctedBox);
    return boxes;
}

bool TakesTyping(const FieldRow& row, const StatementPeriod& period)
{
    return row.admits(period) && (!row.typingGate || row.typingGate(period));
}

} // namespace mendora
