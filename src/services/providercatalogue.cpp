// Loading a saved playlist into a catalogue: an M3U playlist, or the lists of a provider account.

#include "accountaddress.h"
#include "accountitems.h"
#include "m3uparser.h"
#include "models/errors.h"
#include "models/largepages.h"
#include "models/networkuri.h"
#include "providermessages.h"
#include "providerservice.h"
#include "worker.h"

#include <QCoroFuture>
#include <QTimeZone>

namespace jel {

namespace {

ProviderException failure(const char *sentence) {
    return ProviderException(QString::fromLatin1(sentence));
}

// The zone of the server's archive times, from the account check: an IANA name QTimeZone knows,
// else UTC.
QString serverZone(const JsonValue &answer) {
    const JsonValue zone = answer["server_info"]["timezone"];
    const QByteArray name = zone.isString() ? zone.textUtf8().trimmed() : QByteArray();
    return !name.isEmpty() && QTimeZone::isTimeZoneIdAvailable(name) ? QString::fromUtf8(name)
                                                                     : QStringLiteral("UTC");
}

// The account check: an object whose "user_info" is an object with "auth" 1 and an active status.
void checkAccount(const JsonValue &answer) {
    const JsonValue user = answer["user_info"];
    if (!answer.isObject() || !user.isObject() || user["auth"].scalarUtf8() != "1")
        throw failure("The provider rejected these account details.");
    if (user["status"].text().toLower() != u"active")
        throw failure("This provider account is not active.");
}

// Reads one kind's answers into `items`, which may hold `maxItems` at most. On a worker.
QList<MediaItem> readKind(const AccountKind &kind, const PlaylistSource &source,
                          const JsonDocument &categories, QByteArray streams,
                          QList<MediaItem> items, qsizetype maxItems) {
    const auto invalid = [] { return failure("The provider returned an invalid catalogue."); };
    try {
        if (!categories.root().isArray()) {
            // Unreadable text takes precedence over the wrong kind of value.
            JsonDocument::forEachElement(std::move(streams), [](const JsonValue &) {});
            throw invalid();
        }
        // Room for as many entries as the answer holds at 128 bytes each, which real entries
        // exceed, so the list moves once per kind; room never filled is never touched.
        items.reserve(items.size() + streams.size() / 128);
        adviseLargePages(items.data(), size_t(items.capacity()) * sizeof(MediaItem));
        AccountItems reader(source, kind, categories.root(), std::move(items));
        const bool isArray =
            JsonDocument::forEachElement(std::move(streams), [&](const JsonValue &element) {
                reader.add(element);
                if (reader.size() > maxItems) throw tooManyAccountEntries(maxItems);
            });
        if (!isArray) throw invalid();
        return reader.take();
    } catch (const FormatError &) {
        throw unreadableResponse();
    }
}

} // namespace

void ProviderService::cancelLoad() {
    if (m_loadStop) m_loadStop->stop();
}

QCoro::Task<Catalogue> ProviderService::load(PlaylistSource source) {
    detailsCache.clear();
    const auto stop = std::make_shared<LoadStop>();
    m_loadStop = stop;
    if (source.kind != SourceKind::m3u) co_return co_await _loadAccount(std::move(source), stop);

    const QUrl address = networkUri(source.url);
    // Read before the first wait, as the service may go meanwhile.
    const HmacKey key = idKey;
    const qsizetype maxItems = maxCatalogueItems;
    QByteArray text = co_await _get(address, false, false, stop);
    auto parsing =
        onWorker([text = std::move(text), key, maxItems] { return parseM3u(text, key, maxItems); });
    auto parsed = co_await parsing;
    if (stop->stopped) throw LoadCancelled(); // stopped while it was read
    Catalogue catalogue = parsed.take();
    if (!source.epgUrl.isEmpty()) catalogue.guideUrl = source.epgUrl;
    co_return catalogue;
}

QCoro::Task<Catalogue> ProviderService::_loadAccount(PlaylistSource source,
                                                     std::shared_ptr<LoadStop> stop) const {
    (void)networkUri(source.url);
    const qsizetype maxItems = maxCatalogueItems; // read before the first wait
    const JsonDocument account = co_await _json(source, {}, {}, {}, stop);
    checkAccount(account.root());

    QList<MediaItem> items;
    for (const AccountKind &kind : accountKinds()) {
        // Both lists of a kind are fetched together; the load waits for both.
        auto categoriesRequest = _json(source, kind.categoryAction, {}, {}, stop);
        auto streamsRequest = _get(_api(source, kind.listAction), false, false, stop);
        std::exception_ptr error;
        JsonDocument categories;
        QByteArray streams;
        try {
            categories = co_await std::move(categoriesRequest);
        } catch (...) {
            error = std::current_exception();
        }
        try {
            streams = co_await std::move(streamsRequest);
        } catch (...) {
            if (!error) error = std::current_exception();
        }
        if (error) std::rethrow_exception(error);

        auto reading = onWorker([&kind, source, categories, streams = std::move(streams),
                                 items = std::move(items), maxItems]() mutable {
            return readKind(kind, source, categories, std::move(streams), std::move(items),
                            maxItems);
        });
        auto read = co_await reading;
        if (stop->stopped) throw LoadCancelled();
        items = read.take();
    }
    if (items.isEmpty()) throw failure("This account returned no playable content.");

    Catalogue catalogue;
    catalogue.items = std::make_shared<const QList<MediaItem>>(std::move(items));
    catalogue.serverZone = serverZone(account.root());
    catalogue.guideUrl = !source.epgUrl.isEmpty()
                             ? source.epgUrl
                             : accountFileAddress(source, u"xmltv.php",
                                                  {{QStringLiteral("username"), source.username},
                                                   {QStringLiteral("password"), source.password}})
                                   .toString(QUrl::FullyEncoded);
    co_return catalogue;
}

} // namespace jel
