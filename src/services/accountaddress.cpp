/*
 * Builds addresses on an account's server from the source's address and login. Both builders start
 * from networkUri(source.url): one appends a file name and a form-encoded query, the other appends
 * kind, user name and password as path segments and returns text ready for a stream's own segment.
 */
#include "accountaddress.h"

#include "models/networkuri.h"

#include <QRegularExpression>

namespace jel {

namespace {

// Form encoding: UTF-8, space as "+", every reserved character escaped.
QString formEncoded(const QString &text) {
    // The encoding leaves spaces alone and they become "+" afterwards; a "+" in the text is %2B by
    // then, so "a b+c" gives "a+b%2Bc".
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(" ").replace(' ', '+'));
}

} // namespace

QUrl accountFileAddress(const PlaylistSource &source, QStringView file, const QueryItems &query) {
    static const QRegularExpression trailingSlashes(QStringLiteral("/+$"));
    QUrl url = networkUri(source.url);
    url.setPath(url.path(QUrl::FullyEncoded).remove(trailingSlashes) + u'/' + file.toString(),
                QUrl::TolerantMode);
    QStringList pairs;
    for (const auto &[name, value] : query)
        pairs << formEncoded(name) + u'=' + formEncoded(value);
    url.setQuery(pairs.join(u'&'), QUrl::StrictMode);
    url.setFragment(QString());
    return url;
}

QString pathSegment(QStringView text) {
    // What stays as it is in a path segment besides the unreserved characters: sub-delimiters,
    // ":" and "@".
    return QString::fromLatin1(text.toUtf8().toPercentEncoding("!$&'()*+,;=:@"));
}

QString streamPrefix(const PlaylistSource &source, QStringView kindSegment) {
    const QUrl url = networkUri(source.url);
    QString prefix = url.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                                  QUrl::FullyEncoded);
    const QString path = url.path(QUrl::FullyEncoded);
    // Decoding before encoding again keeps an existing %20 as %20, where encoding it directly
    // would give %2520. Empty segments fall away, so doubled and trailing slashes leave no trace.
    for (const QStringView segment : QStringTokenizer(path, u'/', Qt::SkipEmptyParts))
        prefix += u'/' + pathSegment(QUrl::fromPercentEncoding(segment.toLatin1()));
    for (const QStringView segment :
         {kindSegment, QStringView(source.username), QStringView(source.password)})
        prefix += u'/' + pathSegment(segment);
    return prefix + u'/';
}

} // namespace jel
