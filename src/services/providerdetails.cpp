// What the catalogue leaves out, asked per item: the episodes of a series and movie details.

#include "accountaddress.h"
#include "models/errors.h"
#include "models/networkuri.h"
#include "models/stableid.h"
#include "models/text.h"
#include "providerservice.h"
#include "worker.h"

#include <QCoroFuture>
#include <QRegularExpression>
#include <algorithm>
#include <utility>
#include <vector>

namespace jel {

namespace {

// The cache is kept in order of insertion: movieDetails removes the first entry, the one added
// longest ago, before it adds a new one at this size. A hit does not move its entry back.
constexpr int cachedDetailsLimit = 100;

// trimmed works on a view of UTF-8 bytes, so the text makes a round trip through a local that
// outlives the view.
QString trimmedText(const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    return QString::fromUtf8(trimmed(utf8));
}

// A provider text made fit to show: tags removed, three entities replaced, trimmed. Objects,
// arrays and absent values give "".
QString cleaned(const JsonValue &value) {
    const JsonValue::Type type = value.type();
    if (value.isAbsent() || type == JsonValue::Type::object || type == JsonValue::Type::array)
        return {};
    // Tags go before the entities are replaced: "<b>Tom</b> &amp; Ann" becomes "Tom & Ann". A "<"
    // with no ">" after it does not match and stays. The pattern is static, so it is built once.
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString text = value.text();
    text.remove(tag);
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    return trimmedText(text);
}

// `value`, or `fallback` when `value` is missing or null.
JsonValue either(const JsonValue &value, const JsonValue &fallback) {
    // An empty string is a value, not an absence, so it does not lead to the fallback. Calls can
    // be nested to try several keys in order.
    return value.isAbsent() ? fallback : value;
}

// Used for sorting keys: text that is no integer counts as 0 and so sorts before season or episode
// 1 instead of failing the list.
qint64 integerOr0(const QByteArrayView text) {
    return readInteger(text).value_or(0);
}

// The fields of an episode the list reads, found in one pass over its members (the last of a
// repeated one wins, as everywhere).
struct EpisodeFields {
    // Members the episode lacks stay default-constructed; episodeList asks isAbsent before it uses
    // the id, extension, number or title.
    JsonValue id, extension, number, title;
};

EpisodeFields episodeFields(const JsonValue &episode) {
    EpisodeFields fields;
    for (const auto &[key, value] : episode.children()) {
        if (key == "id")
            fields.id = value;
        else if (key == "container_extension")
            fields.extension = value;
        else if (key == "episode_num")
            fields.number = value;
        else if (key == "title")
            fields.title = value;
    }
    return fields;
}

// The playable episodes of a get_series_info answer: seasons by number, episodes by number in
// each, the rest in the answer's order. Keys are read once, before sorting. Any thread.
QList<MediaItem> episodeList(const JsonValue &answer, const PlaylistSource &source,
                             const MediaItem &series) {
    const JsonValue seasons = answer["episodes"];
    if (!seasons.isObject())
        throw ProviderException(QStringLiteral("No episodes were returned for this series."));

    // The number is only for sorting. The member keeps the original key, which later becomes the
    // season label.
    struct Season {
        qint64 number;
        JsonValue::Member member;
    };
    std::vector<Season> seasonList;
    for (const JsonValue::Member &season : seasons.children())
        seasonList.push_back(
            {integerOr0(QByteArrayView(season.key.data(), qsizetype(season.key.size()))), season});
    // Numeric order puts season "2" before "10", which text order would not. The sort must be
    // stable so that seasons with equal numbers, such as "0" and a key without a number, keep the
    // answer's order.
    std::stable_sort(seasonList.begin(), seasonList.end(),
                     [](const Season &a, const Season &b) { return a.number < b.number; });

    const QByteArray idPrefix =
        (source.url + u'/' + source.username + QStringLiteral("/episode/")).toUtf8();
    // The series' texts are fetched and converted once here, since all its episodes share them.
    const QString seriesName = series.name();
    const QByteArray logo = series.logo().toUtf8();
    const QString group = series.group();
    Sha256 sha;
    QList<MediaItem> episodes;
    struct Episode {
        qint64 number;
        EpisodeFields fields;
    };
    // Declared outside the loop so that its memory is reused; it is cleared for each season.
    std::vector<Episode> inSeason;
    for (const Season &entry : seasonList) {
        const auto &[key, list] = entry.member;
        // A season that is not an array, or an element that is not an object, is skipped; the rest
        // of the series still loads.
        if (!list.isArray()) continue;
        inSeason.clear();
        for (const JsonValue::Member &element : list.children()) {
            if (!element.value.isObject()) continue;
            EpisodeFields fields = episodeFields(element.value);
            inSeason.push_back({integerOr0(fields.number.scalarUtf8()), fields});
        }
        std::stable_sort(inSeason.begin(), inSeason.end(),
                         [](const Episode &a, const Episode &b) { return a.number < b.number; });
        // The label takes the key as the provider wrote it, not the parsed number: key "01",
        // episode 3 and title "Pilot" give "S01 · E3 — Pilot".
        const QString season = QString::fromUtf8(key.data(), qsizetype(key.size()));
        for (const Episode &episode : inSeason) {
            const EpisodeFields &found = episode.fields;
            const QByteArray id = found.id.isAbsent() ? QByteArray() : found.id.textUtf8();
            // The id and the extension become parts of the stream address. An episode whose id is
            // not plain digits, or whose extension is not alphanumeric, is left out without an
            // error.
            if (!isAsciiDigits(id)) continue;
            const QByteArray extension =
                found.extension.isAbsent() ? QByteArray("mp4") : found.extension.textUtf8();
            if (!isAsciiAlphanumeric(extension)) continue;

            const QString name = u'S' + season + QStringLiteral(" · E") +
                                 (found.number.isAbsent() ? QString() : found.number.text()) +
                                 QStringLiteral(" — ") +
                                 (found.title.isAbsent() ? seriesName : found.title.text());
            const QByteArray url =
                ProviderService::_stream(source, u"series", QString::fromLatin1(id),
                                         QString::fromLatin1(extension))
                    .toUtf8();
            // The text fields of MediaItem::Fields that are set from bytes are views, so nameUtf8,
            // url and logo must stay alive until the MediaItem has been built from them.
            const QByteArray nameUtf8 = name.toUtf8();
            MediaItem::Fields fields;
            fields.id = sha.digest(idPrefix + id);
            fields.name = nameUtf8;
            fields.url = url;
            fields.kind = ContentKind::series;
            fields.group = group;
            fields.logo = logo;
            episodes.append(MediaItem(fields));
        }
    }
    // Reached when the answer had an episodes object but the checks above left nothing of it.
    if (episodes.isEmpty())
        throw ProviderException(QStringLiteral("No playable episodes were returned."));
    return episodes;
}

// A form-encoded query read into names and values; a repeated name keeps its last value.
QHash<QString, QString> queryParameters(const QUrl &url) {
    // Plus signs become spaces before percent-decoding, so an encoded plus survives: "a+b%2Bc"
    // gives "a b+c". The other order would turn both into spaces.
    const auto decoded = [](QByteArray text) {
        return QUrl::fromPercentEncoding(text.replace('+', ' '));
    };
    QHash<QString, QString> parameters;
    const QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
    for (const QByteArray &pair : query.split('&')) {
        if (pair.isEmpty()) continue;
        // Only the first "=" separates: "k=a=b" gives k the value "a=b". A pair without "=" is
        // kept as a name with an empty value.
        const qsizetype equals = pair.indexOf('=');
        parameters.insert(decoded(pair.left(equals < 0 ? pair.size() : equals)),
                          equals < 0 ? QString() : decoded(pair.mid(equals + 1)));
    }
    return parameters;
}

// Path segments, decoded; all of them (empty ones too) after a leading "/".
QStringList pathSegments(const QUrl &url) {
    // The path is split while still encoded and decoded per segment, so an encoded slash does not
    // separate: "/a%2Fb/c" gives "a/b" and "c".
    QString path = url.path(QUrl::FullyEncoded);
    if (path.isEmpty()) return {};
    if (path.startsWith(u'/')) path.remove(0, 1);
    QStringList segments = path.split(u'/');
    for (QString &segment : segments)
        segment = QUrl::fromPercentEncoding(segment.toLatin1());
    return segments;
}

int effectivePort(const QUrl &url) {
    const int port = url.port();
    const int standard = url.scheme() == u"https" ? 443 : url.scheme() == u"http" ? 80 : -1;
    return port == standard ? -1 : port;
}

// The movie id is empty when the account was recognised but the file name in the item's address
// holds no numeric id; movieDetails then returns empty details.
struct RecognisedMovie {
    PlaylistSource account;
    std::optional<QString> movieId;
};

// The account behind an M3U playlist that is a provider's get.php export, and the movie id in
// the item's address on it. Throws FormatError for a bad playlist address.
std::optional<RecognisedMovie> recogniseAccount(const PlaylistSource &source,
                                                const MediaItem &item) {
    const QUrl playlist = networkUri(source.url);
    const QHash<QString, QString> query = queryParameters(playlist);
    const auto username = query.constFind(QStringLiteral("username"));
    const auto password = query.constFind(QStringLiteral("password"));
    if (username == query.cend() || password == query.cend()) return std::nullopt;

    QStringList base = pathSegments(playlist);
    // Empty segments are dropped, so doubled slashes in the playlist address do not matter. Once
    // get.php is removed, base is the folder the provider lives in: "/panel/get.php" leaves
    // "panel".
    base.removeAll(QString());
    if (base.isEmpty() || base.last() != u"get.php") return std::nullopt;
    base.removeLast();

    // The item must be on the playlist's own scheme, host and port; otherwise its address says
    // nothing about this account.
    const QUrl address(item.url());
    if (!address.isValid() || address.scheme() != playlist.scheme() ||
        address.host().compare(playlist.host(), Qt::CaseInsensitive) != 0 ||
        effectivePort(address) != effectivePort(playlist))
        return std::nullopt;
    const QStringList segments = pathSegments(address);
    // Four segments must follow the base: "movie", the username, the password and the file. With
    // base "panel", "/panel/movie/ann/pw/12.mp4" has the required five. The size is compared
    // first, which keeps the indexing below in range.
    if (segments.size() != base.size() + 4 ||
        segments.mid(0, base.size()).join(u'/') != base.join(u'/') ||
        segments[base.size()] != u"movie" || segments[base.size() + 1] != *username ||
        segments[base.size() + 2] != *password)
        return std::nullopt;

    RecognisedMovie movie;
    // "123.mkv" gives the id "123". Another kind of name leaves the id empty, yet the account is
    // still returned.
    static const QRegularExpression file(QStringLiteral("^(\\d+)\\.[A-Za-z0-9]+$"));
    if (const auto match = file.match(segments.last()); match.hasMatch())
        movie.movieId = match.captured(1);
    QUrl accountUrl = playlist;
    QString path;
    for (const QString &segment : std::as_const(base))
        path += u'/' + pathSegment(segment);
    accountUrl.setPath(path, QUrl::StrictMode);
    accountUrl.setQuery(QString());
    accountUrl.setFragment(QString());
    movie.account = {source.name, SourceKind::xtream, accountUrl.toString(QUrl::FullyEncoded),
                     *username,   *password,          QString()};
    return movie;
}

} // namespace

MovieDetails MovieDetails::fromProvider(const JsonValue &answer, const MediaItem &item) {
    // A value of the wrong type is replaced by an empty one, so the lookups below need no checks
    // of their own.
    const JsonValue info = answer["info"].isObject() ? answer["info"] : JsonValue();
    const JsonValue data = answer["movie_data"].isObject() ? answer["movie_data"] : JsonValue();
    MovieDetails details;
    details.plot = cleaned(either(info["plot"], info["description"]));
    details.genre = cleaned(info["genre"]);
    details.director = cleaned(info["director"]);
    details.cast = cleaned(either(info["cast"], info["actors"]));
    const auto seconds = readInteger(info["duration_secs"].textUtf8());
    // Seconds are rounded up to whole minutes: 5400 gives 90 and 61 gives 2. Without a readable
    // count of at least 1, the provider's own duration text is shown.
    details.runtime = seconds && *seconds >= 1 ? QStringLiteral("%1 min").arg((*seconds + 59) / 60)
                                               : cleaned(info["duration"]);
    details.image = cleaned(either(info["movie_image"], info["cover_big"]));
    const QString released =
        cleaned(either(info["releasedate"], either(info["releaseDate"], data["year"])));
    // Only the first four characters are read, so "1999-03-31" gives 1999. The range is checked
    // before the narrowing to int; a failed reading falls back to the catalogue's year.
    const auto year = readInteger(released.left(4).toUtf8());
    details.year =
        year && *year >= std::numeric_limits<int>::min() && *year <= std::numeric_limits<int>::max()
            ? std::optional<int>(int(*year))
            : item.year();
    // A rating that is unreadable or outside 0 to 10 gives way to the one the catalogue already
    // holds.
    const auto rating = readDecimal(either(info["rating"], data["rating"]).textUtf8());
    details.rating = rating && *rating >= 0 && *rating <= 10 ? rating : item.rating();
    return details;
}

// The parameters are taken by value because they live in the coroutine's frame across the wait;
// references could outlive the caller's objects.
QCoro::Task<QList<MediaItem>> ProviderService::episodes(PlaylistSource source,
                                                        MediaItem series) const {
    JsonDocument answer =
        co_await _json(source, QStringLiteral("get_series_info"), series.seriesId());
    // An answer may list millions of episodes: they are made and sorted on a worker, which
    // also lets go of the answer.
    auto building = onWorker([answer = std::move(answer), source = std::move(source),
                              series = std::move(series)]() mutable {
        // Moving the answer into a local frees it when this function returns, on the worker, not
        // when the closure is destroyed. This is why the lambda is mutable.
        const JsonDocument read = std::exchange(answer, JsonDocument());
        return episodeList(read.root(), source, series);
    });
    auto built = co_await building;
    co_return built.take();
}

QCoro::Task<MovieDetails> ProviderService::movieDetails(PlaylistSource source, MediaItem item) {
    if (item.kind() != ContentKind::movie) co_return MovieDetails{};
    PlaylistSource account = source;
    std::optional<QString> movieId = item.streamId();
    // An M3U playlist has no account to ask, so one is derived from its address. If that fails,
    // the result is empty details, not an error.
    if (source.kind == SourceKind::m3u) {
        auto recognised = recogniseAccount(source, item);
        if (!recognised) co_return MovieDetails{};
        account = std::move(recognised->account);
        movieId = std::move(recognised->movieId);
    }
    // Checked before the cache is touched, so items without a usable id neither take up an entry
    // nor cause a request.
    if (!movieId || !isAsciiDigits(movieId->toUtf8())) co_return MovieDetails{};

    // The password is part of the key, so details fetched with other credentials are not reused.
    const QString key = stableId(account.url + u'/' + account.username + u'/' + account.password +
                                 u'/' + item.id());
    const auto cached = std::find_if(detailsCache.cbegin(), detailsCache.cend(),
                                     [&](const CachedDetails &entry) { return entry.key == key; });
    // Held as a copy, since the list may drop the entry during the wait below: load clears it and
    // other calls push old entries out.
    CachedDetails entry;
    if (cached != detailsCache.cend()) {
        entry = *cached;
    } else {
        if (detailsCache.size() >= cachedDetailsLimit) detailsCache.removeFirst();
        QPromise<MovieDetails> promise;
        // The future is cached, not the finished details, so a second call for the same movie
        // waits for the running request. The request number tells this entry from a later one with
        // the same key, which a late failure must not remove.
        entry = {key, promise.future(), ++m_detailsRequests};
        promise.start();
        detailsCache.append(entry);
        // The task is not awaited here; its outcome arrives through the promise, which the fetch
        // now owns.
        _fetchDetails(std::move(promise), std::move(account), *movieId, item);
    }

    // Taken before the wait, because the service may be destroyed during it. The failure path
    // checks this before it touches the cache, a member of the service.
    const std::weak_ptr<const bool> alive = m_lifetime;
    try {
        co_return co_await entry.result;
    } catch (...) {
        // A failure is not kept, unless the service went while the request ran.
        if (!alive.expired())
            detailsCache.removeIf(
                [&](const CachedDetails &e) { return e.request == entry.request; });
        throw;
    }
}

QCoro::Task<> ProviderService::_fetchDetails(QPromise<MovieDetails> promise, PlaylistSource account,
                                             QString movieId, MediaItem item) const {
    // Nobody awaits this task, so an exception has to be handed to the promise; movieDetails then
    // rethrows it from the future and drops the entry.
    try {
        const JsonDocument answer = co_await _json(
            std::move(account), QStringLiteral("get_vod_info"), std::nullopt, std::move(movieId));
        // Treated as a failure so that it is not cached and the next call asks again.
        if (!answer.root().isObject())
            throw ProviderException(
                QStringLiteral("Movie information is unavailable. You can still play this movie."));
        promise.addResult(MovieDetails::fromProvider(answer.root(), item));
    } catch (...) {
        promise.setException(std::current_exception());
    }
    // Needed after a result and after an exception alike: it completes the future that the callers
    // wait on.
    promise.finish();
}

} // namespace jel
