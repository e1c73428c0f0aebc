/*
 * Runs a small HTTP server on loopback, plain or over TLS, that answers one request per
 * connection. serve() collects the request head, records it and looks for a handler by exact path,
 * then by folder, and falls back to a 404. The handler only describes a Response; answer() carries
 * it out, including waiting at a gate, stalling, chunking or streaming. serveAccount() and
 * serveMedia() are built on those routes, and everything after listening is driven by signals, so
 * an event loop must run. UnansweredPort works apart from this, with raw sockets that leave
 * connection attempts hanging.
 */
#include "fakeprovider.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>
#include <algorithm>
#include <arpa/inet.h>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace jel::test {

namespace {

// Statuses not listed, among them the 416 sent by media(), get a placeholder phrase; clients go by
// the number.
QByteArray reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

} // namespace

// Reads a query parameter the way a form encodes it. Plus signs become spaces before the percent
// codes are decoded, so "a+b%2Bc" gives "a b+c"; in the other order the real plus would be lost
// too.
QString Request::form(const QString &name) const {
    QString raw = query.queryItemValue(name, QUrl::FullyEncoded);
    return QUrl::fromPercentEncoding(raw.replace(u'+', u' ').toLatin1());
}

Response FakeAccount::json(const QByteArray &body) {
    Response response;
    response.body = body;
    response.contentType = "application/json";
    return response;
}

FakeProvider::FakeProvider(quint16 port)
    : m_server(new QTcpServer(this)) {
    listen(port);
}

// Serves over TLS with the named certificate chain and its RSA key from the test data folder. A
// key file that cannot be opened ends the program.
FakeProvider::FakeProvider(const QString &certificate, quint16 port)
    : m_secure(true) {
    const QString folder = QStringLiteral(JEL_TEST_DATA "/tls/");
    QFile key(folder + certificate + QStringLiteral(".key"));
    if (!key.open(QIODevice::ReadOnly)) qFatal("No key for the test certificate");
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(QSslCertificate::fromPath(folder + certificate + ".pem"));
    tls.setPrivateKey(QSslKey(&key, QSsl::Rsa));
    // Concerns certificates of connecting clients, which are not asked for; clients still check
    // this server's certificate by their own rules.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    auto *server = new QSslServer(this);
    server->setSslConfiguration(tls);
    m_server = server;
    listen(port);
}

QString FakeProvider::testAuthority() {
    return QStringLiteral(JEL_TEST_DATA "/tls/ca.pem");
}

void FakeProvider::listen(quint16 port) {
    // Port 0 lets the system choose a free port, which base() then reads back from the server.
    m_server->listen(QHostAddress::LocalHost, port);
    // A TLS connection is handed over once its handshake is done.
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        // Takes every connection that is waiting, so a later signal may find none left and simply
        // does nothing.
        while (QTcpSocket *socket = m_server->nextPendingConnection())
            serve(socket);
    });
}

