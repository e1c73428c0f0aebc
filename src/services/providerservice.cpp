#include "providerservice.h"

#include "accountaddress.h"
#include "gzipinflater.h"
#include "models/errors.h"
#include "models/largepages.h"
#include "models/networkuri.h"
#include "providermessages.h"
#include "textdecoding.h"
#include "worker.h"
#include "xmltvparser.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace jel {

namespace {

struct DownloadKind {
    QString label;
    qint64 limit;
    std::chrono::milliseconds timeout;
};

enum class Refusal { none, rejected, unavailable, tooLarge, timedOut, unreadable, cancelled };

QString tooLargeMessage(const DownloadKind &kind) {
    const qint64 mebibyte = qint64(1) << 20;
    const qint64 whole = (kind.limit + mebibyte - 1) / mebibyte;
    return kind.label + QStringLiteral(" is too large (maximum %1 MB).").arg(whole);
}

ProviderException failure(Refusal refusal, const DownloadKind &kind) {
    switch (refusal) {
    case Refusal::rejected:
        return ProviderException(QStringLiteral("The provider rejected this login or playlist."));
    case Refusal::unavailable:
        return ProviderException(QStringLiteral("The provider is unavailable. Try again later."));
    case Refusal::tooLarge:
        return ProviderException(tooLargeMessage(kind));
    case Refusal::timedOut:
        return ProviderException(kind.label +
                                 QStringLiteral(" download timed out. Please try again."));
    case Refusal::unreadable: // thrown as a format error instead
    case Refusal::cancelled:  // thrown as LoadCancelled instead
        break;
    case Refusal::none:
        break;
    }
    return ProviderException(
        QStringLiteral("Could not connect. Check your internet connection and provider details."));
}

Refusal statusRefusal(int status) {
    if (status == 200) return Refusal::none;
    return status == 401 || status == 403 ? Refusal::rejected : Refusal::unavailable;
}

} // namespace

int ProviderService::lookUpHost(const QString &host, QObject *context,
                                std::function<void()> found) {
    return QHostInfo::lookupHost(host, context,
                                 [found = std::move(found)](const QHostInfo &) { found(); });
}

