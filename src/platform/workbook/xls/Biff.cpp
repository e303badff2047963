#include "platform/workbook/xls/Biff.h"

#include <algorithm>

namespace mendora::xls {

bool ReadRecord(CompoundFile::Stream& s, Record& r)
{
    uchar head[4];
    if (!s.read(head, 4))
        return false;
    r.type = U16(head);
    quint16 len = U16(head + 2);
    r.data.resize(len);
    return len == 0 || s.read(r.data.data(), len);
}

namespace {

// The name a decoder knows a code page by, as a CODEPAGE record numbers it.
QByteArray CodePageName(int number)
{
    switch (number) {
    case 367: case 1200: case 32769: return "windows-1252";   // ASCII, or numbers that mean no 8-bit page
    case 932: return "windows-31j";
    case 10000: case 32768: return "macintosh";
    case 10006: return "x-mac-greek";
    case 10007: return "x-mac-cyrillic";
    case 10029: return "x-mac-centraleurroman";
    case 10081: return "x-mac-turkish";
    default: break;
    }
    for (const char* form : {"windows-%1", "cp%1", "ibm-%1"}) {
        const QByteArray name = QByteArray(form).replace("%1", QByteArray::number(number));
        if (QStringDecoder(name.constData()).isValid())
            return name;
    }
    return "windows-1252";
}

bool IsMultiByte(int number)
{
    switch (number) {
    case 932: case 936: case 949: case 950: case 1361: case 10001: case 10002: case 10003: case 10008:
        return true;
    default:
        return false;
    }
}

} // namespace

void CodePage::set(int number)
{
    m_name = CodePageName(number);
    QStringDecoder probe(m_name.constData());
    if (!probe.isValid()) {
        m_name = "windows-1252";
        probe = QStringDecoder(m_name.constData());
    }
    m_multiByte = IsMultiByte(number);
    if (m_multiByte)
        return;
    // Every byte at once: a single-byte page gives one character for each.
    char bytes[256];
    for (int b = 0; b < 256; ++b)
        bytes[b] = char(b);
    const QString all = probe.decode(QByteArrayView(bytes, 256));
    for (int b = 0; b < 256; ++b) {
        if (all.size() == 256) {
            m_table[size_t(b)] = all[b].unicode();
            continue;
        }
        QStringDecoder one(m_name.constData());
        const QString s = one.decode(QByteArrayView(bytes + b, 1));
        m_table[size_t(b)] = s.size() == 1 ? s[0].unicode() : (b < 0x80 ? char16_t(b) : char16_t(0xFFFD));
    }
}

QString CodePage::decode(const uchar* p, size_t n) const
{
    if (m_multiByte) {
        QStringDecoder decoder(m_name.constData());
        return decoder.decode(QByteArrayView(reinterpret_cast<const char*>(p), qsizetype(n)));
    }
    QString out(qsizetype(n), Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    for (size_t i = 0; i < n; ++i)
        o[i] = m_table[p[i]];
    return out;
}

QString Biff8String(const std::vector<uchar>& d, size_t at, bool longLength)
{
    size_t need = longLength ? 3 : 2;
    if (at + need > d.size())
        return QString();
    quint32 count = longLength ? U16(d.data() + at) : d[at];
    quint8 flags = d[at + (longLength ? 2 : 1)];
    size_t p = at + need;
    if (flags & 0x08) p += 2;   // rich-text run count
    if (flags & 0x04) p += 4;   // phonetic size
    QString out;
    if (flags & 0x01) {
        for (quint32 i = 0; i < count && p + 2 <= d.size(); ++i, p += 2)
            out += QChar(char16_t(U16(d.data() + p)));
    } else if (p < d.size()) {
        // compressed: the low byte of UTF-16
        out = QString::fromLatin1(reinterpret_cast<const char*>(d.data() + p), qsizetype(std::min<size_t>(count, d.size() - p)));
    }
    return out;
}

QString Biff5String(const CodePage& codePage, const std::vector<uchar>& d, size_t at, bool longLength)
{
    size_t need = longLength ? 2 : 1;
    if (at + need > d.size())
        return QString();
    quint32 count = longLength ? U16(d.data() + at) : d[at];
    size_t p = at + need;
    return codePage.decode(d.data() + p, std::min<size_t>(count, d.size() - p));
}

QString ErrorCode(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    default: return QStringLiteral("#N/A");
    }
}

void Globals::settle()
{
    dateXfs.resize(xfFormats.size());
    for (size_t k = 0; k < xfFormats.size(); ++k) {
        auto it = customDateFormats.constFind(xfFormats[k]);
        dateXfs[k] = it != customDateFormats.cend() ? it.value() : IsDateFormatId(xfFormats[k]);
    }
}

namespace {

// Calls the progress call every megabyte of the stream read; false when it cancels.
class Pace {
public:
    Pace(const Records& records, const std::function<bool(int)>& progress) : m_records(records), m_progress(progress) {}
    bool operator()()
    {
        if (!m_progress || m_records.position() < m_next)
            return true;
        m_next = m_records.position() + kBytes;
        const quint64 size = std::max<quint64>(m_records.size(), 1);
        return m_progress(int(std::min<quint64>(999, m_records.position() * 1000 / size)));
    }

private:
    static constexpr quint64 kBytes = 1 << 20;
    const Records& m_records;
    const std::function<bool(int)>& m_progress;
    quint64 m_next = kBytes;
};

// A record and the CONTINUE records after it read as one stream of bytes, one record held at a
// time (the shared string table). Where a string's characters go on in the next record, that
// record starts with a flags byte. The CONTINUE records past what is read are left for drain().
class Continued {
public:
    Continued(Records& records, std::vector<uchar> first, Pace& pace)
        : m_records(records), m_data(std::move(first)), m_pace(pace) {}

