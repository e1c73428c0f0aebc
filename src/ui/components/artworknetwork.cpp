#include "artworknetwork.h"

#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <utility>

namespace jel {

namespace {

bool webAddress(const QUrl &address) {
    // QUrl keeps schemes in lower case.
    const QString scheme = address.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString serverOf(const QUrl &address) {
    const int port = address.port(address.scheme() == QLatin1String("https") ? 443 : 80);
    return address.scheme() + QLatin1String("://") + address.host() + u':' + QString::number(port);
}

// The attributes of the answer that the engine's readers look at. The redirection target is
// left out on purpose: the image loader and XMLHttpRequest follow it on their own, past the
// client's redirect rules; here the client follows redirects itself.
constexpr QNetworkRequest::Attribute passedAttributes[] = {
    QNetworkRequest::HttpStatusCodeAttribute,      QNetworkRequest::HttpReasonPhraseAttribute,
    QNetworkRequest::ConnectionEncryptedAttribute, QNetworkRequest::SourceIsFromCacheAttribute,
    QNetworkRequest::Http2WasUsedAttribute,        QNetworkRequest::OriginalContentLengthAttribute,
};

// What the client may hold of a body before it is taken.
constexpr qint64 readAhead = 256 << 10;

} // namespace

// What the engine holds while a transfer waits, runs and ends: the client's own reply, once
// started, is kept inside, its body taken as it comes and counted, and abandoned when a rule is
// broken. The engine reads this one as it would the client's.
class GuardedReply : public QNetworkReply {
public:
    GuardedReply(ArtworkNetwork *network, QNetworkAccessManager::Operation operation,
                 const QNetworkRequest &request, QIODevice *outgoingData)
        : QNetworkReply(network)
        , m_network(network)
        , m_limits(network->limits())
        , m_outgoing(outgoingData)
        , m_server(serverOf(request.url())) {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        QNetworkReply::open(QIODevice::ReadOnly);
        const auto prepare = [this](QTimer &timer, std::chrono::milliseconds interval,
                                    const char *why) {
            timer.setSingleShot(true);
            timer.setInterval(interval);
            connect(&timer, &QTimer::timeout, this,
                    [this, why] { end(TimeoutError, QString::fromLatin1(why), Announce::now); });
        };
        prepare(m_connecting, m_limits.connectTimeout, "Connection timed out");
        prepare(m_silence, m_limits.silenceTimeout, "The server stopped answering");
        prepare(m_transfer, m_limits.transferTimeout, "Transfer timed out");
    }

    ~GuardedReply() override {
        if (m_inner) m_inner->disconnect(this);
        if (m_phase != Phase::done && m_network)
            m_network->release(this, m_phase == Phase::running);
    }

    [[nodiscard]] const QString &server() const { return m_server; }

    // Ends at once with `why`: used for what is refused before it starts.
    void refuse(NetworkError why, const QString &message) { end(why, message, Announce::later); }

    // Starts the transfer, once its server has a free place.
    void start() {
        m_phase = Phase::running;
        m_inner = m_network->startRequest(operation(), request(), m_outgoing);
        m_inner->setParent(this);
        // The client reads from the server only as fast as the body is taken here, so what
        // is abandoned past the limit was never far beyond it.
        m_inner->setReadBufferSize(readAhead);
        // A redirect to another server connects again.
        connect(m_inner, &QNetworkReply::socketStartedConnecting, this, [this] {
            if (!m_connecting.isActive()) m_connecting.start();
        });
        connect(m_inner, &QNetworkReply::requestSent, this, [this] {
            m_connecting.stop();
            m_silence.start();
        });
        connect(m_inner, &QNetworkReply::metaDataChanged, this, &GuardedReply::takeMetaData);
        connect(m_inner, &QNetworkReply::readyRead, this, &GuardedReply::takeBody);
        connect(m_inner, &QNetworkReply::downloadProgress, this, &QNetworkReply::downloadProgress);
        connect(m_inner, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
            if (m_silence.isActive()) m_silence.start();
            Q_EMIT uploadProgress(sent, total);
        });
        connect(m_inner, &QNetworkReply::finished, this, &GuardedReply::innerFinished);
        m_connecting.start();
        m_transfer.start();
    }

    void abort() override {
        if (m_phase == Phase::done) return;
        QNetworkReply::close();
        end(OperationCanceledError, QStringLiteral("Operation canceled"), Announce::now);
    }

    // The image loader closes a reply it no longer needs: it is abandoned, as by the client.
    void close() override {
        if (m_phase == Phase::done) return QNetworkReply::close();
        abort();
    }

    [[nodiscard]] qint64 bytesAvailable() const override {
        return QNetworkReply::bytesAvailable() + (m_body.size() - m_read);
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override {
        const qint64 count = std::min<qint64>(maxSize, m_body.size() - m_read);
        if (count <= 0) return isFinished() ? -1 : 0;
        std::memcpy(data, m_body.constData() + m_read, size_t(count));
        m_read += count;
        if (m_read == m_body.size()) {
            m_body.clear();
            m_read = 0;
        }
        return count;
    }

private:
    enum class Phase { waiting, running, done };
    enum class Announce { now, later };

    void takeMetaData() {
        if (m_phase != Phase::running) return;
        m_silence.start();
        const QVariant length = m_inner->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_limits.maxBytes)
            return end(UnknownContentError, tooLarge(), Announce::later);
        copyMetaData();
        Q_EMIT metaDataChanged();
    }

    void copyMetaData() {
        setUrl(m_inner->url());
        for (const auto &[name, value] : m_inner->rawHeaderPairs())
            setRawHeader(name, value);
        for (const QNetworkRequest::Attribute attribute : passedAttributes)
            setAttribute(attribute, m_inner->attribute(attribute));
    }