void FakeProvider::serveAccount(FakeAccount account, const QString &base) {
    // The handlers outlive this call and share one unchanging copy of the account.
    const auto shared = std::make_shared<const FakeAccount>(std::move(account));
    const auto loggedIn = [shared](const Request &request) {
        return request.form(QStringLiteral("username")) == shared->username &&
               request.form(QStringLiteral("password")) == shared->password;
    };
    // Answers that are used up one by one need a copy that can change. It is shared, so copies of
    // the handler draw from the same queues.
    const auto turns = std::make_shared<QHash<QString, QList<Response>>>(shared->turns);
    route(base + QStringLiteral("/player_api.php"),
          [shared, turns, loggedIn](const Request &request) {
              // A wrong login is reported inside the JSON here, unlike the playlist, guide and
              // archive, which refuse with a 401.
              if (!loggedIn(request)) return FakeAccount::json("{\"user_info\":{\"auth\":0}}");
              QString key = request.form(QStringLiteral("action"));
              // Requests for one item get the id added to the key: action get_series_info with
              // series_id 702 looks up "get_series_info:702".
              for (const QString &id : {QStringLiteral("series_id"), QStringLiteral("vod_id")}) {
                  if (request.query.hasQueryItem(id)) key += u':' + request.form(id);
              }
              // Queued answers go first, one per request. Once the queue is empty, or if there was
              // none, the fixed answer applies, and an unknown key gets an empty array.
              if (QList<Response> &next = (*turns)[key]; !next.isEmpty()) return next.takeFirst();
              return shared->answers.value(key, FakeAccount::json("[]"));
          });
    // Wraps a fixed response in a login check. The response is copied when the route is made.
    const auto guarded = [loggedIn](const Response &response) {
        return [loggedIn, response](const Request &request) {
            if (loggedIn(request)) return response;
            Response refused;
            refused.status = 401;
            return refused;
        };
    };
    route(base + QStringLiteral("/get.php"), guarded(shared->playlist));
    route(base + QStringLiteral("/xmltv.php"), guarded(shared->guide));
    // Without an archive function the folder is not routed, so such requests end in the general
    // 404.
    if (!shared->archive) return;
    routeUnder(base + QStringLiteral("/timeshift"), [shared](const Request &request) {
        Response refused;
        refused.status = 404;
        // /timeshift/USER/PASS/MINUTES/YYYY-MM-DD:HH-MM/ID.EXT
        const QStringList parts =
            request.path.mid(request.path.indexOf(u"/timeshift/") + 11).split(u'/');
        // A path with more or fewer pieces is refused with a 404 before the login is looked at.
        if (parts.size() != 5) return refused;
        if (parts[0] != shared->username || parts[1] != shared->password) {
            refused.status = 401;
            return refused;
        }
        bool whole = false;
        const int minutes = parts[2].toInt(&whole);
        QDateTime start = QDateTime::fromString(parts[3], QStringLiteral("yyyy-MM-dd:HH-mm"));
        // The flag is false for text such as "60x", so only whole numbers from 1 upwards pass.
        if (!whole || minutes < 1 || !start.isValid()) return refused;
        // Keeps the clock reading and changes only the zone: 13-30 in the path means 13:30 in the
        // archive's own time.
        start.setTimeZone(shared->archiveZone);
        return shared->archive(request, parts[4], start, minutes);
    });
}

void FakeProvider::serveMedia(const QString &path, QByteArray bytes, const QByteArray &contentType,
                              qint64 heldFrom, std::shared_ptr<Gate> held) {
    route(path, [bytes, contentType, heldFrom, held](const Request &request) {
        return media(request, bytes, contentType, heldFrom, held);
    });
}

// Answers with the whole body or the byte range asked for. With a gate and a heldFrom of zero or
// more, bytes from that offset on are kept back until the gate opens.
Response FakeProvider::media(const Request &request, const QByteArray &bytes,
                             const QByteArray &contentType, qint64 heldFrom,
                             const std::shared_ptr<Gate> &held) {
    Response response;
    response.contentType = contentType;
    response.headers.append({QByteArray("Accept-Ranges"), QByteArray("bytes")});
    // Header names are stored in lower case by serve(), so the lookup has to use lower case as
    // well.
    const QByteArray range = request.headers.value("range");
    if (!range.startsWith("bytes=")) {
        response.body = bytes;
        if (held && heldFrom >= 0) {
            response.stallAfterBytes = heldFrom;
            response.resume = held;
        }
        return response;
    }
    const QList<QByteArray> bounds = range.mid(6).split('-');
    const qint64 first = bounds.value(0).toLongLong();
    // Both ends are inclusive. "bytes=100-199" is 100 bytes, "bytes=100-" runs to the end, and an
    // end past the last byte is pulled back to it.
    qint64 last = bounds.value(1).isEmpty() ? bytes.size() - 1 : bounds.value(1).toLongLong();
    last = std::min<qint64>(last, bytes.size() - 1);
    // Reached when the range starts at or after the end, and for any range on an empty body.
    if (first > last) {
        response.status = 416;
        response.headers.append({"Content-Range", "bytes */" + QByteArray::number(bytes.size())});
        return response;
    }
    response.status = 206;
    // With heldFrom at 1000, a range from 1200 waits at the gate before even its headers are sent,
    // while one from 400 gets its first 600 bytes and then pauses. The offset is therefore counted
    // from the start of the range.
    if (held && heldFrom >= 0 && first >= heldFrom) {
        response.gate = held;
    } else if (held && heldFrom >= 0) {
        response.stallAfterBytes = heldFrom - first;
        response.resume = held;
    }
    response.body = bytes.mid(first, last - first + 1);
    response.headers.append({QByteArray("Content-Range"), "bytes " + QByteArray::number(first) +
                                                              '-' + QByteArray::number(last) + '/' +
                                                              QByteArray::number(bytes.size())});
    return response;
}

