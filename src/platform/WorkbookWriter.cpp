/*
 * Streams cells into an .xlsx file through libxlsxwriter, writing a part file beside the target
 * that takes the target's place only when close() succeeds. Every call first asks ready(), so the
 * first failure stops all later writing. failed() keeps only that first error. The constructor
 * creates the library workbook and its three formats. addSheet sets the current sheet that
 * writeHeading, writeRow and write fill. close() checks the folder, creates the replacement, lets
 * the library write, makes the part owner-only and commits it.
 */
#include "platform/WorkbookWriter.h"
#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <xlsxwriter.h>

namespace mendora {

using Kind = WorkbookError::Kind;

WorkbookWriter::WorkbookWriter(const QString& path) : m_path(path)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // The library writes the whole file at close(), under the name that replaces the earlier
    // file only once it is whole (FileReplacement).
    // (A link stays: the file it leads to is replaced, with the part beside it.)
    QByteArray native = QFile::encodeName(PartPathOf(FileBehindLinks(path)));
    m_book = workbook_new_opt(native.constData(), &options);
    // With no library workbook, m_error is set here, so every later call stops in ready() and
    // close() returns false at its null check.
    if (!m_book) {
        failed(Kind::WriteFailed, QStringLiteral("cannot start %1").arg(path));
        return;
    }
    m_bold = workbook_add_format(m_book);
    format_set_bold(m_bold);
    m_date = workbook_add_format(m_book);
    format_set_num_format(m_date, "dd/mm/yyyy");
    m_dateTime = workbook_add_format(m_book);
    format_set_num_format(m_dateTime, "dd/mm/yyyy hh:mm:ss");
}

WorkbookWriter::~WorkbookWriter()
{
    if (m_book && !m_closed)
        lxw_workbook_free(m_book);   // nothing is written
}

// Only the first error stands. For a write failure, the message says the earlier file was kept
// when it was not removed and still exists; after setEarlierRemoved(true) it names the path as
// removed. This always returns false, so callers can write return failed(...).
bool WorkbookWriter::failed(Kind kind, const QString& detail, StorageFault fault)
{
    if (!m_error) {
        m_error = WorkbookError::make(kind, detail);
        if (kind == Kind::WriteFailed)
            m_error.message = StorageFailureMessage(
                QStringLiteral("The workbook %1 was not written").arg(QDir::toNativeSeparators(m_path)), fault,
                FolderPlace(m_path),
                !m_earlierRemoved && QFileInfo::exists(m_path)
                    ? QStringLiteral("The earlier file of that name was kept as it was, and nothing else was changed.")
                    : QString(),
                detail, m_earlierRemoved ? QStringList{m_path} : QStringList());
    }
    return false;
}

bool WorkbookWriter::ready()
{
    if (m_error)
        return false;
    if (m_closed)
        return failed(Kind::BadArgument, QStringLiteral("the workbook is already closed"));
    return true;
}

bool WorkbookWriter::addSheet(const QString& name)
{
    if (!ready())
        return false;
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    // Examples: "Q1'" is refused for its trailing quote, "Jan/Feb" for its slash, and a
    // 32-character name for its length.
    bool bad = name.isEmpty() || name.size() > 31 || name.startsWith(u'\'') || name.endsWith(u'\'');
    for (QChar c : name)
        if (forbidden.contains(c))
            bad = true;
    if (bad)
        return failed(Kind::BadArgument, QStringLiteral("\"%1\" cannot name a sheet").arg(name));
    // The comparison ignores letter case, so "sheet1" after "Sheet1" is refused before the library
    // sees it.
    for (const QString& other : std::as_const(m_names))
        if (other.compare(name, Qt::CaseInsensitive) == 0)
            return failed(Kind::BadArgument, QStringLiteral("a second sheet named \"%1\"").arg(name));
    QByteArray utf8 = name.toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(m_book, utf8.constData());
    if (!sheet)
        return failed(Kind::BadArgument, QStringLiteral("\"%1\" cannot name a sheet").arg(name));
    // The new sheet becomes the current one; earlier sheets are not written to again.
    m_sheet = sheet;
    m_sheets.push_back(sheet);
    m_names.append(name);
    return true;
}

bool WorkbookWriter::writeHeading(const QStringList& headings)
{
    if (!ready())
        return false;
    if (!m_sheet)
        return failed(Kind::BadArgument, QStringLiteral("no sheet to write to"));
    // An empty heading is skipped and its cell stays blank. Index c is already 0-based, so
    // headings[0] lands in A1.
    for (int c = 0; c < headings.size(); ++c) {
        if (headings[c].isEmpty())
            continue;
        QByteArray utf8 = headings[c].toUtf8();
        lxw_error e = worksheet_write_string(m_sheet, 0, lxw_col_t(c), utf8.constData(), m_bold);
        if (e != LXW_NO_ERROR)
            return failed(Kind::BadArgument, QStringLiteral("heading %1: %2").arg(c + 1).arg(QString::fromUtf8(lxw_strerror(e))));
    }
    return true;
}

bool WorkbookWriter::writeRow(int row, const QVariantList& values)
{
    // values[0] goes to column 1. The closing ready() makes an empty list on a failed or closed
    // writer still give false.
    for (int c = 0; c < values.size(); ++c)
        if (!write(row, c + 1, values[c]))
            return false;
    return ready();
}

