#pragma once
// The code pages a workbook's text may be in, named by number (an Excel 5/95 workbook's CODEPAGE
// record) or by an encoding name (the XML declaration of an .xlsx part), and the decoders that
// read them. A single-byte page is read through a table of its 256 characters, its published
// mapping (make_code_pages.py writes them into the program), made once in the program and kept.
#include <QByteArray>
#include <QtGlobal>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace mendora {

// The decoder that reads a code page: its name, and whether a character may take more than one
// byte.
struct PageDecoder {
    QByteArray name;
    bool multiByte = false;
};
// Nothing when no decoder reads the page.
std::optional<PageDecoder> DecoderOf(int page);

inline constexpr int kUtf8Page = 65001;

// The page an encoding name names, whatever its case and its '-' and '_': "windows-1252",
// "cp1252", "latin1", "ISO8859-1", "ISO-8859-15", "ASCII" (read as the Excel 5/95 reader reads
// it), "utf8". 0 for a name that names none.
int PageOfName(std::string_view name);

// The single-byte pages there is a table of, by number (see SingleByteTable).
std::vector<int> SingleBytePages();

// The characters of a single-byte page, by byte: its published mapping, U+FFFD for a byte it
// leaves without a character.
using ByteTable = std::array<char16_t, 256>;
// The table of `page`; null when it is no single-byte page there is a table of. `made` tells whether this call made it (the first for the page in the program), which
// costs kDecoderUnits of work; later calls find it made.
const ByteTable* SingleByteTable(int page, bool* made = nullptr);

// Work units for making a decoder: looking its name up, decoding a page of characters, and the
// first time in the program the converter's tables loaded (up to a few milliseconds).
inline constexpr qint64 kDecoderUnits = qint64(1) << 18;

} // namespace mendora
