#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstring>
#include <optional>

namespace jel {

// White space as the product trims it: the Unicode White_Space characters plus U+FEFF.
[[nodiscard]] constexpr bool isUnicodeSpace(char32_t c) noexcept {
    if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    if (c < 0x85) return false;
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

[[nodiscard]] qsizetype nonAsciiSpaceAt(QByteArrayView utf8, qsizetype pos) noexcept;
// Length in bytes of the white space character that starts at `pos` of valid UTF-8, or 0.
[[nodiscard]] inline qsizetype spaceAt(QByteArrayView utf8, qsizetype pos) noexcept {
    if (pos >= utf8.size()) return 0;
    const auto b = uchar(utf8.data()[pos]);
    if (b < 0x80) return isUnicodeSpace(b) ? 1 : 0;
    return nonAsciiSpaceAt(utf8, pos);
}
// Like spaceAt, for `\s` in the patterns that read playlists and guides: the same characters
// except U+0085, which such patterns do not count as space (trimming does).
[[nodiscard]] inline qsizetype patternSpaceAt(QByteArrayView utf8, qsizetype pos) noexcept {
    const qsizetype n = spaceAt(utf8, pos);
    return n == 2 && uchar(utf8.data()[pos + 1]) == 0x85 ? 0 : n;
}
// Length in bytes of the white space character that ends just before `end`, or 0.
[[nodiscard]] qsizetype spaceBefore(QByteArrayView utf8, qsizetype end) noexcept;
// `utf8` without white space at either end.
[[nodiscard]] QByteArrayView trimmed(QByteArrayView utf8) noexcept;

[[nodiscard]] constexpr bool isAsciiWordChar(char c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
[[nodiscard]] constexpr char asciiLower(char c) noexcept {
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}
// `lowerB` is lower case; `a` may be in any case.
[[nodiscard]] inline bool equalsIgnoringAsciiCase(QByteArrayView a,
                                                  QByteArrayView lowerB) noexcept {
    if (a.size() != lowerB.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (asciiLower(a.data()[i]) != lowerB.data()[i]) return false;
    }
    return true;
}
// Position of the first `c` at or after `from`, or -1.
[[nodiscard]] inline qsizetype findChar(QByteArrayView text, char c, qsizetype from = 0) noexcept {
    if (from >= text.size()) return -1;
    const void *found = memchr(text.data() + from, c, size_t(text.size() - from));
    return found ? static_cast<const char *>(found) - text.data() : -1;
}
// Whether `text` begins with `prefix`, compared byte for byte.
[[nodiscard]] inline bool hasPrefix(QByteArrayView text, QByteArrayView prefix) noexcept {
    return text.size() >= prefix.size() &&
           memcmp(text.data(), prefix.data(), size_t(prefix.size())) == 0;
}

// Whether `text` is one or more ASCII digits and nothing else (the pattern ^\d+$).
[[nodiscard]] bool isAsciiDigits(QByteArrayView text) noexcept;
// Whether `text` is one or more ASCII letters and digits and nothing else (^[A-Za-z0-9]+$).
[[nodiscard]] bool isAsciiAlphanumeric(QByteArrayView text) noexcept;
// `text` read as an integer: optional white space, an optional sign, ASCII digits, optional white
// space; none when it is not one or does not fit.
[[nodiscard]] std::optional<qint64> readInteger(QByteArrayView text) noexcept;
// `text` read as a decimal number, such as "7.5", "-2", "1e3" or ".5", with optional white space
// around it and an optional sign; none when it is not one.
[[nodiscard]] std::optional<double> readDecimal(QByteArrayView text) noexcept;

// A count as the product writes it: digits in groups of three, separated by spaces ("9 943").
[[nodiscard]] QString groupedNumber(qsizetype number);

} // namespace jel
