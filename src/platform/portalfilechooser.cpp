/*
 * Opens the desktop portal's file chooser over D-Bus and turns its reply signal into the result of
 * a coroutine. openFile() makes a token, derives the request's object path from it and has a
 * PortalRequest listen there before the call goes out, so that a quick answer is not missed. The
 * Response signal reaches respond(), which fills the shared Answer and thereby resumes openFile().
 * The Answer takes one value only, whichever comes first: the portal's response, a failed call, or
 * the destruction of the request.
 */
#include "portalfilechooser.h"

#include <QPointer>
#include <coroutine>
#include <memory>
#include <optional>

#ifdef Q_OS_LINUX
#include <QCoroDBusPendingReply>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingReply>
#include <QFile>
#include <QRandomGenerator>
#include <QUrl>
#include <QVariantMap>

namespace jel::portal {

// A filter as the portal takes it: a name and its patterns, each (0 = glob, pattern).
struct Pattern {
    uint kind = 0;
    QString text;
};
struct Filter {
    QString name;
    QList<Pattern> patterns;
};

// Pattern travels as the D-Bus structure (us). The order of the fields must be the same here and
// in the reading operator.
QDBusArgument &operator<<(QDBusArgument &argument, const Pattern &pattern) {
    argument.beginStructure();
    argument << pattern.kind << pattern.text;
    argument.endStructure();
    return argument;
}
const QDBusArgument &operator>>(const QDBusArgument &argument, Pattern &pattern) {
    argument.beginStructure();
    argument >> pattern.kind >> pattern.text;
    argument.endStructure();
    return argument;
}
// Filter travels as (sa(us)), its patterns written by the operator for Pattern.
QDBusArgument &operator<<(QDBusArgument &argument, const Filter &filter) {
    argument.beginStructure();
    argument << filter.name << filter.patterns;
    argument.endStructure();
    return argument;
}
const QDBusArgument &operator>>(const QDBusArgument &argument, Filter &filter) {
    argument.beginStructure();
    argument >> filter.name >> filter.patterns;
    argument.endStructure();
    return argument;
}

} // namespace jel::portal

Q_DECLARE_METATYPE(jel::portal::Pattern)
Q_DECLARE_METATYPE(jel::portal::Filter)

#endif

namespace jel {

PortalFileChooser::PortalFileChooser(QObject *parent)
    : PortalFileChooser(QDBusConnection::sessionBus(), parent) {}

PortalFileChooser::PortalFileChooser(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus) {}

// Requests still open are children, deleted by ~QObject when this object's m_bus is already gone;
// they work with their own copy of the connection.
PortalFileChooser::~PortalFileChooser() = default;

#ifdef Q_OS_LINUX

namespace {

using portal::Filter;
using portal::Pattern;

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString fileChooserInterface = QStringLiteral("org.freedesktop.portal.FileChooser");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString responseSignal = QStringLiteral("Response");

// The static's initializer runs once per process, however often a chooser is opened. Qt must know
// these types before options() puts them into a message.
void registerTypes() {
    static const bool registered = [] {
        qDBusRegisterMetaType<Pattern>();
        qDBusRegisterMetaType<QList<Pattern>>();
        qDBusRegisterMetaType<Filter>();
        qDBusRegisterMetaType<QList<Filter>>();
        return true;
    }();
    Q_UNUSED(registered)
}

// The portal's answer, awaited by the chooser's operation; giving it resumes the operation.
class Answer {
public:
    // Holds a share of the Answer, which therefore outlives the PortalRequest while the operation
    // waits. If the value was given before the wait began, await_ready() is true and the operation
    // goes on without suspending.
    struct Awaiter {
        std::shared_ptr<Answer> answer;
        [[nodiscard]] bool await_ready() const noexcept { return answer->m_value.has_value(); }
        void await_suspend(std::coroutine_handle<> waiting) noexcept {
            answer->m_waiting = waiting;
        }
        FileChoice await_resume() const { return answer->m_value.value_or(FileChoice{}); }
    };

