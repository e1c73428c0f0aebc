/*
 * Walks an XML document once from front to back and reports tags and text to a handler as it meets
 * them. Scanner::run alternates between content() for the text before the next '<' and markup()
 * for what starts there; both work from m_pos, which markup() moves past what it read. The stack
 * m_open ties end tags to start tags and tells whether text lies inside the root. References are
 * only checked during the scan; a handler that wants the characters calls appendDecoded on the raw
 * view it was given.
 */
#include "xmlscanner.h"

#include "models/errors.h"
#include "models/text.h"

#include <algorithm>

namespace jel {

namespace {

[[noreturn]] void malformed() {
    throw FormatError(QStringLiteral("This guide is not well-formed XML."));
}

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
// Bytes from 0x80 up count as name characters, so a non-ASCII name passes without being decoded.
bool isNameStart(char c) {
    return uchar(c) >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
           c == ':';
}
bool isNameChar(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Takes a valid code point; readReference has already refused others. U+20AC falls in the
// three-byte branch and becomes E2 82 AC.
void appendUtf8(QByteArray &out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The reference that starts at raw[0] ('&'): its length and the character it stands for, or
// a length of 0 when it is not one of the references XML knows without a DTD.
struct Reference {
    qsizetype length = 0;
    char32_t character = 0;
};

Reference readReference(QByteArrayView raw) {
    const qsizetype semicolon = findChar(raw, ';', 1);
    // Covers both a missing semicolon and the empty reference "&;", whose semicolon is at 1. The
    // body therefore has at least one byte, which body[0] below relies on.
    if (semicolon < 2) return {};
    const QByteArrayView body = raw.sliced(1, semicolon - 1);
    const qsizetype length = semicolon + 1;
    if (body == "amp") return {length, '&'};
    if (body == "lt") return {length, '<'};
    if (body == "gt") return {length, '>'};
    if (body == "quot") return {length, '"'};
    if (body == "apos") return {length, '\''};
    if (body[0] != '#' || body.size() < 2) return {};
    // Only a small x marks hexadecimal. "&#X41;" is read as decimal and fails at the X.
    const bool hex = body[1] == 'x';
    const QByteArrayView digits = body.sliced(hex ? 2 : 1);
    if (digits.isEmpty()) return {};
    char32_t value = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0) return {};
        value = value * (hex ? 16 : 10) + char32_t(digit);
        // Checked after each digit, so value is at most 0x10FFFF before the next multiplication
        // and cannot overflow 32 bits, however many digits follow.
        if (value > 0x10FFFF) return {};
    }
    // Refuses numbers that name no XML character, such as "&#0;" or a surrogate. For "&#x41;" the
    // result is length 6 and character 65.
    return isXmlChar(value) ? Reference{length, value} : Reference{};
}

void checkReferences(QByteArrayView raw) {
    for (qsizetype amp = findChar(raw, '&'); amp >= 0; amp = findChar(raw, '&', amp + 1)) {
        if (readReference(raw.sliced(amp)).length == 0) malformed();
    }
}

// The state of one scan. The names and values it hands out are views into the document, which must
// outlive their use.
class Scanner {
public:
    Scanner(QByteArrayView document, XmlScanner::Handler &handler)
        : m_doc(document)
        , m_handler(handler) {}

