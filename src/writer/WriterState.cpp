/*
 * Implements the writing side of WriterState: fields lose carets and line ends, records are
 * numbered from lineNo, and each line goes to the open LineWriter, to the kept lines, or to a
 * HeldLines buffer released later. HeldLines keeps bytes in memory up to its threshold, spills
 * them to a scratch file, and on release streams the file and then memory back through the writer,
 * keeping order. NullableSum and ChallanDeltas add amounts with SQL-like Null handling; the rest
 * formats amounts and dates and strips characters from names.
 */
#include "writer/WriterState.h"
#include "platform/Vb.h"

#include <QDir>
#include <cerrno>

namespace mendora {

namespace {

// The text with its line ends (and, for a field, its carets) made blanks; no copy when it holds
// none, which is nearly always: this runs over every field and line of a million-row statement.
template <bool withCaret>
QString Blanked(const QString& text)
{
    // Carets count only for fields; in a whole line they are the field separators and stay.
    const auto special = [](char16_t u) { return u == u'\n' || u == u'\r' || (withCaret && u == u'^'); };
    const char16_t* const begin = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* const end = begin + text.size();
    const char16_t* p = begin;
    // Text with no special character is returned as is, so the common case makes no copy.
    while (p != end && !special(*p))
        ++p;
    if (p == end)
        return text;
    QString out = text;
    // Replacement starts at the first hit; for example field "A^B\r" becomes "A B ".
    for (qsizetype i = p - begin; i < out.size(); ++i)
        if (special(out[i].unicode()))
            out[i] = u' ';
    return out;
}

} // namespace

QString RecordField(const QString& text) { return Blanked<true>(text); }

void WriterState::writeRecord(const QStringList& fieldsFrom2, bool trailingCaret)
{
    // lineNo is raised first, so it always holds the last record's number: with lineNo 4, fields
    // {"X","Y"} and trailingCaret, the line is "5^X^Y^".
    ++lineNo;
    QString line = QString::number(lineNo);
    for (const QString& f : fieldsFrom2) {
        line += QLatin1Char('^');
        line += RecordField(f);
    }
    if (trailingCaret)
        line += QLatin1Char('^');
    writeLine(line);
}

void WriterState::writeFields(const QStringList& fields, bool trailingCaret)
{
    QString line;
    // Carets go only between fields and lineNo is not touched; the caller numbered field 1.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += QLatin1Char('^');
        line += RecordField(fields[i]);
    }
    if (trailingCaret)
        line += QLatin1Char('^');
    writeLine(line);
}

WriterError WriteRefused(const LineWriter& out)
{
    return WriterError(QStringLiteral("Could not write to %1: %2").arg(QDir::toNativeSeparators(out.path()), out.errorString()),
                       out.fault(), out.failedPlace());
}

void WriterState::writeLine(const QString& composed)
{
    // The line end is the writer's own: one inside a field would split the record.
    const QString line = Blanked<false>(composed);
    // Lines are kept when asked or when there is no file; this text overload ignores held, only
    // the byte overload diverts to it.
    if (keepLines || !out)
        lines.append(line);
    if (out && !out->write(line))
        throw WriteRefused(*out);
}

void WriterState::writeLine(QByteArrayView cp1252Line)
{
    QByteArray blanked;   // a copy only for a line with a CR or LF in it
    QByteArrayView line = cp1252Line;
    if (line.contains('\r') || line.contains('\n')) {
        blanked = line.toByteArray();
        blanked.replace('\r', ' ').replace('\n', ' ');
        line = blanked;
    }
    // A held line goes only to the buffer: it is neither kept nor written until release passes it
    // on.
    if (held) {
        held->append(line);
        return;
    }
    if (keepLines || !out)
        lines.append(DecodeCp1252(line));
    if (out && !out->writeBytes(line))
        throw WriteRefused(*out);
}

HeldLines::HeldLines(qsizetype inMemory, qint64 chunk) : m_inMemory(inMemory), m_chunk(std::max<qint64>(1, chunk)) {}
HeldLines::~HeldLines() = default;

void HeldLines::append(QByteArrayView cp1252Line)
{
    // Room for the whole in-memory part at once: growing a buffer of megabytes line by line
    // costs more than composing the lines.
    if (m_memory.capacity() < m_inMemory + cp1252Line.size() + 2)
        m_memory.reserve(m_inMemory + cp1252Line.size() + 2);
    m_memory.append(cp1252Line.data(), cp1252Line.size());
    m_memory.append("\r\n", 2);
    // Once the buffer reaches inMemory bytes it all goes to the scratch file and memory restarts
    // empty, so file content always precedes memory content.
    if (m_memory.size() < m_inMemory)
        return;
    if (!m_file) {
        auto file = std::make_unique<ScratchFile>();
        // The scratch file is made on the first spill only, so a small challan never touches the
        // disk.
        if (!file->open())
            throw WriterError(QStringLiteral("Could not make a temporary file: %1").arg(file->errorString()), file->fault(),
                              file->failedPlace());
        m_file = std::move(file);
    }
    if (!m_file->write(m_memory))
        throw WriterError(QStringLiteral("Could not write to %1: %2").arg(QDir::toNativeSeparators(m_file->path()), m_file->errorString()),
                          m_file->fault(), m_file->failedPlace());
    m_memory.resize(0);
}

