/*
 * Turns raw bytes into valid UTF-8. decodeText validates with simdjson first, so input that is
 * already well formed skips the byte-by-byte walk in repaired(). A leading byte-order mark is
 * removed after that, whichever path was taken.
 */
#include "textdecoding.h"

#include <simdjson.h>

namespace jel {

namespace {

constexpr char replacement[] = "\xEF\xBF\xBD";

// Replaces every maximal ill-formed subsequence by one U+FFFD, as the WHATWG decoder does.
QByteArray repaired(QByteArrayView in) {
    QByteArray out;
    out.reserve(in.size() + in.size() / 8);
    const auto *p = reinterpret_cast<const uchar *>(in.data());
    const qsizetype n = in.size();
    qsizetype i = 0;
    while (i < n) {
        const uchar b = p[i];
        if (b < 0x80) {
            out += char(b);
            ++i;
            continue;
        }
        int need = 0;
        // The second byte has a narrower range after four lead bytes: E0 and F0 would otherwise
        // admit overlong forms, ED surrogates, and F4 values above U+10FFFF.
        uchar lower = 0x80, upper = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            if (b == 0xE0) lower = 0xA0;
            if (b == 0xED) upper = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            if (b == 0xF0) lower = 0x90;
            if (b == 0xF4) upper = 0x8F;
        } else {
            out += replacement;
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        bool ok = true;
        for (int k = 0; k < need; ++k, ++j) {
            if (j >= n || p[j] < lower || p[j] > upper) {
                ok = false;
                break;
            }
            lower = 0x80;
            upper = 0xBF;
        }
        if (ok)
            out.append(in.sliced(i, j - i));
        else
            out += replacement;
        // On failure j rests on the offending byte, which is then examined afresh: E2 82 41 gives
        // one U+FFFD and then A.
        i = j;
    }
    return out;
}

} // namespace

QByteArray decodeText(QByteArray bytes) {
    if (!simdjson::validate_utf8(bytes.constData(), size_t(bytes.size()))) bytes = repaired(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    return bytes;
}

} // namespace jel
