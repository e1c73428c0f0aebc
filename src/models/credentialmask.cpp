/*
 * Copies an address piece by piece with its passwords masked, and works out which password a
 * playlist's addresses may repeat. maskCredentials goes once from left to right through authority,
 * path and query, with pos marking how far the text has been copied. Pieces are compared in
 * decoded form but copied as written, so what is not masked keeps its spelling.
 */
#include "credentialmask.h"

#include <QByteArray>
#include <QUrl>
#include <algorithm>

namespace jel {

namespace {

// A piece of an address as a server reads it: percent-decoded, and in a query "+" is a space.
QString decoded(QStringView piece, bool form) {
    QByteArray bytes = piece.toUtf8();
    // This has to come before the percent-decoding, or an escaped plus would be lost too:
    // "a+b%2Bc" reads as "a b+c".
    if (form) bytes.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

bool isPassword(QStringView piece, QStringView password, bool form) {
    // An empty password matches nothing; otherwise every empty path segment would turn into the
    // mask.
    return !password.isEmpty() && (piece == password || decoded(piece, form) == password);
}

// Where the part of `text` from `from` on ends at the first of `stops`, or at its end.
qsizetype endOf(QStringView text, qsizetype from, QStringView stops) {
    for (qsizetype i = from; i < text.size(); ++i)
        if (stops.contains(text[i])) return i;
    return text.size();
}

} // namespace

QString maskCredentials(QStringView address, QStringView password) {
    QString out;
    out.reserve(address.size());
    // The authority follows "scheme://"; text without one is read as a path.
    qsizetype pos = 0;
    const qsizetype scheme = address.indexOf(u"://");
    const auto schemeCharacter = [](QChar c) {
        return c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.';
    };
    if (scheme > 0 && std::all_of(address.begin(), address.begin() + scheme, schemeCharacter)) {
        const qsizetype begin = scheme + 3;
        const qsizetype end = endOf(address, begin, u"/?#");
        const QStringView authority = address.sliced(begin, end - begin);
        out += address.first(begin);
        // The last "@" ends the user information and the first colon starts the password, so
        // "user:p@ss@host" becomes "user:***@host".
        const qsizetype at = authority.lastIndexOf(u'@');
        const qsizetype colon = at < 0 ? -1 : authority.first(at).indexOf(u':');
        if (colon >= 0) {
            out += authority.first(colon + 1);
            out += QStringView(maskedSecret);
            out += authority.sliced(at);
        } else {
            out += authority;
        }
        pos = end;
    }

    const qsizetype pathEnd = endOf(address, pos, u"?#");
    const QStringView path = address.sliced(pos, pathEnd - pos);
    qsizetype segment = 0;
    // Equality is allowed so that the empty segment after a closing slash gets its turn: "/a/" has
    // segments at 0, 1 and 3, and the next start, 4, ends the loop.
    while (segment <= path.size()) {
        const qsizetype slash = endOf(path, segment, u"/");
        const QStringView text = path.sliced(segment, slash - segment);
        out += isPassword(text, password, false) ? QStringView(maskedSecret) : text;
        if (slash < path.size()) out += u'/';
        segment = slash + 1;
    }
    pos = pathEnd;

    if (pos < address.size() && address[pos] == u'?') {
        const qsizetype queryEnd = endOf(address, pos, u"#");
        out += u'?';
        qsizetype item = pos + 1;
        while (item <= queryEnd) {
            const qsizetype end = endOf(address.first(queryEnd), item, u"&;");
            const QStringView text = address.sliced(item, end - item);
            const qsizetype eq = text.indexOf(u'=');
            if (eq >= 0) {
                const QStringView value = text.sliced(eq + 1);
                const bool secret =
                    decoded(text.first(eq), true).compare(u"password", Qt::CaseInsensitive) == 0 ||
                    isPassword(value, password, true);
                out += text.first(eq + 1);
                // An empty value stays empty, which shows that the address carried none.
                out += secret && !value.isEmpty() ? QStringView(maskedSecret) : value;
            } else {
                out += text;
            }
            if (end < queryEnd) out += address[end];
            item = end + 1;
        }
        pos = queryEnd;
    }
    out += address.sliced(pos); // the fragment
    return out;
}

QString passwordOf(const PlaylistSource &source) {
    if (source.kind != SourceKind::m3u) return source.password;
    const QUrl address(source.url);
    // Kept encoded until the items are split, so that an escaped "&" inside a password does not
    // cut it short.
    const QString query = address.query(QUrl::FullyEncoded);
    for (const QStringView item : QStringView(query).split(u'&')) {
        const qsizetype eq = item.indexOf(u'=');
        if (eq > 0 && decoded(item.first(eq), true) == u"password")
            return decoded(item.sliced(eq + 1), true);
    }
    return address.password(QUrl::FullyDecoded);
}

QString maskCredentials(QStringView address, const PlaylistSource &source) {
    return maskCredentials(address, passwordOf(source));
}

} // namespace jel
