#include "platform/workbook/CodePages.h"

#include <QStringDecoder>
#include <algorithm>
#include <charconv>
#include <map>
#include <memory>
#include <mutex>

namespace mendora {

namespace {

// A single-byte page as its published mapping has it (see make_code_pages.py).
struct PublishedPage {
    int page;
    char16_t upper[128];   // bytes 0x80 to 0xFF
    struct Lower {
        uchar byte;
        char16_t character;
    } lower[4];            // bytes below 0x80 that are not ASCII, ended by a byte of 0
};
constexpr PublishedPage kPublishedPages[] = {
#include "platform/workbook/CodePageTables.inc"
};

// The page whose table a page number reads by: numbers that mean no 8-bit page of their own (ASCII,
// UTF-16, the Windows and Macintosh defaults) read as Windows-1252 and Mac Roman.
int TablePage(int page)
{
    switch (page) {
    case 367: case 1200: case 32769: return 1252;
    case 32768: return 10000;
    default: return page;
    }
}

const PublishedPage* Published(int page)
{
    page = TablePage(page);
    for (const PublishedPage& p : kPublishedPages)
        if (p.page == page)
            return &p;
    return nullptr;
}

} // namespace

std::optional<PageDecoder> DecoderOf(int page)
{
    if (Published(page))
        return PageDecoder{"cp" + QByteArray::number(TablePage(page))};
    switch (page) {
    case 932: return PageDecoder{"windows-31j", true};
    case 1361: return PageDecoder{"johab", true};
    case 54936: return PageDecoder{"gb18030", true};
    case kUtf8Page: return PageDecoder{"utf-8", true};
    case 936: case 949: case 950: case 20932: case 20936: case 50220: case 50221: case 50222: case 50225:
    case 51932: case 51936: case 51949: case 52936: case 65000:
        for (const char* form : {"windows-%1", "cp%1", "ibm-%1"}) {
            const QByteArray name = QByteArray(form).replace("%1", QByteArray::number(page));
            if (QStringDecoder(name.constData()).isValid())
                return PageDecoder{name, true};
        }
        break;
    default:
        break;
    }
    return std::nullopt;
}

std::vector<int> SingleBytePages()
{
    std::vector<int> pages{367, 1200, 32768, 32769};
    for (const PublishedPage& p : kPublishedPages)
        pages.push_back(p.page);
    std::sort(pages.begin(), pages.end());
    return pages;
}

int PageOfName(std::string_view name)
{
    // The name in lower case without its '-' and '_'; a name longer than any we know names none.
    char folded[24];
    size_t n = 0;
    for (const char c : name) {
        if (c == '-' || c == '_')
            continue;
        if (n == sizeof folded)
            return 0;
        folded[n++] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    const std::string_view s(folded, n);
    if (s == "utf8")
        return kUtf8Page;
    if (s == "ascii" || s == "usascii")
        return 367;
    if (s == "latin1" || s == "l1")
        return 28591;
    // "windows-1252", "cp1252", "iso-8859-15": a prefix and a number.
    auto number = [&](std::string_view prefix) {
        if (!s.starts_with(prefix) || s.size() == prefix.size() || s.size() > prefix.size() + 5)
            return 0;
        int value = 0;
        const auto [end, error] = std::from_chars(s.data() + prefix.size(), s.data() + s.size(), value);
        return error == std::errc() && end == s.data() + s.size() ? value : 0;
    };
    if (const int iso = number("iso8859")) {
        if (iso <= 9)
            return 28590 + iso;
        return iso == 13 ? 28603 : iso == 15 ? 28605 : 0;
    }
    if (const int page = number("windows"))
        return page;
    return number("cp");
}

const ByteTable* SingleByteTable(int page, bool* made)
{
    static std::mutex lock;
    static std::map<int, std::unique_ptr<const ByteTable>> tables;
    if (made)
        *made = false;
    const std::lock_guard<std::mutex> hold(lock);
    if (const auto it = tables.find(page); it != tables.end())
        return it->second.get();
    const PublishedPage* published = Published(page);
    if (!published)
        return nullptr;
    auto table = std::make_unique<ByteTable>();
    for (int b = 0; b < 0x80; ++b)
        (*table)[size_t(b)] = char16_t(b);
    for (int b = 0; b < 0x80; ++b)
        (*table)[size_t(0x80 + b)] = published->upper[b];
    for (const PublishedPage::Lower* l = published->lower; l->byte != 0; ++l)
        (*table)[l->byte] = l->character;
    if (made)
        *made = true;
    return tables.emplace(page, std::move(table)).first->second.get();
}

} // namespace mendora
