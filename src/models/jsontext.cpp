/*
 * Builds JSON string literals byte by byte in a UTF-8 buffer; the UTF-16 overload converts its
 * text and hands it to the byte overload.
 */
#include "jsontext.h"

namespace jel {

void appendJsonString(QByteArray &out, QByteArrayView utf8) {
    static constexpr char hex[] = "0123456789abcdef";
    out.reserve(out.size() + utf8.size() + 2);
    out += '"';
    for (const char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (uchar(c) < 0x20) {
                out += "\\u00";
                out += hex[uchar(c) >> 4];
                out += hex[uchar(c) & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void appendJsonString(QByteArray &out, QStringView text) {
    appendJsonString(out, QByteArrayView(text.toUtf8()));
}

} // namespace jel
