#pragma once

#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QQmlNetworkAccessManagerFactory>
#include <chrono>

namespace jel {

class GuardedReply;

// What the interface may fetch over the network: provider artwork, mostly. Providers hand out
// logo addresses that never answer, or answer without end; the interface must stay small and
// the good logos must still come.
struct ArtworkLimits {
    // Finding the host and connecting, until the request is out; a redirect to another server
    // gets it again.
    std::chrono::milliseconds connectTimeout{15'000};
    // Waiting for the next byte once the request is out.
    std::chrono::milliseconds silenceTimeout{30'000};
    // The whole transfer. A poster of the full size at 1.5 Mbit/s takes about 45 s.
    std::chrono::milliseconds transferTimeout{60'000};
    // Larger bodies are abandoned, and an announced larger length is refused at once.
    qint64 maxBytes = qint64(8) << 20;
    // Transfers under way at once to one server; the others wait for a free place.
    int perServer = 4;
};

// A network client with the rules of the player's downloads: http and https only, no redirect
// to a less safe address, the time-outs and the size limit of `ArtworkLimits`. Every transfer
// to a server beyond `perServer` waits its turn here rather than in the client's own queue,
// so its time-outs run only once it has started: a server whose answers hang holds back the
// others of the server for no longer than the time-outs. Lives on one thread.
class ArtworkNetwork : public QNetworkAccessManager {
    Q_OBJECT

public:
    explicit ArtworkNetwork(ArtworkLimits limits, QObject *parent = nullptr);
    ~ArtworkNetwork() override;

    [[nodiscard]] const ArtworkLimits &limits() const { return m_limits; }

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override;

private:
    friend class GuardedReply;
    struct Server {
        int running = 0;
        QList<GuardedReply *> waiting; // oldest first
    };

    // `reply` starts now or waits for a free place on its server.
    void enqueue(GuardedReply *reply);
    // `reply` gives its place up, or leaves the queue; the next of its server starts.
    void release(GuardedReply *reply, bool running);
    void startWaiting(const QString &server);
    // The inner client's own request, which the guarded reply wraps.
    QNetworkReply *startRequest(Operation operation, const QNetworkRequest &request,
                                QIODevice *outgoingData);

    ArtworkLimits m_limits;
    QHash<QString, Server> m_servers;
};

// Gives the QML engine an `ArtworkNetwork` on each thread that asks for one (the engine's own,
// the image loader's). Safe to use from any thread: it only reads its limits.
class ArtworkNetworkFactory : public QQmlNetworkAccessManagerFactory {
public:
    explicit ArtworkNetworkFactory(ArtworkLimits limits = {})
        : m_limits(limits) {}

    QNetworkAccessManager *create(QObject *parent) override;

private:
    const ArtworkLimits m_limits;
};

} // namespace jel
