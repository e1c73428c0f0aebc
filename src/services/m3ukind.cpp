/*
 * Sorts an entry into series, movie or live by the words in its address path and group. The path
 * is normalised first; then ASCII text is scanned in place, while other text is folded into a
 * buffer and scanned there. The classifier's two strings are working space overwritten by later
 * calls, so one object cannot serve two threads at once.
 */
#include "m3ukind.h"

#include "models/text.h"

#include <initializer_list>
#include <string_view>

namespace jel {

namespace {

bool startsWithLower(QByteArrayView text, QByteArrayView lowerPrefix) {
    return text.size() >= lowerPrefix.size() &&
           equalsIgnoringAsciiCase(text.first(lowerPrefix.size()), lowerPrefix);
}

bool isAscii(QByteArrayView s) {
    for (const char c : s) {
        if (uchar(c) >= 0x80) return false;
    }
    return true;
}

// Series wins wherever it stands, so it returns at once, while a movie word is only noted and the
// scan goes on: path "/movie/1" with group "Series" is series. With neither found the answer is
// live.
ContentKind classifyFolded(std::initializer_list<QByteArrayView> parts) {
    bool movie = false;
    for (const QByteArrayView text : parts) {
        const qsizetype n = text.size();
        qsizetype i = 0;
        while (i < n) {
            const char c = text[i];
            if (c == '/') {
                const QByteArrayView rest = text.sliced(i);
                if (startsWithLower(rest, "/series/")) return ContentKind::series;
                movie = movie || startsWithLower(rest, "/movie/");
                ++i;
            } else if (isAsciiWordChar(c)) {
                // The whole run of word characters is compared, so "series" inside a longer word
                // does not count.
                qsizetype end = i + 1;
                while (end < n && isAsciiWordChar(text[end]))
                    ++end;
                const QByteArrayView word = text.sliced(i, end - i);
                if (equalsIgnoringAsciiCase(word, "series")) return ContentKind::series;
                movie = movie || equalsIgnoringAsciiCase(word, "movie") ||
                        equalsIgnoringAsciiCase(word, "movies") ||
                        equalsIgnoringAsciiCase(word, "vod") ||
                        equalsIgnoringAsciiCase(word, "film") ||
                        equalsIgnoringAsciiCase(word, "films");
                i = end;
            } else {
                ++i;
            }
        }
    }
    return movie ? ContentKind::movie : ContentKind::live;
}

} // namespace

ContentKind KindClassifier::classify(QByteArrayView path, QByteArrayView group) {
    // From here `path` may be a view into m_path, which must stay unchanged until the scan is
    // done; folding therefore writes to a separate string.
    path = normalisedPath(path, m_path);
    if (isAscii(path) && isAscii(group)) return classifyFolded({path, group});
    fold(path, group);
    return classifyFolded({QByteArrayView(m_folded)});
}

// Goes byte by byte and leaves ASCII letters in their own case, since the scan ignores it. For the
// two special characters `i` also skips their remaining bytes.
void KindClassifier::fold(QByteArrayView path, QByteArrayView group) {
    m_folded.clear();
    const auto append = [this](QByteArrayView s) {
        for (qsizetype i = 0; i < s.size(); ++i) {
            if (uchar(s[i]) < 0x80) {
                m_folded += s[i];
            } else if (hasPrefix(s.sliced(i), "\xE2\x84\xAA")) {
                m_folded += 'k';
                i += 2;
            } else if (hasPrefix(s.sliced(i), "\xC4\xB0")) {
                // The added byte stands for the combining dot and ends the word, so "SERİES" does
                // not match "series".
                m_folded += "i\x80";
                i += 1;
            } else {
                m_folded += '\x80';
            }
        }
    };
    append(path);
    // Without the space the path's last word and the group's first would join: "/mov" and "ie"
    // would read as "movie".
    m_folded += ' ';
    append(group);
}

QByteArrayView normalisedPath(QByteArrayView path, std::string &scratch) {
    // A quick test that lets some paths through needlessly: "/.hidden" takes the long way and
    // comes out the same.
    if (findChar(path, '%') < 0 && !path.contains("/.")) return path;
    const auto hex = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string in;
    for (qsizetype i = 0; i < path.size(); ++i) {
        // Decoding comes before the dot segments are removed, so "/a/%2e%2e/b" turns into
        // "/a/../b" and then "/b". An escape cut short or with a bad digit is copied as it stands.
        if (path[i] == '%' && i + 2 < path.size() && hex(path[i + 1]) >= 0 &&
            hex(path[i + 2]) >= 0) {
            const char c = char(hex(path[i + 1]) * 16 + hex(path[i + 2]));
            // Other escapes stay escaped: decoding "%2F" would add a separator and change the
            // segments.
            if (isAsciiWordChar(c) || c == '-' || c == '.' || c == '~') {
                in += c;
                i += 2;
                continue;
            }
        }
        in += path[i];
    }
    // Removing dot segments, as RFC 3986 section 5.2.4 describes it.
    scratch.clear();
    std::string_view rest(in);
    const auto dropLastSegment = [&] {
        // With nothing written yet rfind gives npos, on which erase would throw; the minimum turns
        // it into 0, so "/../a" simply becomes "/a".
        scratch.erase(std::min(scratch.size(), scratch.rfind('/')));
    };
    // Each turn shortens `rest` or replaces it by "/", which the next turn takes. For "/a/b/../c"
    // the scratch grows to "/a/b", drops back to "/a" and ends as "/a/c".
    while (!rest.empty()) {
        if (rest.starts_with("../")) {
            rest.remove_prefix(3);
        } else if (rest.starts_with("./")) {
            rest.remove_prefix(2);
        } else if (rest.starts_with("/./")) {
            // One slash is left in place to begin the next segment: "/./b" becomes "/b".
            rest.remove_prefix(2);
        } else if (rest == "/.") {
            rest = "/";
        } else if (rest.starts_with("/../")) {
            rest.remove_prefix(3);
            dropLastSegment();
        } else if (rest == "/..") {
            // The slash left over is appended on the next turn, so "/a/b/.." gives "/a/".
            rest = "/";
            dropLastSegment();
        } else if (rest == "." || rest == "..") {
            rest = {};
        } else {
            // The search starts at 1 so that a leading slash stays with its segment and at least
            // one character is taken.
            const size_t end = rest.find('/', 1);
            const size_t length = end == std::string_view::npos ? rest.size() : end;
            scratch.append(rest.substr(0, length));
            rest.remove_prefix(length);
        }
    }
    return QByteArrayView(scratch.data(), qsizetype(scratch.size()));
}

} // namespace jel