    void takeBody() {
        if (m_phase != Phase::running) return;
        const qint64 available = m_inner->bytesAvailable();
        if (available <= 0) return;
        if (m_taken + available > m_limits.maxBytes)
            return end(UnknownContentError, tooLarge(), Announce::later);
        if (m_read > 0) {
            m_body.remove(0, m_read);
            m_read = 0;
        }
        const qsizetype start = m_body.size();
        m_body.resize(start + available);
        const qint64 got = std::max<qint64>(m_inner->read(m_body.data() + start, available), 0);
        m_body.resize(start + got);
        m_taken += got;
        m_silence.start();
        Q_EMIT readyRead();
    }

    void innerFinished() {
        if (m_phase != Phase::running) return;
        takeBody(); // the last piece may come with the end
        if (m_phase != Phase::running) return;
        copyMetaData();
        if (m_inner->error() != NoError) setError(m_inner->error(), m_inner->errorString());
        settle();
        announce();
    }

    // The transfer is over: its timers stop and its place goes to the next of its server.
    void settle() {
        const bool running = m_phase == Phase::running;
        m_phase = Phase::done;
        m_connecting.stop();
        m_silence.stop();
        m_transfer.stop();
        setFinished(true);
        if (m_network) m_network->release(this, running);
    }

    void announce() {
        if (error() != NoError) Q_EMIT errorOccurred(error());
        Q_EMIT finished();
    }

    // Ends the transfer with `why`, its body dropped. Signals of the client's reply call this
    // with `later`: the engine hears of the end from the event loop, not from inside them.
    void end(NetworkError why, const QString &message, Announce when) {
        if (m_phase == Phase::done) return;
        m_body = QByteArray();
        m_read = 0;
        if (QNetworkReply *inner = std::exchange(m_inner, nullptr)) {
            inner->disconnect(this);
            QMetaObject::invokeMethod(
                inner,
                [inner] {
                    inner->abort();
                    inner->deleteLater();
                },
                Qt::QueuedConnection);
        }
        setError(why, message);
        settle();
        if (when == Announce::now) return announce();
        QMetaObject::invokeMethod(
            this, [this] { announce(); }, Qt::QueuedConnection);
    }

    [[nodiscard]] QString tooLarge() const {
        return QStringLiteral("The answer is larger than %1 bytes").arg(m_limits.maxBytes);
    }

    QPointer<ArtworkNetwork> m_network;
    const ArtworkLimits m_limits;
    QIODevice *m_outgoing;
    const QString m_server;
    Phase m_phase = Phase::waiting;
    QNetworkReply *m_inner = nullptr;
    QByteArray m_body; // taken from the client, not read yet from m_read on
    qsizetype m_read = 0;
    qint64 m_taken = 0;
    QTimer m_connecting;
    QTimer m_silence;
    QTimer m_transfer;
};

ArtworkNetwork::ArtworkNetwork(ArtworkLimits limits, QObject *parent)
    : QNetworkAccessManager(parent)
    , m_limits(limits) {
    m_limits.perServer = std::max(m_limits.perServer, 1);
    setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

ArtworkNetwork::~ArtworkNetwork() {
    // The replies give their places back here, while the queues still exist.
    const QList<QNetworkReply *> replies =
        findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
    qDeleteAll(replies);
}

QNetworkReply *ArtworkNetwork::createRequest(Operation operation, const QNetworkRequest &request,
                                             QIODevice *outgoingData) {
    auto *reply = new GuardedReply(this, operation, request, outgoingData);
    if (!webAddress(request.url()))
        reply->refuse(
            QNetworkReply::ProtocolUnknownError,
            QStringLiteral("Only web addresses are fetched: %1").arg(request.url().scheme()));
    else
        enqueue(reply);
    return reply;
}

QNetworkReply *ArtworkNetwork::startRequest(Operation operation, const QNetworkRequest &request,
                                            QIODevice *outgoingData) {
    QNetworkRequest guarded(request);
    // Whatever the caller asked for: the client follows redirects, never to a less safe one,
    // nor to anything but http and https.
    guarded.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    return QNetworkAccessManager::createRequest(operation, guarded, outgoingData);
}

void ArtworkNetwork::enqueue(GuardedReply *reply) {
    Server &server = m_servers[reply->server()];
    if (server.running < m_limits.perServer) {
        ++server.running;
        reply->start();
    } else {
        server.waiting.append(reply);
    }
}

void ArtworkNetwork::release(GuardedReply *reply, bool running) {
    const auto found = m_servers.find(reply->server());
    if (found == m_servers.end()) return;
    if (!running) {
        found->waiting.removeOne(reply);
    } else {
        --found->running;
        // Started from the event loop: the place may be given up inside a reply's signal.
        QMetaObject::invokeMethod(
            this, [this, server = reply->server()] { startWaiting(server); }, Qt::QueuedConnection);
    }
    if (found->running == 0 && found->waiting.isEmpty()) m_servers.erase(found);
}

void ArtworkNetwork::startWaiting(const QString &name) {
    while (true) {
        const auto found = m_servers.find(name);
        if (found == m_servers.end() || found->waiting.isEmpty() ||
            found->running >= m_limits.perServer)
            return;
        GuardedReply *next = found->waiting.takeFirst();
        ++found->running;
        next->start();
    }
}

QNetworkAccessManager *ArtworkNetworkFactory::create(QObject *parent) {
    return new ArtworkNetwork(m_limits, parent);
}

} // namespace jel
