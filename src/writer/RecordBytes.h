/*
 * Holds one record's bytes in a buffer that is cleared and refilled for each record, so it
 * allocates only when a record outgrows every earlier one. Every append goes through extend(),
 * which grows the buffer when needed and returns where the new bytes go.
 */
#pragma once
#include <QByteArrayView>
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <memory>

namespace mendora {

// A record's bytes as they are composed. One buffer serves every record of a pass: appending
// stays inline and no record allocates.
class RecordBytes {
public:
    explicit RecordBytes(qsizetype capacity = 1024)
        : m_bytes(new char[size_t(std::max<qsizetype>(1, capacity))]), m_capacity(std::max<qsizetype>(1, capacity)) {}
    void clear() { m_size = 0; }
    qsizetype size() const { return m_size; }
    QByteArrayView view() const { return {m_bytes.get(), m_size}; }
    char* end() { return m_bytes.get() + m_size; }
    // n more bytes at the end, for the caller to fill.
    char* extend(qsizetype n)
    {
        // A pointer from extend() or end() stays valid only until the next growth, which moves the
        // bytes.
        if (m_capacity - m_size < n)
            grow(n);
        char* at = m_bytes.get() + m_size;
        m_size += n;
        return at;
    }
    RecordBytes& operator+=(char c)
    {
        *extend(1) = c;
        return *this;
    }
    RecordBytes& operator+=(QByteArrayView bytes)
    {
        append(bytes.data(), bytes.size());
        return *this;
    }
    void append(const char* bytes, qsizetype n)
    {
        if (n > 0)
            std::memcpy(extend(n), bytes, size_t(n));
    }
    void append(qsizetype n, char c)
    {
        if (n > 0)
            std::memset(extend(n), c, size_t(n));
    }
    void appendNumber(qint64 v)   // as QByteArray::number writes it
    {
        char digits[24];
        char* at = digits + sizeof digits;
        // Taking the magnitude as unsigned lets the lowest qint64 convert without signed overflow.
        // Digits fill the array from its end: -305 writes "5", "0", "3", then "-".
        quint64 magnitude = v < 0 ? 0 - quint64(v) : quint64(v);
        do {
            *--at = char('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (v < 0)
            *--at = '-';
        append(at, digits + sizeof digits - at);
    }
private:
    Q_DECL_COLD_FUNCTION void grow(qsizetype n)
    {
        // The larger of double the capacity and the request wins: capacity 1024 with 1000 used and
        // 5000 asked gives 6000.
        const qsizetype capacity = std::max(2 * m_capacity, m_size + n);
        std::unique_ptr<char[]> bytes(new char[size_t(capacity)]);
        std::memcpy(bytes.get(), m_bytes.get(), size_t(m_size));
        m_bytes = std::move(bytes);
        m_capacity = capacity;
    }
    std::unique_ptr<char[]> m_bytes;
    qsizetype m_capacity;
    qsizetype m_size = 0;
};

} // namespace mendora
