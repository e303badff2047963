#pragma once
// The BIFF records of an .xls workbook stream, Excel 5/95 (BIFF5) and Excel 97 on (BIFF8): the
// record reader, text in either version (8-bit text in the workbook's code page, BIFF8's
// compressed or two-byte characters), the shared string table read on through its CONTINUE
// records as a stream, and the workbook globals (sheets, active tab, date system, formats).
#include "platform/workbook/WorkbookFormats.h"
#include "platform/workbook/xls/CompoundFile.h"

#include <QHash>
#include <QStringDecoder>
#include <array>
#include <vector>

namespace mendora::xls {

enum : quint16 {
    kFormula = 0x0006, kEof = 0x000A, kFilePass = 0x002F, kDateMode = 0x0022, kContinue = 0x003C,
    kWindow1 = 0x003D, kCodePage = 0x0042, kBoundSheet = 0x0085, kDimension = 0x0200,
    kBoolErr = 0x0205, kString = 0x0207, kFormat = 0x041E, kXf = 0x00E0, kBof = 0x0809,
    kSst = 0x00FC, kNumber = 0x0203, kRk = 0x027E, kMulRk = 0x00BD, kLabelSst = 0x00FD, kLabel = 0x0204,
    kRString = 0x00D6, kBlank = 0x0201, kMulBlank = 0x00BE,
};

struct Record {
    quint16 type = 0;
    std::vector<uchar> data;
};

// The next record of the stream; false at its end or where a record runs past it.
bool ReadRecord(CompoundFile::Stream& s, Record& r);

// Records with one record of look-ahead.
class Records {
public:
    explicit Records(CompoundFile::Stream& s) : m_s(s) {}
    bool next(Record& r)
    {
        if (m_has) {
            std::swap(r, m_back);
            m_has = false;
            return true;
        }
        return ReadRecord(m_s, r);
    }
    void unread(Record& r)
    {
        std::swap(m_back, r);
        m_has = true;
    }
    bool seek(quint64 to)
    {
        m_has = false;
        return m_s.seek(to);
    }
    quint64 position() const { return m_s.position(); }
    quint64 size() const { return m_s.size(); }

private:
    CompoundFile::Stream& m_s;
    Record m_back;
    bool m_has = false;
};

// The code page of a BIFF5 workbook's 8-bit text (its CODEPAGE record; Windows-1252 when it has
// none or names one not known). A single-byte code page is decoded through a table made once;
// a double-byte one (the East Asian pages) through a decoder made for each text.
class CodePage {
public:
    CodePage() { set(1252); }
    void set(int number);
    QString decode(const uchar* p, size_t n) const;

private:
    std::array<char16_t, 256> m_table{};
    bool m_multiByte = false;
    QByteArray m_name;
};

// A text with a 16-bit (long) or 8-bit (short) character count starting at `at`: BIFF8's with
// its flags byte, BIFF5's as 8-bit characters in `codePage`. Cut at the record's end.
QString Biff8String(const std::vector<uchar>& d, size_t at, bool longLength);
QString Biff5String(const CodePage& codePage, const std::vector<uchar>& d, size_t at, bool longLength);

// An error value's code ("#N/A") from its BIFF number.
QString ErrorCode(quint8 code);

struct BoundSheet {
    QString name;
    quint32 offset = 0;
    int type = 0;   // 0 worksheet
};

// What the workbook globals say.
struct Globals {
    bool biff8 = true;
    bool password = false;
    bool date1904 = false;
    int activeTab = 0;
    CodePage codePage;
    std::vector<BoundSheet> sheets;
    std::vector<quint16> xfFormats;       // per XF: its number format id
    QHash<int, bool> customDateFormats;   // format id -> shows a date
    SharedStrings strings;
    std::vector<bool> dateXfs;            // per XF: shows a date (from the two above, once read)

    bool isDateXf(int xf) const { return xf >= 0 && size_t(xf) < dateXfs.size() && dateXfs[size_t(xf)]; }
    // A text of a cell or a formula's result, as the version lays it out.
    QString text(const std::vector<uchar>& d, size_t at) const
    {
        return biff8 ? Biff8String(d, at, true) : Biff5String(codePage, d, at, true);
    }
    void settle();
};

// Reads the globals from the start of the workbook stream up to their EOF (or a FILEPASS record,
// after which all is encrypted). `progress` is called every megabyte or so; false from it cancels.
bool ReadGlobals(CompoundFile::Stream& s, Globals& g, WorkbookError& error,
                 const std::function<bool(int permille)>& progress = {});

} // namespace mendora::xls
