#include "platform/workbook/xlsx/XlsxXml.h"
#include "platform/workbook/CodePages.h"

#include <algorithm>
#include <cstdlib>

namespace mendora::xlsx {

namespace {

// Expat's memory, counted against the share of the part whose parser asks for it. Expat's
// allocation calls carry no context: the share is set for the time of each call into expat, and
// each block keeps the share it was counted against.
thread_local BudgetShare* t_share = nullptr;

class ShareScope {
public:
    explicit ShareScope(BudgetShare* share) : m_previous(std::exchange(t_share, share)) {}
    ~ShareScope() { t_share = m_previous; }
    ShareScope(const ShareScope&) = delete;
    ShareScope& operator=(const ShareScope&) = delete;

private:
    BudgetShare* m_previous;
};

struct alignas(16) BlockHead {
    BudgetShare* share;
    size_t size;
};

void* Allocate(size_t size)
{
    const qint64 bytes = qint64(size + sizeof(BlockHead));
    BudgetShare* share = t_share;
    if (share && !share->add(bytes))
        return nullptr;
    auto* head = static_cast<BlockHead*>(std::malloc(size + sizeof(BlockHead)));
    if (!head) {
        if (share)
            share->remove(bytes);
        return nullptr;
    }
    head->share = share;
    head->size = size;
    return head + 1;
}

void* Reallocate(void* block, size_t size)
{
    if (!block)
        return Allocate(size);
    BlockHead* head = static_cast<BlockHead*>(block) - 1;
    BudgetShare* share = head->share;
    const size_t was = head->size;
    if (size > was && share && !share->add(qint64(size - was)))
        return nullptr;
    auto* moved = static_cast<BlockHead*>(std::realloc(head, size + sizeof(BlockHead)));
    if (!moved) {
        if (size > was && share)
            share->remove(qint64(size - was));
        return nullptr;
    }
    if (size < was && share)
        share->remove(qint64(was - size));
    moved->size = size;
    return moved + 1;
}

void Release(void* block)
{
    if (!block)
        return;
    BlockHead* head = static_cast<BlockHead*>(block) - 1;
    if (head->share)
        head->share->remove(qint64(head->size + sizeof(BlockHead)));
    std::free(head);
}

const XML_Memory_Handling_Suite kMemory{Allocate, Reallocate, Release};

// Counts on the start tag the parser holds unfinished, from where the last look stopped: its
// attributes and the namespace declarations among them. `bytes` begin at the token's first byte,
// in code units of `unit` bytes; a tag's grammar leaves only quoted values to follow (they hold no
// '<'), so every '=' outside them is an attribute's. A token that is no start tag counts nothing.
void CountTag(TagCount& count, const char* bytes, qint64 size, int unit, bool bigEndian, int most)
{
    auto at = [&](qint64 i) -> char16_t {
        const auto b = reinterpret_cast<const unsigned char*>(bytes);
        if (unit == 1)
            return b[i];
        return bigEndian ? char16_t(b[i] << 8 | b[i + 1]) : char16_t(b[i + 1] << 8 | b[i]);
    };
    if (count.seen == 0) {
        if (size < 2 * unit)
            return;
        count.seen = unit;
        count.open = at(0) == u'<' && at(unit) != u'!' && at(unit) != u'?' && at(unit) != u'/';
    }
    static constexpr char16_t kXmlns[] = u"xmlns";
    qint64 i = count.seen;
    for (; count.open && i + unit <= size; i += unit) {
        if (count.quote && unit == 1) {
            // A long value goes by at the speed of a search for its closing quote.
            const void* end = std::memchr(bytes + i, char(count.quote), size_t(size - i));
            if (!end) {
                i = size;
                break;
            }
            i = static_cast<const char*>(end) - bytes;
        }
        const char16_t c = at(i);
        if (count.quote) {
            if (c == count.quote)
                count.quote = 0;
            continue;
        }
        switch (c) {
        case u'"':
        case u'\'':
            count.quote = c;
            count.inName = false;
            break;
        case u' ':
        case u'\t':
        case u'\r':
        case u'\n':
            count.inName = false;
            break;
        case u'=':
            if (count.name >= 5)
                ++count.declared;
            count.inName = false;
            count.name = -1;
            if (++count.attributes > most)
                count.open = false;
            break;
        case u'>':
            count.open = false;
            break;
        default:
            if (!count.inName) {
                count.inName = true;
                count.name = 0;
            }
            if (count.name >= 0 && count.name < 5)
                count.name = c == kXmlns[count.name] ? count.name + 1 : -1;
            else if (count.name == 5)
                count.name = c == u':' ? 6 : -1;   // "xmlns:" and a prefix
            break;
        }
    }
    count.seen = i;
}

} // namespace

const char* Attr(const char** attributes, const char* name)
{
    for (const char** a = attributes; *a; a += 2)
        if (std::strcmp(LocalName(*a), name) == 0)
            return a[1];
    return nullptr;
}

PartXml::PartXml(const Archive& archive, const QString& name, XmlHandler& handler, WorkbookBudget* budget, WorkMeter* meter)
    : m_archive(archive), m_name(name), m_handler(handler), m_meter(meter), m_share(budget)
{
}

PartXml::~PartXml()
{
    freeParser();
}

void PartXml::freeParser()
{
    if (!m_parser)
        return;
    ShareScope scope(&m_share);
    XML_ParserFree(m_parser);
    m_parser = nullptr;
}

bool PartXml::makeParser(const char* encoding)
{
    freeParser();
    ShareScope scope(&m_share);
    m_parser = XML_ParserCreate_MM(encoding, &kMemory, nullptr);
    if (!m_parser)
        return false;
#ifdef MENDORA_EXPAT_DEFERRAL
    // The pieces grow with the token at hand instead (see feed), so that what the parser has not
    // reported is that token alone.
    XML_SetReparseDeferralEnabled(m_parser, XML_FALSE);
#endif
    XML_SetUserData(m_parser, this);
    XML_SetElementHandler(m_parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(m_parser, OnText);
    XML_SetStartDoctypeDeclHandler(m_parser, OnDoctype);
    XML_SetEntityDeclHandler(m_parser, OnEntity);
    XML_SetUnknownEncodingHandler(m_parser, OnUnknownEncoding, this);
    return true;
}

bool PartXml::open()
{
    return restart(nullptr);
}

bool PartXml::restart(const char* encoding)
{
    m_suspended = m_final = m_ended = m_restartAsUtf8 = false;
    m_fed = m_textRun = m_elements = m_attributes = 0;
    m_pendingTag = TagCount();
    m_depth = m_skipDepth = m_inScope = 0;
    m_declaring.clear();
    m_error = WorkbookError();
    if (!m_part.open(m_archive, m_name)) {
        m_error = m_part.error();
        return false;
    }
    if (!makeParser(encoding)) {
        m_error = OverBudget();
        return false;
    }
    return true;
}

void PartXml::pause()
{
    XML_StopParser(m_parser, XML_TRUE);
}

void PartXml::fail(const WorkbookError& error)
{
    if (m_error)
        return;
    m_error = error;
    XML_StopParser(m_parser, XML_FALSE);
}

bool PartXml::appendText(QByteArray& out, const char* characters, int length)
{
    // A character of UTF-16 takes three bytes of UTF-8 at most; the characters are counted once
    // the text is decoded.
    if (out.size() + length > 3 * mendora::limits::kCellText) {
        fail(Damaged(QStringLiteral("%1 holds a text longer than a cell can hold").arg(m_name)));
        return false;
    }
    out.append(characters, length);
    return true;
}

WorkbookError PartXml::expatError() const
{
    const XML_Error code = XML_GetErrorCode(m_parser);
    if (code == XML_ERROR_NO_MEMORY)
        return OverBudget();
    return Damaged(QStringLiteral("%1: %2 at line %3")
                       .arg(m_name, QString::fromUtf8(XML_ErrorString(code)))
                       .arg(XML_GetCurrentLineNumber(m_parser)));
}

bool PartXml::feed(XML_Status& status)
{
    // What the parser has not reported yet is the token at hand, which it reads again from its
    // start with the next piece.
    const XML_Index at = XML_GetCurrentByteIndex(m_parser);
    const qint64 pending = at < 0 ? m_fed : m_fed - qint64(at);
    if (pending > mendora::limits::kTokenBytes) {
        m_error = Damaged(QStringLiteral("%1 holds an item larger than a workbook can hold").arg(m_name));
        return false;
    }
    if (pending >= kCountTagFrom && !checkPendingTag(pending))
        return false;
    // Three times the token at hand, so that it is read again a few times at most and the parser's
    // buffer grows in few steps, each into memory it has not touched; but never past the ceiling on
    // a token by more than a piece.
    const qint64 piece = std::max(kPieceBytes, std::min(3 * pending, mendora::limits::kTokenBytes + kPieceBytes - pending));
    void* buffer = XML_GetBuffer(m_parser, int(piece));
    if (!buffer) {
        m_error = expatError();
        return false;
    }
    const qint64 n = m_part.read(static_cast<char*>(buffer), piece);
    if (n < 0) {
        m_error = m_part.error();
        return false;
    }
    if (m_fed == 0 && n >= 2) {
        // The encoding's code unit, as the parser tells it: by a byte order mark, or by the first
        // character, '<', in UTF-16; anything else it reads is one byte a unit.
        const auto* b = static_cast<const unsigned char*>(buffer);
        m_unit = (b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF) || (b[0] == '<' && b[1] == 0)
                         || (b[0] == 0 && b[1] == '<')
                     ? 2
                     : 1;
        m_bigEndian = b[0] == 0xFE || b[0] == 0;
    }
    m_fed += n;
    // The piece unpacked and parsed, and the token at hand parsed again.
    if (m_meter && !m_meter->charge(2 * n + pending)) {
        m_error = m_meter->error();
        return false;
    }
    m_final = n == 0;
    status = XML_ParseBuffer(m_parser, int(n), m_final);
    return true;
}

WorkbookError PartXml::tagRefusal(int attributes, int declared) const
{
    if (declared > 0 && m_inScope + declared > limits::kNamespaces)
        return Damaged(QStringLiteral("%1: more than %2 namespace declarations in scope").arg(m_name).arg(limits::kNamespaces));
    if (attributes > limits::kTagAttributes)
        return Damaged(QStringLiteral("%1: a tag with more than %2 attributes").arg(m_name).arg(limits::kTagAttributes));
    return WorkbookError();
}

bool PartXml::checkPendingTag(qint64 pending)
{
    int offset = 0, size = 0;
    const char* buffer = XML_GetInputContext(m_parser, &offset, &size);
    if (!buffer || size - offset != pending)
        return true;
    // The same token as at the last look goes on from where that look stopped, so that a token
    // given in many pieces is counted once.
    const qint64 start = m_fed - pending;
    if (m_pendingTag.start != start)
        m_pendingTag = TagCount{start};
    CountTag(m_pendingTag, buffer + offset, pending, m_unit, m_bigEndian, std::max(limits::kTagAttributes, limits::kNamespaces));
    m_error = tagRefusal(m_pendingTag.attributes, m_pendingTag.declared);
    return !m_error;
}

bool PartXml::charge(qint64 units)
{
    if (m_meter && !m_meter->charge(units)) {
        fail(m_meter->error());
        return false;
    }
    return true;
}

bool PartXml::chargeElements()
{
    const qint64 units = m_elements * kElementUnits + m_attributes * kAttributeUnits;
    m_elements = m_attributes = 0;
    return charge(units);
}

PartXml::Step PartXml::run()
{
    ShareScope scope(&m_share);
    for (;;) {
        if (m_error)
            return Step::Failed;
        if (m_ended)
            return Step::Ended;
        XML_Status status = XML_STATUS_OK;
        if (m_suspended) {
            m_suspended = false;
            status = XML_ResumeParser(m_parser);
        } else if (!feed(status)) {
            return Step::Failed;
        }
        if (m_error)
            return Step::Failed;
        if (status == XML_STATUS_ERROR && m_restartAsUtf8) {
            // Nothing of the part has come to the handler yet: its declaration comes first.
            if (!restart("UTF-8"))
                return Step::Failed;
            continue;
        }
        if (status == XML_STATUS_ERROR) {
            m_error = expatError();
            return Step::Failed;
        }
        if (status == XML_STATUS_SUSPENDED) {
            m_suspended = true;
            return Step::Paused;
        }
        if (m_final)
            m_ended = true;
    }
}

bool PartXml::readAll()
{
    for (;;) {
        switch (run()) {
        case Step::Paused: break;
        case Step::Ended: return true;
        case Step::Failed: return false;
        }
    }
}

bool PartXml::finish()
{
    if (m_error)
        return false;
    if (m_ended)
        return true;
    if (!m_part.drain()) {
        m_error = m_part.error();
        return false;
    }
    m_ended = true;
    return true;
}

bool PartXml::finishFrom(qint64 bytes)
{
    m_error = WorkbookError();
    if (!m_part.drainFrom(bytes)) {
        m_error = m_part.error();
        return false;
    }
    m_ended = true;
    return true;
}

void XMLCALL PartXml::OnStart(void* self, const XML_Char* name, const XML_Char** attributes)
{
    static_cast<PartXml*>(self)->start(name, attributes);
}

void XMLCALL PartXml::OnEnd(void* self, const XML_Char* name)
{
    static_cast<PartXml*>(self)->end(name);
}

void XMLCALL PartXml::OnText(void* self, const XML_Char* characters, int length)
{
    auto* xml = static_cast<PartXml*>(self);
    if (xml->m_error)
        return;
    // A text is reported as it comes, in pieces: all of it counts as one item.
    xml->m_textRun += length;
    if (xml->m_textRun > mendora::limits::kTokenBytes) {
        xml->fail(Damaged(QStringLiteral("%1 holds an item larger than a workbook can hold").arg(xml->m_name)));
        return;
    }
    if (xml->m_skipDepth == 0)
        xml->m_handler.text(characters, length);
}

void XMLCALL PartXml::OnDoctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    auto* xml = static_cast<PartXml*>(self);
    xml->fail(Damaged(QStringLiteral("%1: a document type declaration, which a workbook part never holds").arg(xml->m_name)));
}

void XMLCALL PartXml::OnEntity(void* self, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                               const XML_Char*, const XML_Char*)
{
    auto* xml = static_cast<PartXml*>(self);
    xml->fail(Damaged(QStringLiteral("%1: an entity declaration, which a workbook part never holds").arg(xml->m_name)));
}

int XMLCALL PartXml::OnUnknownEncoding(void* self, const XML_Char* name, XML_Encoding* info)
{
    // Expat knows UTF-8, UTF-16, ISO-8859-1 and US-ASCII by their standard names; other names
    // that writers give come here. A name for UTF-8 has the part read again as UTF-8 (the table
    // of a page expat takes from a handler holds no character past U+FFFF); a single-byte page is
    // given by its table; any other name stays unknown, and the part is refused.
    auto* xml = static_cast<PartXml*>(self);
    const int page = PageOfName(name);
    if (page == kUtf8Page) {
        xml->m_restartAsUtf8 = true;
        return XML_STATUS_ERROR;
    }
    bool made = false;
    const ByteTable* table = page ? SingleByteTable(page, &made) : nullptr;
    if (!table)
        return XML_STATUS_ERROR;
    if (xml->m_meter && !xml->m_meter->charge(kEncodingUnits + (made ? kDecoderUnits : 0))) {
        xml->m_error = xml->m_meter->error();
        return XML_STATUS_ERROR;
    }
    for (int b = 0; b < 256; ++b)
        info->map[b] = (*table)[size_t(b)];
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

void PartXml::start(const char* name, const char** attributes)
{
    if (m_error)
        return;
    m_textRun = 0;
    ++m_elements;
    if (++m_depth > mendora::limits::kDepth) {
        fail(Damaged(QStringLiteral("%1: elements nested too deep").arg(m_name)));
        return;
    }
    const int count = XML_GetSpecifiedAttributeCount(m_parser) / 2;
    m_attributes += count;
    if (m_elements >= kChargedElements && !chargeElements())
        return;
    int declared = 0;
    for (int k = 0; k < count; ++k) {
        const char* a = attributes[2 * k];
        if (a[0] == 'x' && std::strncmp(a, "xmlns", 5) == 0 && (a[5] == '\0' || a[5] == ':'))
            ++declared;
    }
    if (tagRefused(count, declared)) {
        fail(tagRefusal(count, declared));
        return;
    }
    if (declared > 0) {
        m_inScope += declared;
        m_declaring.emplace_back(m_depth, declared);
    }
    if (m_skipDepth > 0)
        return;
    if (m_handler.start(LocalName(name), attributes) == XmlHandler::Go::Skip && !m_error)
        m_skipDepth = m_depth;
}

void PartXml::end(const char* name)
{
    if (m_error)
        return;
    m_textRun = 0;
    if (!m_declaring.empty() && m_declaring.back().first == m_depth) {
        m_inScope -= m_declaring.back().second;
        m_declaring.pop_back();
    }
    const int depth = m_depth--;
    if (m_skipDepth > 0) {
        if (depth == m_skipDepth)
            m_skipDepth = 0;
        return;
    }
    m_handler.end(LocalName(name));
}

} // namespace mendora::xlsx
