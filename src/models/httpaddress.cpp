/*
 * Splits an http or https address into views of its scheme, host and path, giving up with nullopt
 * at the first malformed part. parseHttpAddress cuts out the authority, drops any user info from
 * it, and has the small character checks judge host and port. Path, query and fragment are not
 * checked. Nothing is copied, so the caller's text must outlive the result.
 */
#include "httpaddress.h"

#include "text.h"

namespace jel {

namespace {

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// unreserved / sub-delims / pct-encoded, plus any non-ASCII byte (internationalised names).
bool isRegNameChar(char c) {
    if (uchar(c) >= 0x80 || isAlpha(c) || isDigit(c)) return true;
    switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
        return true;
    default:
        return false;
    }
}

bool validRegName(QByteArrayView host) {
    for (qsizetype i = 0; i < host.size(); ++i) {
        if (host[i] == '%') {
            // An escape needs two more bytes after the percent sign, so "a%4" fails the length
            // test before anything past the end is read.
            if (i + 2 >= host.size() || !isHex(host[i + 1]) || !isHex(host[i + 2])) return false;
            i += 2;
        } else if (!isRegNameChar(host[i])) {
            return false;
        }
    }
    return true;
}

bool validIpLiteral(QByteArrayView inner) {
    if (inner.isEmpty()) return false;
    for (const char c : inner) {
        if (!isHex(c) && c != ':' && c != '.') return false;
    }
    return inner.contains(':');
}

bool validPort(QByteArrayView port) {
    // The length limit keeps value far from int overflow. It counts leading zeros too, so "000080"
    // is refused, while an empty port passes as 0.
    if (port.size() > 5) return false;
    int value = 0;
    for (const char c : port) {
        if (!isDigit(c)) return false;
        value = value * 10 + (c - '0');
    }
    return value <= 65535;
}

} // namespace

std::optional<HttpAddress> parseHttpAddress(QByteArrayView s) noexcept {
    // scheme ":" "//" authority path-abempty [ "?" query ] [ "#" fragment ]
    const qsizetype schemeEnd = s.size() > 4 && s[4] == ':' ? 4 : 5;
    // A colon at index 4 means "http"; otherwise five letters are assumed. The min keeps first()
    // in range for shorter input.
    const QByteArrayView scheme = s.first(std::min(schemeEnd, s.size()));
    if (!equalsIgnoringAsciiCase(scheme, "http") && !equalsIgnoringAsciiCase(scheme, "https"))
        return std::nullopt;
    if (s.size() < schemeEnd + 3 || s[schemeEnd] != ':' || s[schemeEnd + 1] != '/' ||
        s[schemeEnd + 2] != '/')
        return std::nullopt;

    const qsizetype authorityStart = schemeEnd + 3;
    qsizetype authorityEnd = authorityStart;
    while (authorityEnd < s.size() && s[authorityEnd] != '/' && s[authorityEnd] != '?' &&
           s[authorityEnd] != '#')
        ++authorityEnd;
    QByteArrayView hostPort = s.sliced(authorityStart, authorityEnd - authorityStart);
    // Searching from the right makes the last '@' end the user info: "a@b@host" leaves "host".
    for (qsizetype at = hostPort.size() - 1; at >= 0; --at) {
        if (hostPort[at] == '@') {
            hostPort = hostPort.sliced(at + 1);
            break;
        }
    }

    QByteArrayView host;
    QByteArrayView rest;
    // Brackets come first because the colons of an IPv6 literal would otherwise be taken for the
    // start of the port.
    if (hostPort.startsWith('[')) {
        const qsizetype close = hostPort.indexOf(']');
        if (close < 0 || !validIpLiteral(hostPort.sliced(1, close - 1))) return std::nullopt;
        host = hostPort.first(close + 1);
        rest = hostPort.sliced(close + 1);
    } else {
        const qsizetype colon = hostPort.indexOf(':');
        host = colon < 0 ? hostPort : hostPort.first(colon);
        rest = colon < 0 ? QByteArrayView() : hostPort.sliced(colon);
        if (host.isEmpty() || !validRegName(host)) return std::nullopt;
    }
    if (!rest.isEmpty() && (rest[0] != ':' || !validPort(rest.sliced(1)))) return std::nullopt;

    qsizetype pathEnd = authorityEnd;
    while (pathEnd < s.size() && s[pathEnd] != '?' && s[pathEnd] != '#')
        ++pathEnd;
    return HttpAddress{scheme, host, s.sliced(authorityEnd, pathEnd - authorityEnd)};
}

} // namespace jel
