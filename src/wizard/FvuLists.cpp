#include "wizard/FvuLists.h"
#include "platform/TextFile.h"
#include "platform/Vb.h"

namespace mendora {

namespace {

// The record type (field 2) and the field 4 of a raw line, without splitting the whole line.
QByteArray RawField(const QByteArray& line, int field)
{
    qsizetype start = 0;
    for (int k = 1; k < field; ++k) {
        start = line.indexOf('^', start);
        if (start < 0)
            return QByteArray();
        ++start;
    }
    qsizetype end = line.indexOf('^', start);
    if (end < 0)
        end = line.size();
    QByteArray f = line.mid(start, end - start);
    if (f.endsWith('\n'))
        f.chop(1);
    if (f.endsWith('\r'))
        f.chop(1);
    return f;
}

} // namespace

const std::vector<FvuColumn>& WizChallanColumns()
{
    static const std::vector<FvuColumn> c = {
        {"Challan No", 750, 4, false},  {"Tds Code", 750, 21, false}, {"Amt Deposited", -1, 27, false},
        {"Date of Deposit", -1, 18, true}, {"Challan", 0, 12, false}, {"Bsr", 0, 16, false},
        {"Tds", 0, 22, false},          {"Sur", 0, 23, false},        {"EduCess", 0, 24, false},
        {"int", 0, 25, false},          {"Other", 0, 26, false},      {"ChequeNo", 0, 36, false},
    };
    return c;
}

const std::vector<FvuColumn>& WizDeducteeColumns()
{
    static const std::vector<FvuColumn> c = {
        {"Sr No", 750, 5, false},   {"PAN", -1, 10, false},      {"Name", 1500, 13, false},
        {"Gross", -1, 22, false},   {"Tot.TDS Amt.", -1, 17, false}, {"Ded. Code", 0, 8, false},
        {"TDS.", 0, 14, false},     {"Sur.", 0, 15, false},      {"Edu.", 0, 16, false},
        {"DatePaid.", 0, 23, true}, {"DateDed.", 0, 24, true},   {"Rate", 0, 26, false},
        {"Reason", 0, 30, false},
    };
    return c;
}

QString FvuDateText(const QString& field)
{
    if (field.isEmpty())
        return QString();
    return field.left(2) + QLatin1Char('/') + field.mid(2, 2) + QLatin1Char('/') + field.right(4);
}

void FvuRecordList::clear()
{
    m_offsets.clear();
    m_cachedRow = -1;
    m_cached.clear();
    if (m_file.isOpen())
        m_file.close();
}

bool FvuRecordList::open(const QString& path)
{
    clear();
    m_file.setFileName(path);
    return m_file.open(QIODevice::ReadOnly);
}

bool FvuRecordList::loadChallans(const QString& path)
{
    if (!open(path))
        return false;
    for (;;) {
        const qint64 at = m_file.pos();
        const QByteArray line = m_file.readLine();
        if (line.isEmpty())
            break;
        if (RawField(line, 2) == "CD")
            m_offsets.push_back(at);
    }
    return true;
}

bool FvuRecordList::loadDeductees(const QString& path, qint64 challanNo)
{
    if (!open(path))
        return false;
    bool found = false;
    for (;;) {
        const qint64 at = m_file.pos();
        const QByteArray line = m_file.readLine();
        if (line.isEmpty())
            break;
        const QByteArray type = RawField(line, 2);
        if (found && type == "CD")
            break;
        if (type == "CD" && qint64(Val(QString::fromLatin1(RawField(line, 4)))) == challanNo)
            found = true;
        else if (found && type == "DD")
            m_offsets.push_back(at);
    }
    return true;
}

QStringList FvuRecordList::readRecord(qint64 offset) const
{
    if (!m_file.isOpen() || !m_file.seek(offset))
        return QStringList();
    QByteArray line = m_file.readLine();
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return DecodeCp1252(line).split(QLatin1Char('^'));
}

QStringList FvuRecordList::row(int row) const
{
    if (row < 0 || row >= size())
        return QStringList();
    if (row == m_cachedRow)
        return m_cached;
    const QStringList fields = readRecord(m_offsets[size_t(row)]);
    QStringList values;
    values.reserve(qsizetype(m_columns.size()));
    for (const FvuColumn& c : m_columns) {
        const QString f = FieldAt(fields, c.field);
        values << (c.date ? FvuDateText(f) : f);
    }
    m_cachedRow = row;
    m_cached = values;
    return values;
}

} // namespace mendora