    bool byte(uchar& out)
    {
        while (m_off >= m_data.size())
            if (!nextRecord())
                return false;
        out = m_data[m_off++];
        return true;
    }
    bool u16(quint32& out)
    {
        uchar a, b;
        if (!byte(a) || !byte(b)) return false;
        out = quint32(a) | (quint32(b) << 8);
        return true;
    }
    bool u32(quint32& out)
    {
        quint32 lo, hi;
        if (!u16(lo) || !u16(hi)) return false;
        out = lo | (hi << 16);
        return true;
    }
    bool skip(quint64 n)
    {
        while (n > 0) {
            while (m_off >= m_data.size())
                if (!nextRecord())
                    return false;
            const quint64 take = std::min<quint64>(n, m_data.size() - m_off);
            m_off += size_t(take);
            n -= take;
        }
        return true;
    }
    bool chars(quint32 count, bool high, QString& out)
    {
        while (count > 0) {
            if (m_off >= m_data.size()) {
                if (!nextRecord() || m_data.empty())
                    return false;
                high = m_data[0] & 1;
                m_off = 1;
                continue;
            }
            const size_t width = high ? 2 : 1;
            const size_t avail = (m_data.size() - m_off) / width;
            if (avail == 0)
                return false;
            const size_t take = std::min<size_t>(count, avail);
            const uchar* p = m_data.data() + m_off;
            if (high) {
                const qsizetype at = out.size();
                out.resize(at + qsizetype(take));
                char16_t* o = reinterpret_cast<char16_t*>(out.data()) + at;
                for (size_t i = 0; i < take; ++i)
                    o[i] = char16_t(U16(p + 2 * i));
            } else {
                out += QLatin1StringView(reinterpret_cast<const char*>(p), qsizetype(take));   // the low bytes
            }
            m_off += take * width;
            count -= quint32(take);
        }
        return true;
    }
    // Passes over the CONTINUE records left; false when cancelled.
    bool drain()
    {
        while (nextRecord()) {}
        return !m_cancelled;
    }
    bool cancelled() const { return m_cancelled; }

private:
    bool nextRecord()
    {
        if (m_ended)
            return false;
        if (!m_pace()) {
            m_cancelled = m_ended = true;
            return false;
        }
        if (!m_records.next(m_next)) {
            m_ended = true;
            return false;
        }
        if (m_next.type != kContinue) {
            m_records.unread(m_next);
            m_ended = true;
            return false;
        }
        std::swap(m_data, m_next.data);   // both buffers kept for the records to come
        m_off = 0;
        return true;
    }

