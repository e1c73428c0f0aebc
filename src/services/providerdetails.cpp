// What the catalogue leaves out, asked per item: the episodes of a series and movie details.

#include "accountaddress.h"
#include "models/errors.h"
#include "models/networkuri.h"
#include "models/stableid.h"
#include "models/text.h"
#include "providerservice.h"

#include <QCoroFuture>
#include <QRegularExpression>
#include <algorithm>

namespace jel {

namespace {

constexpr int cachedDetailsLimit = 100;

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
    return value.isAbsent() ? fallback : value;
}

qint64 integerOr0(const QByteArrayView text) {
    return readInteger(text).value_or(0);
}

// A form-encoded query read into names and values; a repeated name keeps its last value.
QHash<QString, QString> queryParameters(const QUrl &url) {
    const auto decoded = [](QByteArray text) {
        return QUrl::fromPercentEncoding(text.replace('+', ' '));
    };
    QHash<QString, QString> parameters;
    const QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
    for (const QByteArray &pair : query.split('&')) {
        if (pair.isEmpty()) continue;
        const qsizetype equals = pair.indexOf('=');
        parameters.insert(decoded(pair.left(equals < 0 ? pair.size() : equals)),
                          equals < 0 ? QString() : decoded(pair.mid(equals + 1)));
    }
    return parameters;
}

// Path segments, decoded; all of them (empty ones too) after a leading "/".
QStringList pathSegments(const QUrl &url) {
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
    base.removeAll(QString());
    if (base.isEmpty() || base.last() != u"get.php") return std::nullopt;
    base.removeLast();

    const QUrl address(item.url());
    if (!address.isValid() || address.scheme() != playlist.scheme() ||
        address.host().compare(playlist.host(), Qt::CaseInsensitive) != 0 ||
        effectivePort(address) != effectivePort(playlist))
        return std::nullopt;
    const QStringList segments = pathSegments(address);
    if (segments.size() != base.size() + 4 ||
        segments.mid(0, base.size()).join(u'/') != base.join(u'/') ||
        segments[base.size()] != u"movie" || segments[base.size() + 1] != *username ||
        segments[base.size() + 2] != *password)
        return std::nullopt;

    RecognisedMovie movie;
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
    const JsonValue info = answer["info"].isObject() ? answer["info"] : JsonValue();
    const JsonValue data = answer["movie_data"].isObject() ? answer["movie_data"] : JsonValue();
    MovieDetails details;
    details.plot = cleaned(either(info["plot"], info["description"]));
    details.genre = cleaned(info["genre"]);
    details.director = cleaned(info["director"]);
    details.cast = cleaned(either(info["cast"], info["actors"]));
    const auto seconds = readInteger(info["duration_secs"].textUtf8());
    details.runtime = seconds && *seconds >= 1 ? QStringLiteral("%1 min").arg((*seconds + 59) / 60)
                                               : cleaned(info["duration"]);
    details.image = cleaned(either(info["movie_image"], info["cover_big"]));
    const QString released =
        cleaned(either(info["releasedate"], either(info["releaseDate"], data["year"])));
    const auto year = readInteger(released.left(4).toUtf8());
    details.year =
        year && *year >= std::numeric_limits<int>::min() && *year <= std::numeric_limits<int>::max()
            ? std::optional<int>(int(*year))
            : item.year();
    const auto rating = readDecimal(either(info["rating"], data["rating"]).textUtf8());
    details.rating = rating && *rating >= 0 && *rating <= 10 ? rating : item.rating();
    return details;
}

QCoro::Task<QList<MediaItem>> ProviderService::episodes(PlaylistSource source,
                                                        MediaItem series) const {
    const JsonDocument answer =
        co_await _json(source, QStringLiteral("get_series_info"), series.seriesId());
    const JsonValue seasons = answer.root()["episodes"];
    if (!seasons.isObject())
        throw ProviderException(QStringLiteral("No episodes were returned for this series."));

    QList<JsonValue::Member> seasonList;
    for (const JsonValue::Member &season : seasons.children())
        seasonList.append(season);
    std::stable_sort(seasonList.begin(), seasonList.end(), [](const auto &a, const auto &b) {
        return integerOr0(QByteArrayView(a.key.data(), qsizetype(a.key.size()))) <
               integerOr0(QByteArrayView(b.key.data(), qsizetype(b.key.size())));
    });

    const QByteArray idPrefix =
        (source.url + u'/' + source.username + QStringLiteral("/episode/")).toUtf8();
    const QString seriesName = series.name();
    const QByteArray logo = series.logo().toUtf8();
    Sha256 sha;
    QList<MediaItem> episodes;
    for (const auto &[key, list] : std::as_const(seasonList)) {
        if (!list.isArray()) continue;
        QList<JsonValue> inSeason;
        for (const JsonValue::Member &element : list.children()) {
            if (element.value.isObject()) inSeason.append(element.value);
        }
        std::stable_sort(inSeason.begin(), inSeason.end(), [](const auto &a, const auto &b) {
            return integerOr0(a["episode_num"].textUtf8()) <
                   integerOr0(b["episode_num"].textUtf8());
        });
        const QString season = QString::fromUtf8(key.data(), qsizetype(key.size()));
        for (const JsonValue &episode : std::as_const(inSeason)) {
            const QByteArray id =
                episode["id"].isAbsent() ? QByteArray() : episode["id"].textUtf8();
            if (!isAsciiDigits(id)) continue;
            const JsonValue extensionValue = episode["container_extension"];
            const QByteArray extension =
                extensionValue.isAbsent() ? QByteArray("mp4") : extensionValue.textUtf8();
            if (!isAsciiAlphanumeric(extension)) continue;

            const JsonValue number = episode["episode_num"];
            const JsonValue title = episode["title"];
            const QString name = u'S' + season + QStringLiteral(" · E") +
                                 (number.isAbsent() ? QString() : number.text()) +
                                 QStringLiteral(" — ") +
                                 (title.isAbsent() ? seriesName : title.text());
            const QByteArray url =
                _stream(source, u"series", QString::fromLatin1(id), QString::fromLatin1(extension))
                    .toUtf8();
            const QByteArray nameUtf8 = name.toUtf8();
            MediaItem::Fields fields;
            fields.id = sha.digest(idPrefix + id);
            fields.name = nameUtf8;
            fields.url = url;
            fields.kind = ContentKind::series;
            fields.group = series.group();
            fields.logo = logo;
            episodes.append(MediaItem(fields));
        }
    }
    if (episodes.isEmpty())
        throw ProviderException(QStringLiteral("No playable episodes were returned."));
    co_return episodes;
}

QCoro::Task<MovieDetails> ProviderService::movieDetails(PlaylistSource source, MediaItem item) {
    if (item.kind() != ContentKind::movie) co_return MovieDetails{};
    PlaylistSource account = source;
    std::optional<QString> movieId = item.streamId();
    if (source.kind == SourceKind::m3u) {
        auto recognised = recogniseAccount(source, item);
        if (!recognised) co_return MovieDetails{};
        account = std::move(recognised->account);
        movieId = std::move(recognised->movieId);
    }
    if (!movieId || !isAsciiDigits(movieId->toUtf8())) co_return MovieDetails{};

    const QString key = stableId(account.url + u'/' + account.username + u'/' + account.password +
                                 u'/' + item.id());
    const auto cached = std::find_if(detailsCache.cbegin(), detailsCache.cend(),
                                     [&](const CachedDetails &entry) { return entry.key == key; });
    CachedDetails entry;
    if (cached != detailsCache.cend()) {
        entry = *cached;
    } else {
        if (detailsCache.size() >= cachedDetailsLimit) detailsCache.removeFirst();
        QPromise<MovieDetails> promise;
        entry = {key, promise.future(), ++m_detailsRequests};
        promise.start();
        detailsCache.append(entry);
        _fetchDetails(std::move(promise), std::move(account), *movieId, item);
    }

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
    try {
        const JsonDocument answer = co_await _json(
            std::move(account), QStringLiteral("get_vod_info"), std::nullopt, std::move(movieId));
        if (!answer.root().isObject())
            throw ProviderException(
                QStringLiteral("Movie information is unavailable. You can still play this movie."));
        promise.addResult(MovieDetails::fromProvider(answer.root(), item));
    } catch (...) {
        promise.setException(std::current_exception());
    }
    promise.finish();
}

} // namespace jel