QString FakeProvider::base() const {
    return (m_secure ? QStringLiteral("https://127.0.0.1:%1")
                     : QStringLiteral("http://127.0.0.1:%1"))
        .arg(m_server->serverPort());
}

void FakeProvider::route(const QString &path, Response response) {
    route(path, [response](const Request &) { return response; });
}

QUrl FakeProvider::url(const QString &pathAndQuery) const {
    return QUrl(base() + pathAndQuery);
}

// The added slash makes the prefix end at a folder boundary, so "/timeshift" does not catch
// "/timeshifts/1". If several folders match, the one added first wins.
void FakeProvider::routeUnder(const QString &folder, Handler handler) {
    m_folders.append({folder + u'/', std::move(handler)});
}

void FakeProvider::serve(QTcpSocket *socket) {
    socket->setParent(this);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // The request head arrives in pieces; it is answered once, when complete.
    auto received = std::make_shared<QByteArray>();
    // Both values are shared with the handler below because they must last across several
    // readyRead signals. Once answered, further data on the connection is read but ignored.
    auto answered = std::make_shared<bool>(false);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, received, answered] {
        received->append(socket->readAll());
        const qsizetype end = received->indexOf("\r\n\r\n");
        if (end < 0 || *answered) return;
        *answered = true;
        // Splitting at the line feed leaves a carriage return on each line, which the trimming
        // removes.
        const QList<QByteArray> lines = received->left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        Request request;
        request.method = first.value(0);
        const QUrl target(QString::fromLatin1(first.value(1)));
        request.path = target.path();
        request.query = QUrlQuery(target);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
        }
        // Recorded before any handler is looked up, so requests that end in a 404 are kept too.
        m_requests.append(request);
        const auto handler = m_routes.constFind(request.path);
        if (handler != m_routes.cend()) return answer(socket, (*handler)(request));
        for (const auto &[folder, under] : std::as_const(m_folders)) {
            if (request.path.startsWith(folder)) return answer(socket, under(request));
        }
        Response notFound;
        notFound.status = 404;
        notFound.body = "not found";
        answer(socket, notFound);
    });
}