    Records& m_records;
    std::vector<uchar> m_data;
    Record m_next;
    size_t m_off = 0;
    bool m_ended = false, m_cancelled = false;
    Pace& m_pace;
};

bool ReadSharedStrings(Continued& in, Globals& g)
{
    quint32 total = 0, unique = 0;
    if (!in.u32(total) || !in.u32(unique))
        return false;
    QString text;
    for (quint32 i = 0; i < unique; ++i) {
        quint32 count = 0, runs = 0, ext = 0;
        uchar flags = 0;
        if (!in.u16(count) || !in.byte(flags))
            return false;
        if ((flags & 0x08) && !in.u16(runs))
            return false;
        if ((flags & 0x04) && !in.u32(ext))
            return false;
        text.resize(0);
        text.reserve(qsizetype(count));
        if (!in.chars(count, flags & 0x01, text) || !in.skip(quint64(runs) * 4 + ext))
            return false;
        if (!g.strings.add(text))
            return false;
    }
    return true;
}

WorkbookError Cancelled() { return WorkbookError::make(WorkbookError::Kind::Cancelled, QStringLiteral("cancelled")); }

} // namespace

bool ReadGlobals(CompoundFile::Stream& s, Globals& g, WorkbookError& error, const std::function<bool(int)>& progress)
{
    Records records(s);
    Pace pace(records, progress);
    Record r;
    if (!records.next(r) || r.type != kBof || r.data.size() < 4) {
        error = Damaged(QStringLiteral("the workbook stream does not start with BOF"));
        return false;
    }
    quint16 version = U16(r.data.data());
    g.biff8 = version == 0x0600;
    if (version != 0x0600 && version != 0x0500) {
        error = WorkbookError::make(WorkbookError::Kind::NotWorkbook, QStringLiteral("an unsupported BIFF version"));
        return false;
    }
    for (;;) {
        if (!pace()) {
            error = Cancelled();
            return false;
        }
        if (!records.next(r)) {
            error = Damaged(QStringLiteral("the workbook globals end too soon"));
            return false;
        }
        const auto& d = r.data;
        if (g.sheets.size() > size_t(limits::kListEntries) || g.xfFormats.size() > size_t(limits::kListEntries)
            || g.customDateFormats.size() > limits::kListEntries) {
            error = Damaged(QStringLiteral("too many sheets or formats"));
            return false;
        }
        switch (r.type) {
        case kEof:
            g.settle();
            return true;
        case kFilePass:
            g.password = true;
            return true;   // everything after it is encrypted
        case kDateMode:
            if (d.size() >= 2) g.date1904 = U16(d.data()) == 1;
            break;
        case kCodePage:
            if (d.size() >= 2 && !g.biff8) g.codePage.set(U16(d.data()));
            break;
        case kWindow1:
            if (d.size() >= 12) g.activeTab = U16(d.data() + 10);
            break;
        case kBoundSheet:
            if (d.size() >= 7) {
                BoundSheet b;
                b.offset = U32(d.data());
                b.type = d[5];
                b.name = g.biff8 ? Biff8String(d, 6, false) : Biff5String(g.codePage, d, 6, false);
                g.sheets.push_back(b);
            }
            break;
        case kXf:
            if (d.size() >= 4) g.xfFormats.push_back(U16(d.data() + 2));
            break;
        case kFormat:
            if (d.size() >= 3) {
                QString code = g.biff8 ? Biff8String(d, 2, true) : Biff5String(g.codePage, d, 2, false);
                g.customDateFormats.insert(U16(d.data()), IsDateFormatCode(code));
            }
            break;
        case kSst:
            if (g.biff8) {
                // Read as a stream, one record held at a time, whatever the count of CONTINUE
                // records after it.
                Continued in(records, std::move(r.data), pace);
                const bool read = ReadSharedStrings(in, g);
                if (in.cancelled() || !in.drain()) {
                    error = Cancelled();
                    return false;
                }
                if (!read) {
                    error = Damaged(QStringLiteral("the shared string table is broken"));
                    return false;
                }
            }
            break;
        default:
            break;
        }
    }
}

} // namespace mendora::xls