QCoro::Task<QByteArray> ProviderService::_get(QUrl address, bool guide, bool metadata,
                                              std::shared_ptr<LoadStop> stop) const {
    if (stop && stop->stopped) throw LoadCancelled();
    const DownloadKind kind =
        metadata ? DownloadKind{QStringLiteral("Movie information"), maxMovieInformationBytes,
                                movieInformationTimeout}
        : guide  ? DownloadKind{QStringLiteral("Programme guide"), maxGuideBytes, guideTimeout}
                 : DownloadKind{QStringLiteral("Playlist"), maxPlaylistBytes, playlistTimeout};
    const std::chrono::milliseconds quietLimit = inactivityTimeout;

    // The connection time-out runs from the start until the request is out, over finding the
    // host (which the client would otherwise do without a bound) and connecting. A redirect to
    // another server gets the time-out again. Nothing of the service is used after the first
    // wait: its owner may be gone by then.
    QTimer connecting;
    connecting.setSingleShot(true);
    connecting.setInterval(connectTimeout);
    // Settled once: by the name found, or by the time-out.
    const auto lookup = std::make_shared<QPromise<bool>>();
    lookup->start();
    const auto settle = [lookup](bool found) {
        if (lookup->future().isFinished()) return;
        lookup->addResult(found);
        lookup->finish();
    };
    const QMetaObject::Connection lookupTimeout =
        QObject::connect(&connecting, &QTimer::timeout, &connecting, [settle] { settle(false); });
    connecting.start();
    if (stop)
        QObject::connect(stop->signal.get(), &QObject::destroyed, &connecting,
                         [settle] { settle(false); });
    const int lookupId = lookUp(address.host(), &connecting, [settle] { settle(true); });
    const QFuture<bool> found = lookup->future();
    co_await found;
    QObject::disconnect(lookupTimeout);
    if (stop && stop->stopped) {
        QHostInfo::abortHostLookup(lookupId);
        throw LoadCancelled();
    }
    if (!found.result()) {
        QHostInfo::abortHostLookup(lookupId);
        throw failure(Refusal::none, kind);
    }

    // A client of its own, gone with this download along with any connection it holds.
    QNetworkAccessManager client;
    QNetworkRequest request(address);
    request.setRawHeader("user-agent", "JELPlayer/0.4.0");
    QNetworkReply *reply = client.get(request);

    Refusal refusal = Refusal::none;
    const auto refuse = [&](Refusal why) {
        if (refusal == Refusal::none) refusal = why;
        // Abandoned from the event loop, not from inside the reply's own signal.
        QMetaObject::invokeMethod(
            reply,
            [reply] {
                if (!reply->isFinished()) reply->abort();
            },
            Qt::QueuedConnection);
    };

    QObject::connect(reply, &QNetworkReply::socketStartedConnecting, &connecting, [&connecting] {
        if (!connecting.isActive()) connecting.start();
    });
    QObject::connect(reply, &QNetworkReply::requestSent, &connecting, &QTimer::stop);
    QObject::connect(&connecting, &QTimer::timeout, reply, &QNetworkReply::abort);

    QTimer overall;
    overall.setSingleShot(true);
    QObject::connect(&overall, &QTimer::timeout, reply, [&] { refuse(Refusal::timedOut); });
    // A server that has taken the request and then sends nothing is not waited for until the
    // whole time is up: every byte that arrives starts the wait anew.
    QTimer quiet;
    quiet.setSingleShot(true);
    quiet.setInterval(quietLimit);
    QObject::connect(&quiet, &QTimer::timeout, reply, [&] { refuse(Refusal::timedOut); });
    QObject::connect(reply, &QNetworkReply::requestSent, &quiet, qOverload<>(&QTimer::start));
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &quiet, qOverload<>(&QTimer::start));
    QObject::connect(reply, &QNetworkReply::readyRead, &quiet, qOverload<>(&QTimer::start));
    if (stop)
        QObject::connect(stop->signal.get(), &QObject::destroyed, reply,
                         [&] { refuse(Refusal::cancelled); });

    QByteArray body;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 300 && status < 400) return; // a redirect the client follows
        if (const Refusal why = statusRefusal(status); why != Refusal::none) {
            // The body of a refused answer is not read: the reply is abandoned at once.
            refuse(why);
            return;
        }
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > kind.limit) return refuse(Refusal::tooLarge);
        // The body is read into one buffer of its announced size, not grown piece by piece.
        if (length.isValid() && length.toLongLong() > 0) {
            body.reserve(length.toLongLong());
            adviseLargePages(body.data(), size_t(body.capacity()));
        }
    });

    // A guide may come compressed with gzip, whatever its address or headers say. It is
    // inflated as it arrives, and the limit applies to the inflated bytes.
    std::optional<GzipInflater> inflater;
    bool sniffing = guide && !metadata;
    QByteArray head; // the first bytes of a guide, until they tell whether it is compressed
    // A slice at a time, so that what piled up while the interface was busy never holds it up
    // in one go: what is left is read from the event loop.
    constexpr qint64 slice = qint64(256) << 10;
    std::function<void()> readPieces = [&] {
        if (refusal != Refusal::none || !reply->isOpen()) return;
        if (reply->bytesAvailable() > slice)
            QMetaObject::invokeMethod(reply, readPieces, Qt::QueuedConnection);
        if (!sniffing && !inflater) {
            // Straight into the body: no copy of each piece of its own.
            const qint64 available = std::min(reply->bytesAvailable(), slice);
            if (body.size() + available > kind.limit) return refuse(Refusal::tooLarge);
            const qsizetype end = body.size();
            body.resize(end + available);
            body.resize(end + std::max<qint64>(reply->read(body.data() + end, available), 0));
            return;
        }
        QByteArray piece = reply->read(slice);
        if (sniffing) {
            head += piece;
            if (head.size() < 2) return;
            sniffing = false;
            if (GzipInflater::starts(head)) inflater.emplace();
            piece = std::exchange(head, {});
        }
        if (inflater) {
            switch (inflater->feed(piece, body, kind.limit)) {
            case GzipInflater::Outcome::tooLarge:
                return refuse(Refusal::tooLarge);
            case GzipInflater::Outcome::corrupt:
                return refuse(Refusal::unreadable);
            case GzipInflater::Outcome::more:
                return;
            }
        }
        if (body.size() + piece.size() > kind.limit) return refuse(Refusal::tooLarge);
        body.append(piece);
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, readPieces);

    overall.start(kind.timeout);
    // Resumed through a queued connection, so this frame never ends inside a reply signal.
    co_await qCoro(reply, &QNetworkReply::finished);
    while (refusal == Refusal::none && reply->isOpen() && reply->bytesAvailable() > 0) {
        readPieces();
        if (reply->bytesAvailable() > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (refusal == Refusal::none && status.isValid()) refusal = statusRefusal(status.toInt());
    if (refusal == Refusal::none && inflater && !inflater->complete())
        refusal = Refusal::unreadable;
    if (refusal == Refusal::cancelled) throw LoadCancelled();
    if (refusal == Refusal::unreadable)
        throw FormatError(QStringLiteral("This guide could not be read."));
    if (refusal != Refusal::none) throw failure(refusal, kind);
    if (reply->error() != QNetworkReply::NoError) // no connection, or it broke off
        throw failure(Refusal::none, kind);
    if (sniffing) body = std::move(head); // fewer than two bytes
    auto decoding = onWorker([body = std::move(body)]() mutable {
        return decodeText(std::exchange(body, QByteArray()));
    });
    auto decoded = co_await decoding;
    co_return decoded.take();
}

QCoro::Task<QList<Programme>> ProviderService::guide(QString address) const {
    QCoro::Task<XmltvGuide> loading = guideWithNames(std::move(address));
    XmltvGuide loaded = co_await std::move(loading);
    co_return std::move(loaded.programmes);
}

QCoro::Task<XmltvGuide> ProviderService::guideWithNames(QString address) const {
    const QUrl url = networkUri(address);
    const QByteArray text = co_await _get(url, /*guide=*/true);
    // The future is named: GCC 12 destroys a lambda temporary inside co_await twice.
    auto parsing = onWorker([text] { return parseXmltvGuide(text); });
    auto parsed = co_await parsing;
    co_return parsed.take();
}

QUrl ProviderService::_api(const PlaylistSource &source, const std::optional<QString> &action,
                           const std::optional<QString> &seriesId,
                           const std::optional<QString> &vodId) {
    QueryItems query{{QStringLiteral("username"), source.username},
                     {QStringLiteral("password"), source.password}};
    if (action) query.append({QStringLiteral("action"), *action});
    if (seriesId) query.append({QStringLiteral("series_id"), *seriesId});
    if (vodId) query.append({QStringLiteral("vod_id"), *vodId});
    return accountFileAddress(source, u"player_api.php", query);
}

QCoro::Task<JsonDocument> ProviderService::_json(PlaylistSource source,
                                                 std::optional<QString> action,
                                                 std::optional<QString> seriesId,
                                                 std::optional<QString> vodId,
                                                 std::shared_ptr<LoadStop> stop) const {
    QUrl address;
    try {
        address = _api(source, action, seriesId, vodId);
    } catch (const FormatError &) {
        throw unreadableResponse();
    }
    QByteArray text = co_await _get(address, false, vodId.has_value(), std::move(stop));
    auto decoding = onWorker([text = std::move(text)]() mutable {
        try {
            return JsonDocument::parse(std::move(text));
        } catch (const FormatError &) {
            throw unreadableResponse();
        }
    });
    auto decoded = co_await decoding;
    co_return decoded.take();
}

QString ProviderService::_stream(const PlaylistSource &source, QStringView kindSegment,
                                 QStringView id, QStringView extension) {
    return streamPrefix(source, kindSegment) +
           pathSegment(id.toString() + u'.' + extension.toString());
}

} // namespace jel