    [[nodiscard]] bool given() const { return m_value.has_value(); }
    [[nodiscard]] FileChoice value() const { return m_value.value_or(FileChoice{}); }
    // The first value stays and later ones are ignored. The handle is taken out of m_waiting
    // before it is resumed, so the operation cannot be resumed twice; the value is stored earlier
    // still, because resume() runs the operation right here and it reads the value.
    void give(const FileChoice &value) {
        if (m_value) return;
        m_value = value;
        if (const std::coroutine_handle<> waiting = std::exchange(m_waiting, {})) waiting.resume();
    }

private:
    std::optional<FileChoice> m_value;
    std::coroutine_handle<> m_waiting;
};

// The object path of a request made with `token`: the portal makes it from our unique name
// and the token, so the answer can be listened for before the call.
QString requestPath(const QString &uniqueName, const QString &token) {
    // For example, the unique name ":1.42" becomes "1_42", which gives
    // /org/freedesktop/portal/desktop/request/1_42/ followed by the token.
    QString sender = uniqueName.mid(uniqueName.startsWith(u':') ? 1 : 0);
    sender.replace(u'.', u'_');
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

// The counter keeps tokens of one process apart even if the random number repeats. Letters, digits
// and "_" are all that an element of an object path may hold.
QString nextToken() {
    static uint counter = 0;
    return QStringLiteral("jel%1_%2").arg(QRandomGenerator::global()->generate()).arg(++counter);
}

// The handle token must be the one given to requestPath(), or the answer arrives on a path nobody
// listens to yet.
QVariantMap options(const FileRequest &request, const QString &token) {
    Filter filter{request.filterName, {}};
    for (const QString &pattern : request.patterns)
        filter.patterns.append({0, pattern});
    QVariantMap options{
        {QStringLiteral("handle_token"), token},
        {QStringLiteral("modal"), true},
        {QStringLiteral("filters"), QVariant::fromValue(QList<Filter>{filter})},
        {QStringLiteral("current_filter"), QVariant::fromValue(filter)},
    };
    // The portal takes the folder as bytes ending in NUL.
    if (!request.folder.isEmpty())
        options.insert(QStringLiteral("current_folder"),
                       QVariant(QFile::encodeName(request.folder) + '\0'));
    return options;
}

} // namespace

// One open chooser: hears the portal's answer on the request's path, and closes the chooser
// when it goes first.
class PortalRequest : public QObject {
    Q_OBJECT

public:
    PortalRequest(const QDBusConnection &bus, QObject *parent)
        : QObject(parent)
        , m_bus(bus) {}
    ~PortalRequest() override {
        // An answered request has nothing left to close. Otherwise the chooser is told to go, and
        // the cancel resumes an operation that waits for it, inside this destructor.
        if (m_answer->given()) return;
        if (!m_path.isEmpty())
            m_bus.send(QDBusMessage::createMethodCall(portalService, m_path, requestInterface,
                                                      QStringLiteral("Close")));
        m_answer->give({FileChoice::Outcome::cancelled, {}});
    }

    [[nodiscard]] std::shared_ptr<Answer> answer() const { return m_answer; }

    // Listens on `path` from now on.
    bool listen(const QString &path) {
        // One path at a time: the old subscription is dropped first, and m_path stays empty if the
        // new one fails, so that the destructor sends no Close to a path that was not taken up.
        if (!m_path.isEmpty())
            m_bus.disconnect(portalService, m_path, requestInterface, responseSignal, this,
                             SLOT(respond(uint, QVariantMap)));
        m_path.clear();
        if (!m_bus.connect(portalService, path, requestInterface, responseSignal, this,
                           SLOT(respond(uint, QVariantMap))))
            return false;
        m_path = path;
        return true;
    }

public Q_SLOTS:
    // 0: chosen, 1: cancelled; anything else: the portal could not ask.
    void respond(uint code, const QVariantMap &results) {
        if (code == 0) {
            const QStringList uris = results.value(QStringLiteral("uris")).toStringList();
            const QString path = uris.isEmpty() ? QString() : QUrl(uris.first()).toLocalFile();
            if (path.isEmpty())
                m_answer->give({FileChoice::Outcome::cancelled, {}});
            else
                m_answer->give({FileChoice::Outcome::chosen, path});
        } else {
            m_answer->give(
                {code == 1 ? FileChoice::Outcome::cancelled : FileChoice::Outcome::unavailable,
                 {}});
        }
    }

private:
    QDBusConnection m_bus;
    QString m_path;
    std::shared_ptr<Answer> m_answer = std::make_shared<Answer>();
};

QCoro::Task<FileChoice> PortalFileChooser::openFile(FileRequest request) {
    if (!m_bus.isConnected()) co_return FileChoice{};
    registerTypes();
    const QString token = nextToken();
    const QString expected = requestPath(m_bus.baseService(), token);
    // Deleted with the chooser, which answers for it.
    const QPointer<PortalRequest> pending = new PortalRequest(m_bus, this);
    // Taken now, since the request may be deleted during the waits below while its answer is still
    // needed.
    const std::shared_ptr<Answer> answer = pending->answer();
    if (!pending->listen(expected)) {
        delete pending;
        co_return FileChoice{};
    }

    QDBusMessage call = QDBusMessage::createMethodCall(
        portalService, portalPath, fileChooserInterface, QStringLiteral("OpenFile"));
    call << QString() << request.title << options(request, token);
    QDBusPendingReply<QDBusObjectPath> reply = m_bus.asyncCall(call);
    // The chooser may be destroyed during this wait or the next, so what follows uses local
    // variables only and checks `pending` before touching it.
    co_await reply;
    // The signal may have come before the reply, or the request may have been destroyed; either
    // way the answer stands and the reply no longer matters.
    if (!answer->given()) {
        if (reply.isError()) {
            answer->give(FileChoice{});
        } else if (const QString path = reply.value().path(); path != expected && pending) {
            // A portal older than the tokens answers on a path of its own.
            pending->listen(path);
        }
    }
    Answer::Awaiter awaiter{answer};
    const FileChoice choice = co_await awaiter;
    // Deleted later rather than now, because the operation may be running inside the request's own
    // respond().
    if (pending) pending->deleteLater();
    co_return choice;
}

#else

QCoro::Task<FileChoice> PortalFileChooser::openFile(FileRequest) {
    co_return FileChoice{};
}

#endif

} // namespace jel

#ifdef Q_OS_LINUX
#include "portalfilechooser.moc"
#endif
