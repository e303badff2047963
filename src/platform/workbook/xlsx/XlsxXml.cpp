#include "platform/workbook/xlsx/XlsxXml.h"

#include <array>
#include <cstring>

namespace mendora::xlsx {

namespace {

// What a byte is to a tag: part of a name (or of the tag's name), or one of the bytes that end one.
enum TagByte : unsigned char { kNameByte = 0, kSpace, kQuote, kClose, kSlash, kEquals };
constexpr std::array<unsigned char, 256> kTagBytes = [] {
    std::array<unsigned char, 256> t{};
    t[' '] = t['\t'] = t['\n'] = t['\r'] = kSpace;
    t['"'] = t['\''] = kQuote;
    t['>'] = kClose;
    t['/'] = kSlash;
    t['='] = kEquals;
    return t;
}();

TagByte Kind(char c) { return TagByte(kTagBytes[static_cast<unsigned char>(c)]); }

// The last byte of the name that goes on at bytes[i].
qsizetype NameEnd(const char* bytes, qsizetype i, qsizetype size)
{
    while (i + 1 < size && Kind(bytes[i + 1]) == kNameByte)
        ++i;
    return i;
}

// The position of `c` in bytes[from, size), or -1.
qsizetype Find(const char* bytes, qsizetype from, qsizetype size, char c)
{
    const void* at = std::memchr(bytes + from, c, size_t(size - from));
    return at ? static_cast<const char*>(at) - bytes : -1;
}

} // namespace

qsizetype MarkupBounds::scan(const char* bytes, qsizetype size)
{
    if (!m_problem.isEmpty())
        return 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = bytes[i];
        switch (m_state) {
        case State::Text:
            i = Find(bytes, i, size, '<');
            if (i < 0)
                return size;
            m_state = State::Open;
            break;
        case State::Open:
            if (c == '/') {
                m_state = State::EndTag;
            } else if (c == '?') {
                m_state = State::Instruction;
                m_marks = 0;
            } else if (c == '!') {
                m_state = State::Bang;
                m_marks = 0;
            } else {
                m_state = State::Name;
                m_attributes = 0;
                m_declared = 0;
                m_slash = false;
                m_inName = false;
            }
            break;
        case State::Name:
            switch (Kind(c)) {
            case kNameByte: i = NameEnd(bytes, i, size); break;
            case kClose: endStartTag(false); break;
            case kSlash: m_slash = true; m_state = State::Tag; break;
            default: m_state = State::Tag; break;
            }
            break;
        case State::Tag: {
            const TagByte kind = Kind(c);
            if (kind == kNameByte) {
                // Only whether the name is "xmlns" or begins "xmlns:" matters: its first bytes.
                m_slash = false;
                if (!m_inName) {
                    m_inName = true;
                    m_nameBytes = 0;
                }
                const qsizetype end = NameEnd(bytes, i, size);
                for (; i <= end && m_nameBytes < int(sizeof m_name); ++i)
                    m_name[m_nameBytes++] = bytes[i];
                if (i <= end)
                    m_nameBytes = int(sizeof m_name) + 1;   // longer than the bytes kept
                i = end;
                break;
            }
            if (!endAttributeName())
                return i;
            if (kind == kQuote) {
                m_quote = c;
                m_state = State::Value;
            } else if (kind == kClose) {
                endStartTag(m_slash);
            } else if (kind == kEquals && ++m_attributes > limits::kTagAttributes) {
                m_problem = QStringLiteral("a tag with more than %1 attributes").arg(limits::kTagAttributes);
                return i;
            }
            m_slash = kind == kSlash;
            break;
        }
        case State::Value:
            i = Find(bytes, i, size, m_quote);
            if (i < 0)
                return size;
            m_state = State::Tag;
            break;
        case State::EndTag:
            i = Find(bytes, i, size, '>');
            if (i < 0)
                return size;
            endElement();
            m_state = State::Text;
            break;
        case State::Bang: {
            // "<!--" opens a comment, "<![CDATA[" a CDATA section; nothing else belongs in a part.
            static const char kComment[] = "--", kCData[] = "[CDATA[";
            if (m_marks == 0)
                m_quote = c;
            const char* want = m_quote == '-' ? kComment : kCData;
            if (c != want[m_marks]) {
                m_problem = QStringLiteral("a document type or other declaration, which a workbook part never holds");
                return i;
            }
            if (want[++m_marks] == '\0') {
                m_state = m_quote == '-' ? State::Comment : State::CData;
                m_marks = 0;
            }
            break;
        }
        case State::Comment:
        case State::CData:
            if (c == (m_state == State::Comment ? '-' : ']')) {
                ++m_marks;
            } else {
                if (c == '>' && m_marks >= 2)
                    m_state = State::Text;
                m_marks = 0;
            }
            break;
        case State::Instruction:
            if (c == '>' && m_marks)
                m_state = State::Text;
            m_marks = c == '?';
            break;
        }
    }
    return size;
}

bool MarkupBounds::endAttributeName()
{
    if (!m_inName)
        return true;
    m_inName = false;
    const bool declares = (m_nameBytes == 5 && std::memcmp(m_name, "xmlns", 5) == 0)
                          || (m_nameBytes > 6 && std::memcmp(m_name, "xmlns:", 6) == 0);
    if (!declares)
        return true;
    ++m_declared;
    if (++m_inScope > limits::kNamespaces) {
        m_problem = QStringLiteral("more than %1 namespace declarations in scope").arg(limits::kNamespaces);
        return false;
    }
    return true;
}