bool WorkbookWriter::write(int row, int column, const QVariant& value)
{
    if (!ready())
        return false;
    if (!m_sheet)
        return failed(Kind::BadArgument, QStringLiteral("no sheet to write to"));
    if (row < 1 || row > 1048576 || column < 1 || column > 16384)
        return failed(Kind::BadArgument, QStringLiteral("no cell at row %1, column %2").arg(row).arg(column));
    // A null or invalid value counts as written, with nothing sent to the sheet.
    if (!value.isValid() || value.isNull())
        return true;
    lxw_row_t r = lxw_row_t(row - 1);
    lxw_col_t c = lxw_col_t(column - 1);
    lxw_error e = LXW_NO_ERROR;
    // NaN and infinity are refused. Otherwise the library's result goes to e and is checked once
    // at the end.
    auto writeNumber = [&](double d) {
        if (!std::isfinite(d))
            return failed(Kind::BadArgument, QStringLiteral("row %1, column %2: not a number").arg(row).arg(column));
        e = worksheet_write_number(m_sheet, r, c, d, nullptr);
        return true;
    };
    auto writeWhen = [&](const QDate& d, const QTime& t, lxw_format* format) {
        lxw_datetime when{};
        when.year = d.year();
        when.month = d.month();
        when.day = d.day();
        when.hour = t.hour();
        when.min = t.minute();
        // Milliseconds become a fraction of a second: 12:30:05.250 gives sec 5.25.
        when.sec = t.second() + t.msec() / 1000.0;
        e = worksheet_write_datetime(m_sheet, r, c, &when, format);
    };
    // Money is a type of its own, so its typeId matches none of the cases below; it is tested
    // first and written as a plain number.
    if (value.metaType() == QMetaType::fromType<Money>()) {
        if (!writeNumber(value.value<Money>().toDouble()))
            return false;
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            e = worksheet_write_boolean(m_sheet, r, c, value.toBool(), nullptr);
            break;
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
        case QMetaType::Double: case QMetaType::Float:
            if (!writeNumber(value.toDouble()))
                return false;
            break;
        case QMetaType::QDate:
            if (!value.toDate().isValid())
                return failed(Kind::BadArgument, QStringLiteral("row %1, column %2: not a date").arg(row).arg(column));
            // A date alone is written as midnight with the dd/mm/yyyy format.
            writeWhen(value.toDate(), QTime(0, 0), m_date);
            break;
        case QMetaType::QDateTime: {
            QDateTime dt = value.toDateTime();
            if (!dt.isValid())
                return failed(Kind::BadArgument, QStringLiteral("row %1, column %2: not a date").arg(row).arg(column));
            writeWhen(dt.date(), dt.time(), m_dateTime);
            break;
        }
        default: {
            // Any other type is written as its text form. An empty text leaves the cell blank, and
            // text past 32767 characters, a cell's limit, is refused.
            QString text = value.toString();
            if (text.isEmpty())
                return true;
            if (text.size() > 32767)
                return failed(Kind::BadArgument, QStringLiteral("row %1, column %2: a text longer than a cell holds").arg(row).arg(column));
            QByteArray utf8 = text.toUtf8();
            e = worksheet_write_string(m_sheet, r, c, utf8.constData(), nullptr);
            break;
        }
        }
    }
    if (e != LXW_NO_ERROR)
        return failed(Kind::BadArgument, QStringLiteral("row %1, column %2: %3").arg(row).arg(column).arg(QString::fromUtf8(lxw_strerror(e))));
    return true;
}

bool WorkbookWriter::setActiveSheet(int index)
{
    if (!ready())
        return false;
    // index counts from 0 in the order the sheets were added.
    if (index < 0 || index >= int(m_sheets.size()))
        return failed(Kind::BadArgument, QStringLiteral("no sheet %1").arg(index));
    worksheet_activate(m_sheets[size_t(index)]);
    return true;
}

bool WorkbookWriter::close()
{
    // A second close writes nothing and repeats the first outcome.
    if (m_closed)
        return !m_error;
    if (!m_book)
        return false;
    // A workbook needs at least one sheet, so an empty one gets "Sheet1".
    if (m_sheets.empty() && !m_error)
        addSheet(QStringLiteral("Sheet1"));
    // m_closed is set before any outcome so that the destructor leaves m_book alone afterward.
    m_closed = true;
    // A missing folder is reported before anything is created beside the target.
    if (!m_error && !QFileInfo(m_path).absoluteDir().exists())
        failed(Kind::WriteFailed, QStringLiteral("the folder does not exist"));
    if (m_error) {
        lxw_workbook_free(m_book);
        return false;
    }
    // The file is made owner-only before the library writes it (it truncates, keeping the mode):
    // a workbook holds a statement's names and PANs.
    FileReplacement out(m_path);
    // If the replacement cannot be created, the library workbook is freed unwritten and the
    // replacement's own error and fault are reported.
    if (!out.create()) {
        lxw_workbook_free(m_book);
        return failed(Kind::WriteFailed, out.errorString(), out.fault());
    }
    // The library says a refused write in its own words ("Zip generic error ZIP_ERRNO"): the
    // system's error it met says whether the disk is full or read-only.
    errno = 0;
    lxw_error e = workbook_close(m_book);
    if (e != LXW_NO_ERROR) {
        const int why = errno;
        return failed(Kind::WriteFailed, why != 0 ? QString::fromLocal8Bit(std::strerror(why)) : QString::fromUtf8(lxw_strerror(e)),
                      StorageFaultOfErrno(why));
    }
    // The finished part is set to owner read and write only before it takes the target's name.
    if (!QFile::setPermissions(out.partPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return failed(Kind::WriteFailed, QStringLiteral("the workbook could not be made private"));
    // commit() puts the part in the target's place; its failure carries the replacement's error
    // and fault.
    if (!out.commit())
        return failed(Kind::WriteFailed, out.errorString(), out.fault());
    return true;
}

} // namespace mendora
