/*
 * Follows an https address's redirects ahead of the engine, with the same headers and certificate
 * authorities, and gives back where they end or that they drop to http.
 */
#include "secureredirects.h"

#include <QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

namespace jel {

QCoro::Task<RedirectCheck> checkRedirects(QUrl address, QList<std::pair<QString, QString>> headers,
                                          QString caFile, std::chrono::milliseconds timeout) {
    QNetworkAccessManager client;
    QNetworkRequest request(address);
    // A step from https to http fails the reply with InsecureRedirectError, tested below.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name.toUtf8(), value.toUtf8());
    if (!caFile.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(QSslCertificate::fromPath(caFile));
        request.setSslConfiguration(tls);
    }
    QNetworkReply *reply = client.get(request);

    // The body is never read: the first answer that is not a redirect ends the check.
    std::optional<QUrl> reached;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A 302 leaves `reached` empty while the client follows it; a 200 or a 404 alike sets it.
        if (status >= 300 && status < 400) return;
        reached = reply->url();
        // Queued, because abort() emits finished, which may end this coroutine and destroy the
        // reply inside its own signal.
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    });
    // One limit for the whole chain, not for each hop.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, reply, &QNetworkReply::abort);
    limit.start(timeout);
    co_await qCoro(reply, &QNetworkReply::finished);

    if (reply->error() == QNetworkReply::InsecureRedirectError) co_return {address, true};
    if (reached && reached->scheme() == QLatin1String("https")) co_return {*reached, false};
    // After a timeout or failed connection the caller gets its own address back, not marked as
    // downgraded.
    co_return {address, false};
}

} // namespace jel