void HeldLines::release(WriterState& w)
{
    QByteArray partLine;
    if (m_file) {
        auto unread = [this] {
            return WriterError(QStringLiteral("Could not read %1: %2").arg(QDir::toNativeSeparators(m_file->path()), m_file->errorString()),
                               m_file->fault(), m_file->failedPlace());
        };
        if (!m_file->rewind())
            throw unread();
        // The constructor clamps chunk to at least 1; a read of 0 ends the loop, a negative one
        // stops with the read error.
        QByteArray chunk(m_chunk, Qt::Uninitialized);
        for (;;) {
            const qint64 n = m_file->read(chunk.data(), chunk.size());
            if (n < 0)
                throw unread();
            if (n == 0)
                break;
            pass(w, QByteArrayView(chunk.constData(), n), partLine);
        }
        m_file.reset();
    }
    // Memory holds the newest lines, so it is passed after the file's content.
    pass(w, m_memory, partLine);
    m_memory.clear();
}

void HeldLines::pass(WriterState& w, QByteArrayView chunk, QByteArray& partLine)
{
    if (w.out && !w.out->writeRawBytes(chunk))
        throw WriteRefused(*w.out);
    if (!w.keepLines && w.out)
        return;
    // Lines kept as text: a chunk may end inside a line.
    partLine += chunk;
    qsizetype start = 0;
    // Lines are cut at each CRLF and an unfinished tail waits in partLine: a chunk ending "AB\r"
    // then one of "\nCD\r\n" yields "AB" and "CD".
    for (qsizetype end; (end = partLine.indexOf("\r\n", start)) >= 0; start = end + 2)
        w.lines.append(DecodeCp1252(partLine.mid(start, end - start)));
    partLine.remove(0, start);
}

void NullableSum::add(const QVariant& v)
{
    // Invalid and Null values leave the sum untouched, so an all-Null column stays nullopt.
    if (v.isValid() && !v.isNull())
        add(std::optional<Money>(NullToZero(v)));
}

void ChallanDeltas::updated(int column, const std::optional<Money>& corrected, const std::optional<Money>& filed)
{
    // A Null corrected value counts the filed one on the revised side; a Null filed value is
    // skipped on the filed side.
    m_revisedElseFiled[column].add(corrected ? corrected : filed);
    m_filed[column].add(filed);
}

void ChallanDeltas::added(int column, const std::optional<Money>& corrected)
{
    m_addedLessDeleted[column] += corrected.value_or(Money());
}

void ChallanDeltas::deleted(int column, const std::optional<Money>& filed)
{
    m_addedLessDeleted[column] -= filed.value_or(Money());
}

Money ChallanDeltas::updatedDelta(int column) const
{
    const std::optional<Money> a = m_revisedElseFiled[column].value();
    const std::optional<Money> b = m_filed[column].value();
    // Rows (corrected Null, filed 100) and (120, 100) give 220 less 200, so 20; if either side saw
    // only Nulls the updated part is 0.
    return a && b ? *a - *b : Money();
}

void WriterState::resetCounters()
{
    // Zeroes the batch header and Form 27A figures so one batch's totals do not carry into the
    // next.
    chlnAmtC2 = chlnAmtC3 = chlnAmtC9 = Money();
    noPersonC3 = noPersonC4 = noPersonC5 = noPersonC9 = 0;
    grossAmtC3 = grossAmtC9 = tdsAmtC3 = tdsAmtC9 = Money();
}

QString AmountField(const Row& row, const QString& column) { return FormatAmount(row.money(column)); }
QString DateField(const Row& row, const QString& column) { return FormatDate(row.date(column), u"ddmmyyyy"); }

QString FormatAmount(const Money& value) { return Format(value, u"#############0.00"); }

QString FormatAmount(const QVariant& value)
{
    // Money is formatted as is, numeric types through double, anything else through Val of its
    // text.
    if (value.metaType() == QMetaType::fromType<Money>())
        return FormatAmount(value.value<Money>());
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: case QMetaType::UInt: case QMetaType::ULongLong:
        return FormatAmount(Money::fromDouble(value.toDouble()));
    default:
        break;
    }
    return FormatAmount(Money::fromDouble(Val(value.toString())));
}

Money NullToZero(const QVariant& value) { return Money::fromVariantOrZero(value); }

static QString withoutChars(const QString& text, const QString& chars)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!chars.contains(c)) out.append(c);
    return out;
}

QString CleanFileName(const QString& text)
{
    // Control characters (a CR inside a filed name) never reach a folder name either.
    QString out = withoutChars(text, QStringLiteral("\\/:*?\"<>|)( "));
    // Code points below 0x20 and 0x7f are dropped too, so a CR or tab inside a filed name never
    // reaches a folder name.
    out.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
    return out;
}
QString CleanPersonName(const QString& text) { return withoutChars(text, QStringLiteral("\\/:*?\"<>|)(")); }

} // namespace mendora