void MarkupBounds::endStartTag(bool empty)
{
    m_state = State::Text;
    if (empty) {
        m_inScope -= m_declared;
        return;
    }
    ++m_depth;
    if (m_declared > 0)
        m_declaring.emplace_back(m_depth, m_declared);
}

void MarkupBounds::endElement()
{
    if (!m_declaring.empty() && m_declaring.back().first == m_depth) {
        m_inScope -= m_declaring.back().second;
        m_declaring.pop_back();
    }
    if (m_depth > 0)
        --m_depth;
}

bool PartXml::open()
{
    m_xml.clear();
    m_bounds = MarkupBounds();
    m_eof = false;
    m_rootClosed = false;
    m_depth = 0;
    m_sinceToken = 0;
    m_sinceProgress = 0;
    m_pending = WorkbookError();
    m_error = WorkbookError();
    if (!m_part.open(m_archive, m_name)) {
        m_error = m_part.error();
        return false;
    }
    return true;
}

// The XML reader holds a token whole until it ends, so the bytes fed since the last token are what
// it holds: past the ceiling the part is refused before it holds more.
QXmlStreamReader::TokenType PartXml::next()
{
    for (;;) {
        QXmlStreamReader::TokenType t = m_xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (++m_depth > mendora::limits::kDepth) {
                m_error = Damaged(QStringLiteral("%1: elements nested too deep").arg(m_name));
                return QXmlStreamReader::Invalid;
            }
        } else if (t == QXmlStreamReader::EndElement) {
            if (--m_depth == 0)
                m_rootClosed = true;
        }
        if (t != QXmlStreamReader::Invalid) {
            m_sinceToken = 0;
            return t;
        }
        if (m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
            m_error = Damaged(QStringLiteral("%1: %2").arg(m_name, m_xml.errorString()));
            return QXmlStreamReader::Invalid;
        }
        if (m_pending) {
            m_error = m_pending;
            return QXmlStreamReader::Invalid;
        }
        if (m_eof) {
            if (m_rootClosed)
                return QXmlStreamReader::EndDocument;
            m_error = Damaged(QStringLiteral("%1 ends too soon").arg(m_name));
            return QXmlStreamReader::Invalid;
        }
        const qint64 n = m_part.read(m_buffer, sizeof m_buffer);
        if (n < 0) {
            m_error = m_part.error();
            return QXmlStreamReader::Invalid;
        }
        m_sinceToken += n;
        m_sinceProgress += n;
        if (m_sinceToken > mendora::limits::kTokenBytes) {
            m_error = Damaged(QStringLiteral("%1 holds an item larger than a workbook can hold").arg(m_name));
            return QXmlStreamReader::Invalid;
        }
        if (m_sinceProgress >= kProgressBytes) {
            m_sinceProgress = 0;
            if (m_progress && !m_progress(permilleRead())) {
                m_error = WorkbookError::make(WorkbookError::Kind::Cancelled, QStringLiteral("cancelled"));
                return QXmlStreamReader::Invalid;
            }
        }
        if (n == 0) {
            m_eof = true;
            continue;
        }
        const qsizetype fed = m_bounds.scan(m_buffer, qsizetype(n));
        if (fed < n)
            m_pending = Damaged(QStringLiteral("%1: %2").arg(m_name, m_bounds.problem()));
        if (fed > 0)
            m_xml.addData(QByteArray(m_buffer, fed));
    }
}

bool PartXml::readText(QString& out)
{
    out.clear();
    int depth = 1;
    for (;;) {
        switch (next()) {
        case QXmlStreamReader::Characters:
            if (!appendText(out, m_xml.text()))
                return false;
            break;
        case QXmlStreamReader::StartElement:
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            if (--depth == 0)
                return true;
            break;
        case QXmlStreamReader::Invalid:
            return false;
        case QXmlStreamReader::EndDocument:
            m_error = Damaged(QStringLiteral("%1 ends inside an element").arg(m_name));
            return false;
        default:
            break;
        }
    }
}

bool PartXml::appendText(QString& out, QStringView piece)
{
    if (out.size() + piece.size() > mendora::limits::kCellText) {
        m_error = Damaged(QStringLiteral("%1 holds a text longer than a cell can hold").arg(m_name));
        return false;
    }
    out += piece;
    return true;
}

bool PartXml::skip()
{
    int depth = 1;
    for (;;) {
        switch (next()) {
        case QXmlStreamReader::StartElement: ++depth; break;
        case QXmlStreamReader::EndElement: if (--depth == 0) return true; break;
        case QXmlStreamReader::Invalid: return false;
        case QXmlStreamReader::EndDocument:
            m_error = Damaged(QStringLiteral("%1 ends inside an element").arg(m_name));
            return false;
        default: break;
        }
    }
}

QStringView Attr(const QXmlStreamReader& xml, QStringView name)
{
    for (const QXmlStreamAttribute& a : xml.attributes())
        if (a.name() == name)
            return a.value();
    return QStringView();
}

} // namespace mendora::xlsx