    void run() {
        // Generated guides sometimes put a blank line before the declaration; tolerate that.
        const qsizetype start = skipSpaces(0);
        // The white space after "<?xml" tells the declaration from an instruction such as
        // "<?xml-stylesheet", which is left to markup(). Without a declaration m_pos stays 0, and
        // content() accepts the leading blanks.
        if (m_doc.sliced(start).startsWith("<?xml") && m_doc.size() > start + 5 &&
            isXmlSpace(m_doc[start + 5]))
            m_pos = after("?>", start + 5);
        while (m_pos < m_doc.size()) {
            qsizetype lt = findChar(m_doc, '<', m_pos);
            lt = lt < 0 ? m_doc.size() : lt;
            if (lt > m_pos) content(m_doc.sliced(m_pos, lt - m_pos));
            m_pos = lt;
            if (m_pos < m_doc.size()) markup();
        }
        // Refuses a document without an element as well as one that ends with elements still open.
        if (!m_rootSeen || !m_open.empty()) malformed();
    }

private:
    // Position just after the next `token` at or after `from`; the document must have one.
    qsizetype after(QByteArrayView token, qsizetype from) const {
        // The clamp keeps sliced() within the document when `from` lies past its end; the search
        // then finds nothing and the document is refused.
        const qsizetype found = m_doc.sliced(std::min(from, m_doc.size())).indexOf(token);
        if (found < 0) malformed();
        return from + found + token.size();
    }

    void content(QByteArrayView raw) {
        if (m_open.empty()) {
            for (const char c : raw) {
                if (!isXmlSpace(c)) malformed(); // text outside the root element
            }
            return;
        }
        checkReferences(raw);
        m_handler.text(raw, false);
    }

    void markup() {
        const QByteArrayView rest = m_doc.sliced(m_pos);
        // The order of these tests matters: comments and CDATA also start with "<!", which is
        // refused below. The search for the end starts after all four characters, so "<!-->" does
        // not close itself.
        if (rest.startsWith("<!--")) {
            m_pos = after("-->", m_pos + 4);
        } else if (rest.startsWith("<![CDATA[")) {
            if (m_open.empty()) malformed();
            const qsizetype end = after("]]>", m_pos + 9);
            // `end` lies after "]]>", hence the 3 taken off. For "<![CDATA[ab]]>" at position 0,
            // end is 14 and the length is 14 - 3 - 0 - 9 = 2.
            m_handler.text(m_doc.sliced(m_pos + 9, end - 3 - m_pos - 9), true);
            m_pos = end;
        } else if (rest.startsWith("<!")) {
            malformed(); // declarations are not supported
        } else if (rest.startsWith("<?")) {
            const QByteArrayView target = name(m_pos + 2);
            if (target.size() == 3 && target.toByteArray().toLower() == "xml")
                malformed(); // an XML declaration anywhere but at the start
            m_pos = after("?>", m_pos + 2 + target.size());
        } else if (rest.startsWith("</")) {
            endTag();
        } else {
            startTag();
        }
    }

    QByteArrayView name(qsizetype from) const {
        if (from >= m_doc.size() || !isNameStart(m_doc[from])) malformed();
        qsizetype end = from + 1;
        while (end < m_doc.size() && isNameChar(m_doc[end]))
            ++end;
        return m_doc.sliced(from, end - from);
    }

    qsizetype skipSpaces(qsizetype from) const {
        while (from < m_doc.size() && isXmlSpace(m_doc[from]))
            ++from;
        return from;
    }

    // Reads one character where the markup cannot be complete without it, so a document cut off
    // inside a tag is refused.
    char at(qsizetype pos) const {
        if (pos >= m_doc.size()) malformed();
        return m_doc[pos];
    }

    void endTag() {
        const QByteArrayView tag = name(m_pos + 2);
        const qsizetype close = skipSpaces(m_pos + 2 + tag.size());
        // Names are compared byte for byte, so letter case counts. The test for an empty stack
        // must come before back().
        if (at(close) != '>' || m_open.empty() || m_open.back() != tag) malformed();
        m_open.pop_back();
        m_pos = close + 1;
        m_handler.endElement();
    }

    void startTag() {
        if (m_open.empty() && m_rootSeen) malformed(); // a second root element
        const QByteArrayView tag = name(m_pos + 1);
        qsizetype p = m_pos + 1 + tag.size();
        // The array is reused for each tag, so the reference given to startElement holds its
        // contents only until the next start tag is read.
        m_attributes.clear();
        for (;;) {
            const qsizetype spaced = skipSpaces(p);
            const char c = at(spaced);
            if (c == '>' || (c == '/' && at(spaced + 1) == '>')) {
                checkUniqueNames();
                m_pos = spaced + (c == '>' ? 1 : 2);
                m_rootSeen = true;
                m_handler.startElement(tag, m_attributes);
                // A self-closing element never enters m_open, but the handler still receives its
                // end, so starts and ends balance for it.
                if (c == '>')
                    m_open.push_back(tag);
                else
                    m_handler.endElement();
                return;
            }
            if (spaced == p) malformed(); // attributes are separated by white space
            p = attribute(spaced);
        }
    }

