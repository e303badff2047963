#include "platform/workbook/CodePages.h"

#include <QStringDecoder>
#include <charconv>
#include <map>
#include <memory>
#include <mutex>

namespace mendora {

std::optional<PageDecoder> DecoderOf(int page)
{
    switch (page) {
    case 367: case 1200: case 32769: return PageDecoder{"windows-1252"};   // ASCII, or numbers that mean no 8-bit page
    case 932: return PageDecoder{"windows-31j", true};
    case 1361: return PageDecoder{"johab", true};
    case 10000: case 32768: return PageDecoder{"macintosh"};
    case 10006: return PageDecoder{"x-mac-greek"};
    case 10007: return PageDecoder{"x-mac-cyrillic"};
    case 10029: return PageDecoder{"x-mac-centraleurroman"};
    case 10081: return PageDecoder{"x-mac-turkish"};
    case 20866: return PageDecoder{"koi8-r"};
    case 21866: return PageDecoder{"koi8-u"};
    case 28603: return PageDecoder{"iso-8859-13"};
    case 28605: return PageDecoder{"iso-8859-15"};
    case 54936: return PageDecoder{"gb18030", true};
    case kUtf8Page: return PageDecoder{"utf-8", true};
    default: break;
    }
    if (page >= 28591 && page <= 28599)
        return PageDecoder{"iso-8859-" + QByteArray::number(page - 28590)};
    bool multiByte = false;
    switch (page) {
    case 936: case 949: case 950: case 20932: case 20936: case 50220: case 50221: case 50222: case 50225:
    case 51932: case 51936: case 51949: case 52936: case 65000:
        multiByte = true;
        break;
    default:
        break;
    }
    for (const char* form : {"windows-%1", "cp%1", "ibm-%1"}) {
        const QByteArray name = QByteArray(form).replace("%1", QByteArray::number(page));
        if (QStringDecoder(name.constData()).isValid())
            return PageDecoder{name, multiByte};
    }
    return std::nullopt;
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
    const std::optional<PageDecoder> decoder = DecoderOf(page);
    if (!decoder || decoder->multiByte)
        return nullptr;
    QStringDecoder converter(decoder->name.constData(), QStringConverter::Flag::Stateless);
    if (!converter.isValid())
        return nullptr;
    // Every byte at once: a single-byte page gives one character for each.
    char bytes[256];
    for (int b = 0; b < 256; ++b)
        bytes[b] = char(b);
    const QString all = converter.decode(QByteArrayView(bytes, 256));
    if (all.size() != 256)
        return nullptr;   // more than one byte to a character after all
    auto table = std::make_unique<ByteTable>();
    for (int b = 0; b < 256; ++b)
        (*table)[size_t(b)] = all[b].unicode();
    if (made)
        *made = true;
    return tables.emplace(page, std::move(table)).first->second.get();
}

} // namespace mendora