void FakeProvider::answer(QTcpSocket *socket, const Response &response) {
    // Nothing is sent until the gate opens, then this function runs again from the start. The
    // socket is the context of the connection, so a client that has gone by then is not answered.
    if (response.gate && !response.gate->isOpen()) {
        connect(response.gate.get(), &Gate::opened, socket,
                [socket, response] { answer(socket, response); });
        return;
    }
    // The connection stays open without a single byte, leaving the client to give up.
    if (response.stallBeforeHeaders) return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                      reason(response.status) + "\r\nContent-Type: " + response.contentType +
                      "\r\nConnection: close\r\n";
    for (const auto &[name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    if (response.stream) {
        // No length: the body ends when the connection does.
        socket->write(head + "\r\n");
        // Each response gets its own device, owned by the socket.
        QIODevice *device = response.stream();
        device->setParent(socket);
        // A process ends with its viewer rather than when the connection is deleted.
        connect(socket, &QTcpSocket::disconnected, device, [device] { device->close(); });
        const auto pass = [socket, device] { socket->write(device->readAll()); };
        connect(device, &QIODevice::readyRead, socket, pass);
        // Output may still be waiting when the device finishes, so it is passed on before closing.
        // The socket closes only after its pending data is written.
        connect(device, &QIODevice::readChannelFinished, socket, [socket, pass] {
            pass();
            socket->disconnectFromHost();
        });
        return;
    }
    if (response.endless && !response.body.isEmpty()) {
        socket->write(head + "\r\n");
        // Kept a few pieces ahead of the client, so the server itself holds little.
        const auto more = [socket, response] {
            // Tops up to at least four bodies in the queue, so a 1000-byte body stops at 4000 or
            // more, and resumes as bytes leave. The counter therefore includes data still queued.
            while (socket->bytesToWrite() < 4 * response.body.size()) {
                socket->write(response.body);
                response.endless->sent += response.body.size();
            }
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, more);
        connect(socket, &QTcpSocket::disconnected, socket,
                [endless = response.endless] { endless->hungUp = true; });
        more();
        return;
    }
    if (response.chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else
        head += "Content-Length: " +
                QByteArray::number(response.declaredLength.value_or(response.body.size())) + "\r\n";
    socket->write(head + "\r\n");

    // A gate that is already open cancels the stall, and the body goes out in one piece.
    const bool stalls =
        response.stallAfterBytes >= 0 && !(response.resume && response.resume->isOpen());
    const auto send = [socket, response](const QByteArray &body, bool last) {
        if (response.chunked) {
            // Each chunk is preceded by its size in hexadecimal: 2500 bytes in chunks of 1000 are
            // sent as 3e8, 3e8 and 1f4. The chunk size must be above zero or the loop would not
            // advance.
            for (qsizetype i = 0; i < body.size(); i += response.chunkSize) {
                const QByteArray chunk = body.mid(i, response.chunkSize);
                socket->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
            }
            // The closing chunk is sent only with the last part, so a stalled body stays
            // recognisably incomplete.
            if (last) socket->write("0\r\n\r\n");
        } else {
            socket->write(body);
        }
        if (last || response.closeAfterStall) socket->disconnectFromHost();
    };
    if (!stalls) return send(response.body, true);
    // Sends the part before the stall. The rest follows when the gate opens; with no gate and no
    // closeAfterStall, the connection just stays open.
    send(response.body.left(response.stallAfterBytes), false);
    if (response.resume && !response.closeAfterStall)
        connect(response.resume.get(), &Gate::opened, socket,
                [send, rest = response.body.mid(response.stallAfterBytes)] { send(rest, true); });
}

// Occupies a loopback port where connection attempts get no reply. The port in the address is
// zero, so the system picks one and getsockname reports it.
UnansweredPort::UnansweredPort() {
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length);
    ::listen(m_listener, 0);
    ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
    m_port = ntohs(address.sin_port);
    // Fill the accept queue; nothing is ever accepted, so later attempts wait unanswered.
    for (int i = 0; i < 3; ++i) {
        // Non-blocking, so that connect returns at once; otherwise the constructor itself could
        // hang on the full queue.
        const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
        ::fcntl(filler, F_SETFL, O_NONBLOCK);
        ::connect(filler, reinterpret_cast<sockaddr *>(&address), sizeof address);
        // Kept open until destruction, because the fillers are what keeps the queue full.
        m_fillers.append(filler);
    }
}

UnansweredPort::~UnansweredPort() {
    for (const int filler : m_fillers)
        ::close(filler);
    ::close(m_listener);
}

} // namespace jel::test
