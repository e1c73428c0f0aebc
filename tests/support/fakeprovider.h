#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <memory>
#include <optional>

namespace jel::test {

// One request as the fake provider received it.
struct Request {
    QByteArray method;
    QString path;
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers; // names in lower case

    // A query parameter form-decoded ("+" is a space), as a server reads it.
    [[nodiscard]] QString form(const QString &name) const;
};

// Holds back the answers given to it until the test opens it.
class Gate : public QObject {
    Q_OBJECT

public:
    void open() {
        m_open = true;
        Q_EMIT opened();
    }
    [[nodiscard]] bool isOpen() const { return m_open; }

Q_SIGNALS:
    void opened();

private:
    bool m_open = false;
};

// A body that never ends: how much of it went out, and whether the client hung up on it.
struct EndlessBody {
    qint64 sent = 0;
    bool hungUp = false;
};

// What the fake provider answers, including the ways real providers misbehave.
struct Response {
    std::shared_ptr<Gate> gate; // answer only once it is open
    int status = 200;
    QByteArray body;
    QByteArray contentType = "text/plain";
    QList<std::pair<QByteArray, QByteArray>> headers; // more header lines, such as Location
    std::optional<qint64> declaredLength; // Content-Length to claim instead of the body's
    bool chunked = false;                 // send the body in chunks, without a length
    qint64 chunkSize = 4096;
    bool stallBeforeHeaders = false; // accept the request, then send nothing
    qint64 stallAfterBytes = -1;     // stop sending after this many body bytes; -1 = never
    bool closeAfterStall = false;    // close the connection where the body stalls
    std::shared_ptr<Gate> resume;    // once open, a stalled body goes on to its end
    // An endless body, such as a live channel: the device this makes is read to the client
    // until either ends, and goes with the connection.
    std::function<QIODevice *()> stream;
    // Sends `body` over and over, without a length, as fast as the client takes it; counted in
    // the shared record.
    std::shared_ptr<EndlessBody> endless;
};

// A provider account: what its player API answers per action, its get.php playlist and its
// xmltv.php guide. Requests with other credentials get the answer panels give to a wrong login.
struct FakeAccount {
    QString username = QStringLiteral("user");
    QString password = QStringLiteral("pass");
    // By action ("" for the account check), or "action:id" for get_series_info and get_vod_info
    // (the series_id or vod_id). Actions not listed answer "[]".
    QHash<QString, Response> answers{
        {QString(), json("{\"user_info\":{\"auth\":1,\"status\":\"Active\"}}")}};
    // Answers given before those of `answers`, one per request, under the same keys: a
    // provider that answers the same question differently each time.
    QHash<QString, QList<Response>> turns;
    Response playlist = json("#EXTM3U\n"); // get.php
    Response guide = json("<tv/>");        // xmltv.php
    // The archive: what /timeshift/USER/PASS/MINUTES/YYYY-MM-DD:HH-MM/ID.EXT answers for the
    // stream "ID.EXT" from `start` (read in `archiveZone`) for `minutes`. Unset, or another
    // form of address: 404.
    std::function<Response(const Request &, const QString &stream, const QDateTime &start,
                           int minutes)>
        archive;
    QTimeZone archiveZone = QTimeZone::utc();

    static Response json(const QByteArray &body);
};

// An HTTP/1.1 server on 127.0.0.1 for tests: routes by path; unknown paths answer 404. Can be
// moved to a thread of its own (for benchmarks) once its routes are set.
class FakeProvider : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<Response(const Request &)>;

    // Listens on `port` of 127.0.0.1; 0 picks a free one.
    explicit FakeProvider(quint16 port = 0);
    // The same over TLS, with the certificate and key of tests/data/tls named `certificate`
    // ("loopback", "otherhost", "selfsigned").
    explicit FakeProvider(const QString &certificate, quint16 port = 0);
    // The authority the certificates but "selfsigned" come from.
    [[nodiscard]] static QString testAuthority();
    [[nodiscard]] bool listening() const { return m_server->isListening(); }
    void route(const QString &path, Handler handler) { m_routes.insert(path, std::move(handler)); }
    void route(const QString &path, Response response);
    // Answers every path under `folder` ("/hls" takes "/hls/1/live.m3u8") that has no route of
    // its own.
    void routeUnder(const QString &folder, Handler handler);
    // Serves `account` under `base` ("/panel" gives /panel/player_api.php, /panel/get.php …).
    void serveAccount(FakeAccount account, const QString &base = QString());
    // Serves `bytes` at `path` with byte ranges ("Range: bytes=a-b"), as media servers do.
    // The bytes from `heldFrom` on are sent only once `held` opens, as by a server slow to
    // find a far part of the file: a whole-file answer stalls there, and ranges that start
    // there or later wait.
    void serveMedia(const QString &path, QByteArray bytes,
                    const QByteArray &contentType = "video/mp2t", qint64 heldFrom = -1,
                    std::shared_ptr<Gate> held = {});
    // The answer of serveMedia to `request`, for handlers that serve media of their own.
    [[nodiscard]] static Response media(const Request &request, const QByteArray &bytes,
                                        const QByteArray &contentType = "video/mp2t",
                                        qint64 heldFrom = -1,
                                        const std::shared_ptr<Gate> &held = {});
    // The address of the server without a trailing "/", such as http://127.0.0.1:4242, or
    // https:// for a server over TLS.
    [[nodiscard]] QString base() const;
    [[nodiscard]] QUrl url(const QString &pathAndQuery = QStringLiteral("/")) const;
    [[nodiscard]] const QList<Request> &requests() const { return m_requests; }

private:
    void serve(QTcpSocket *socket);
    static void answer(QTcpSocket *socket, const Response &response);

    void listen(quint16 port);

    QTcpServer *m_server; // a child, so it moves with the provider
    bool m_secure = false;
    QHash<QString, Handler> m_routes;
    QList<std::pair<QString, Handler>> m_folders;
    QList<Request> m_requests;
};

// A port on 127.0.0.1 that never completes a connection: a listening socket whose accept
// queue is kept full, so new connection attempts get no answer.
class UnansweredPort {
public:
    UnansweredPort();
    ~UnansweredPort();
    UnansweredPort(const UnansweredPort &) = delete;
    UnansweredPort &operator=(const UnansweredPort &) = delete;
    [[nodiscard]] quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    QList<int> m_fillers;
    quint16 m_port = 0;
};

} // namespace jel::test
