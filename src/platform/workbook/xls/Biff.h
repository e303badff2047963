#pragma once
// The BIFF records of an .xls workbook stream, Excel 5/95 (BIFF5) and Excel 97 on (BIFF8): the
// record reader, text in either version (8-bit text in the workbook's code page, BIFF8's
// compressed or two-byte characters), the shared string table read on through its CONTINUE
// records as a stream, and the workbook globals (sheets, active tab, date system, formats).
#include "platform/workbook/WorkbookFormats.h"
#include "platform/workbook/xls/CompoundFile.h"

#include <QHash>
#include <map>
#include <memory>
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

// Records with one record of look-ahead. Each record read counts kRecordUnits on the workbook's
// work meter beside its bytes (what taking it in and making its cell costs).
class Records {
public:
    static constexpr qint64 kRecordUnits = 32;

    explicit Records(CompoundFile::Stream& s) : m_s(s) {}
    bool next(Record& r)
    {
        if (m_has) {
            std::swap(r, m_back);
            m_has = false;
            return true;
        }
        return ReadRecord(m_s, r) && m_s.charge(kRecordUnits);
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
    bool charge(qint64 units) { return m_s.charge(units); }
    // Whether the last failure was the work meter's; why a reading failed (see CompoundFile).
    bool stopped() const { return m_s.stopped(); }
    WorkbookError failure(const QString& damage) { return m_s.failure(damage); }

private:
    CompoundFile::Stream& m_s;
    Record m_back;
    bool m_has = false;
};

// The code page of a BIFF5 workbook's 8-bit text (its CODEPAGE record; Windows-1252 when it has
// none). Each page's decoder is made once for the workbook, however often a CODEPAGE record names
// it: a single-byte page as a table of its 256 characters, Johab (1361) by its own rules over a
// table of KS X 1001, UTF-8 and the other multi-byte pages by one decoder kept for the workbook.
class CodePage {
public:
    CodePage();
    // Makes `number` the page of the text that follows; false, with the page unchanged, when no
    // decoder reads it. `work` gets what making its decoder cost in work units (0 when it was made
    // before).
    bool set(int number, qint64& work);
    QString decode(const uchar* p, size_t n) const;

private:
    struct Decoder;
    std::shared_ptr<Decoder> m_current;
    std::map<int, std::shared_ptr<Decoder>> m_made;
};

// A text with a 16-bit (long) or 8-bit (short) character count starting at `at`: BIFF8's with
// its flags byte, BIFF5's as 8-bit characters in `codePage`. Cut at the record's end.
QString Biff8String(const std::vector<uchar>& d, size_t at, bool longLength);
QString Biff5String(const CodePage& codePage, const std::vector<uchar>& d, size_t at, bool longLength);
// Whether a BIFF5 record holds the count and the characters its text states; the text, false where
// it does not.
bool Biff5TextHeld(const std::vector<uchar>& d, size_t at, bool longLength);
bool Biff5Text(const CodePage& codePage, const std::vector<uchar>& d, size_t at, bool longLength, QString& out);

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
    QHash<int, FormatShows> customDateFormats;   // format id -> what it shows of a number
    SharedStrings strings;
    std::vector<FormatShows> dateXfs;     // per XF: what it shows (from the two above, once read)
    BudgetShare lists;                    // what the lists of sheets and formats hold, with the
                                          // workbook's lists of sheets made from them

    FormatShows shownByXf(int xf) const { return xf >= 0 && size_t(xf) < dateXfs.size() ? dateXfs[size_t(xf)] : FormatShows::Number; }
    // A text of a cell or a formula's result, as the version lays it out; false for an Excel 5/95
    // text its record does not hold whole.
    bool text(const std::vector<uchar>& d, size_t at, QString& out) const
    {
        if (!biff8)
            return Biff5Text(codePage, d, at, true, out);
        out = Biff8String(d, at, true);
        return true;
    }
    void settle();
};

// Reads the globals from the start of the workbook stream up to their EOF (or a FILEPASS record,
// after which all is encrypted), counted on the stream's work meter.
bool ReadGlobals(CompoundFile::Stream& s, Globals& g, WorkbookError& error);

} // namespace mendora::xls
