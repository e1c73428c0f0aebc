/*
 * Finds white space and reads numbers directly in UTF-8 bytes, without converting to QString
 * first. The number readers trim, drop a plus sign and then require std::from_chars to use up all
 * that is left. Trimming returns a view into the caller's bytes, which must outlive it.
 */
#include "text.h"

#include <charconv>

namespace jel {

namespace {

// `pos` must be at a lead byte, which alone decides the length. Continuation bytes past the end
// count as 0, so `length` may reach beyond the text and the caller has to check it. E2 80 89 gives
// 0x2000 | 0 | 9 = U+2009.
char32_t decodeAt(QByteArrayView s, qsizetype pos, qsizetype &length) noexcept {
    const auto b0 = uchar(s[pos]);
    const auto cont = [&](qsizetype i) {
        return pos + i < s.size() ? uchar(s[pos + i]) & 0x3F : 0;
    };
    if (b0 < 0x80) {
        length = 1;
        return b0;
    }
    if (b0 < 0xE0) {
        length = 2;
        return ((b0 & 0x1F) << 6) | cont(1);
    }
    if (b0 < 0xF0) {
        length = 3;
        return ((b0 & 0x0F) << 12) | (cont(1) << 6) | cont(2);
    }
    length = 4;
    return ((b0 & 0x07) << 18) | (cont(1) << 12) | (cont(2) << 6) | cont(3);
}

} // namespace

qsizetype nonAsciiSpaceAt(QByteArrayView utf8, qsizetype pos) noexcept {
    const auto b = uchar(utf8[pos]);
    // Every non-ASCII space starts with one of these lead bytes.
    if (b != 0xC2 && b != 0xE1 && b != 0xE2 && b != 0xE3 && b != 0xEF) return 0;
    qsizetype length = 0;
    const char32_t c = decodeAt(utf8, pos, length);
    // The length test rejects a character cut off by the end of the text.
    return pos + length <= utf8.size() && isUnicodeSpace(c) ? length : 0;
}

qsizetype spaceBefore(QByteArrayView utf8, qsizetype end) noexcept {
    if (end <= 0) return 0;
    if (uchar(utf8[end - 1]) < 0x80) return isUnicodeSpace(uchar(utf8[end - 1])) ? 1 : 0;
    qsizetype start = end - 1;
    // Steps back over continuation bytes to the lead byte, at most four bytes in all, the longest
    // UTF-8 character.
    while (start > 0 && end - start < 4 && (uchar(utf8[start]) & 0xC0) == 0x80)
        --start;
    const qsizetype length = spaceAt(utf8, start);
    // The character found must end exactly at `end`; otherwise the bytes before it are not one
    // whole space.
    return start + length == end ? length : 0;
}

QByteArrayView trimmed(QByteArrayView utf8) noexcept {
    qsizetype begin = 0;
    qsizetype end = utf8.size();
    while (const qsizetype n = spaceAt(utf8, begin))
        begin += n;
    // Text of nothing but white space was used up by the first loop, so this one does not run and
    // the result is empty.
    while (end > begin) {
        const qsizetype n = spaceBefore(utf8, end);
        if (n == 0) break;
        end -= n;
    }
    return utf8.sliced(begin, end - begin);
}

bool isAsciiDigits(QByteArrayView text) noexcept {
    if (text.isEmpty()) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

bool isAsciiAlphanumeric(QByteArrayView text) noexcept {
    if (text.isEmpty()) return false;
    for (const char c : text) {
        if (!isAsciiWordChar(c) || c == '_') return false;
    }
    return true;
}

namespace {
// `text` trimmed, without a leading "+" (a "-" stays: the readers below take it).
QByteArrayView withoutPlus(QByteArrayView text) noexcept {
    text = trimmed(text);
    // std::from_chars takes no leading plus. In "+-5" the plus stays, so the reading fails instead
    // of giving -5; a lone "+" fails too.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text = text.sliced(1);
    return text;
}
} // namespace

std::optional<qint64> readInteger(QByteArrayView text) noexcept {
    text = withoutPlus(text);
    const bool negative = text.startsWith('-');
    // A lone "-" leaves no digits and is refused here.
    if (!isAsciiDigits(negative ? text.sliced(1) : text)) return std::nullopt;
    qint64 value = 0;
    const auto [end, error] = std::from_chars(text.begin(), text.end(), value);
    // Digits that exceed qint64 pass the check above and are caught here by the error code.
    if (error != std::errc() || end != text.end()) return std::nullopt;
    return value;
}

std::optional<double> readDecimal(QByteArrayView text) noexcept {
    text = withoutPlus(text);
    if (text.isEmpty()) return std::nullopt;
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.begin(), text.end(), value, std::chars_format::general);
    // Refuses text with a readable start only, such as "7.5x".
    if (error != std::errc() || end != text.end()) return std::nullopt;
    return value;
}

QString groupedNumber(qsizetype number) {
    QString digits = QString::number(number);
    // Works from the right so that an insertion does not shift the places still to come: 1234567
    // becomes "1234 567", then "1 234 567".
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u' ');
    return digits;
}

} // namespace jel