    // Attribute names must differ. Few attributes are compared pairwise; many are sorted, so a
    // tag with a million attributes costs no more than reading it.
    void checkUniqueNames() {
        const qsizetype n = m_attributes.size();
        if (n <= 16) {
            for (qsizetype i = 1; i < n; ++i) {
                for (qsizetype j = 0; j < i; ++j) {
                    if (m_attributes[i].name == m_attributes[j].name) malformed();
                }
            }
            return;
        }
        std::vector<QByteArrayView> names;
        names.reserve(size_t(n));
        for (const auto &a : m_attributes)
            names.push_back(a.name);
        std::sort(names.begin(), names.end());
        if (std::adjacent_find(names.begin(), names.end()) != names.end()) malformed();
    }

    // Reads one attribute and returns the position just after its closing quote, where startTag
    // expects white space or the end of the tag.
    qsizetype attribute(qsizetype from) {
        const QByteArrayView attributeName = name(from);
        qsizetype p = skipSpaces(from + attributeName.size());
        if (at(p) != '=') malformed();
        p = skipSpaces(p + 1);
        const char quote = at(p);
        if (quote != '"' && quote != '\'') malformed();
        const qsizetype end = findChar(m_doc, quote, p + 1);
        if (end < 0) malformed();
        // Despite its name, `close` is the length of the value. For id="x" at position 0, p is 3,
        // end is 5, close is 1 and the result is 6.
        const qsizetype close = end - p - 1;
        const QByteArrayView value = m_doc.sliced(p + 1, close);
        if (findChar(value, '<') >= 0) malformed();
        checkReferences(value);
        m_attributes.append({attributeName, value});
        return p + 1 + close + 1;
    }

    QByteArrayView m_doc;
    XmlScanner::Handler &m_handler;
    qsizetype m_pos = 0;
    bool m_rootSeen = false;
    // Names of the open elements, innermost last.
    std::vector<QByteArrayView> m_open;
    XmlScanner::Attributes m_attributes;
};

} // namespace

void XmlScanner::scan(QByteArrayView document, Handler &handler) {
    Scanner(document, handler).run();
}

void appendLineEnds(QByteArray &out, QByteArrayView raw) {
    qsizetype from = 0;
    for (qsizetype cr = findChar(raw, '\r'); cr >= 0; cr = findChar(raw, '\r', from)) {
        out.append(raw.sliced(from, cr - from));
        out += '\n';
        from = cr + 1;
        // The LF of a CR LF pair is skipped because the CR has already produced one: "a\r\nb\rc"
        // becomes "a\nb\nc".
        if (from < raw.size() && raw[from] == '\n') ++from;
    }
    out.append(raw.sliced(from));
}

void appendDecoded(QByteArray &out, QByteArrayView raw) {
    qsizetype from = 0;
    for (qsizetype amp = findChar(raw, '&'); amp >= 0; amp = findChar(raw, '&', from)) {
        // Line ends are converted only in the literal text between references, which is how a CR
        // written as "&#13;" survives.
        appendLineEnds(out, raw.sliced(from, amp - from));
        const Reference ref = readReference(raw.sliced(amp));
        if (ref.length == 0) { // not a reference: keep the ampersand
            out += '&';
            from = amp + 1;
            continue;
        }
        appendUtf8(out, ref.character);
        // Continues after the reference, so its result is not decoded again: "&amp;lt;" gives
        // "&lt;".
        from = amp + ref.length;
    }
    appendLineEnds(out, raw.sliced(from));
}

} // namespace jel
