#pragma once
// The bytes of a consolidated statement (".tds", Windows-1252): its lines, its records split on
// "^" into views of those bytes, and the field conversions the record readers make. A field is
// decoded to text only where text is stored; amounts, numbers and dates are read from the bytes,
// with the same results as the conversions of the texts.
#include <QDate>
#include <QFile>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace mendora {

// A record that cannot be stored: a field the reader needs is missing, or a value does not convert.
// The driver turns it (and DbError) into "Invalid File".
class RecordError : public std::runtime_error {
public:
    explicit RecordError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }
private:
    QString m_message;
};

namespace tds {

using Bytes = std::string_view;

// The fields of one record: views of the line's bytes split on "^" (like QString::split, empty
// fields kept). The views stay valid while the line does.
class Fields {
public:
    void split(Bytes line);
    // The Windows-1252 bytes of texts (records built in code); the fields keep their own copy.
    void assign(const QStringList& texts);
    int size() const { return int(m_views.size()); }
    Bytes operator[](int i) const { return m_views[size_t(i)]; }
    QStringList texts() const;
private:
    std::vector<Bytes> m_views;
    QByteArray m_storage;
};

// Field k (1-based); throws RecordError when the record is shorter.
Bytes Field(const Fields& fields, int k);
// The text of a field.
QString Text(Bytes field);
// Empty once blanks at both ends are removed.
bool IsBlank(Bytes field);
// VB Trim (blanks only) of a field, compared with an upper-case ASCII word ignoring case.
bool TrimmedIsUpper(Bytes field, Bytes upperWord);
// VB Trim of a field equals a word exactly.
bool TrimmedIs(Bytes field, Bytes word);
// VB Val of a field: the leading number, blanks skipped; 0 when none. Never fails.
double Number(Bytes field);
// Like WholeNumber of the text.
qint64 WholeNumber(Bytes field, qint64 min, qint64 max);
// Like DayMonthYear of the text.
QDate DayMonthYear(Bytes field, bool yearToEnd);

// Quick forms of the typed conversions; false when the field is not in the plain form they take
// (the caller then converts the text in full).
// "123", "-12.50": digits, at most one point with digits on both sides, an optional minus.
bool PlainDecimal(Bytes field);
// Money::parse of a plain decimal of at most 4 decimals and 11 whole digits, in ten-thousandths.
bool PlainAmount(Bytes field, qint64* tenThousandths);
// The number of a plain decimal, as the text's conversion to a double gives it.
bool PlainDouble(Bytes field, double* value);
// A number as CStr writes it, when it is whole and below 1E15 ("1000000", not "1e+06").
bool WholeDigits(double value, char (&buffer)[24], Bytes* digits);
// True when every byte is ASCII (the UTF-8 text is the bytes themselves).
bool IsAscii(Bytes field);
// The UTF-8 text of Windows-1252 bytes.
void AppendUtf8(Bytes field, std::string& out);

} // namespace tds
} // namespace mendora
