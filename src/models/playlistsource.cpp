/*
 * Writes saved playlists as JSON and reads them back. Writing goes through appendJsonString to
 * keep the member order, while reading uses Qt's parser and turns each entry into a source with
 * fromJson. Every breach of the form raises the same FormatError. The readers differ in what they
 * do with it: appendPlaylistSources lets it through, and readablePlaylistSources skips the entry
 * and reports the loss in its result.
 */
#include "playlistsource.h"

#include "errors.h"
#include "jsontext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace jel {

namespace {

FormatError unreadable() {
    return FormatError(QStringLiteral("A saved playlist could not be read."));
}

QString requiredString(const QJsonObject &object, QLatin1StringView key) {
    const QJsonValue value = object.value(key);
    if (!value.isString()) throw unreadable();
    return value.toString();
}

// A missing or null member reads as empty text, but one of another type, such as a number, makes
// the entry unreadable.
QString optionalString(const QJsonObject &object, QLatin1StringView key) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) return {};
    if (!value.isString()) throw unreadable();
    return value.toString();
}

} // namespace

QByteArray PlaylistSource::toJson() const {
    QByteArray out;
    const auto member = [&out](const char *name, const QString &value) {
        // An empty buffer means this is the first member, which opens the object; later ones start
        // with a comma. The name is written unescaped, so it must be a plain literal.
        out += out.isEmpty() ? "{\"" : ",\"";
        out += name;
        out += "\":";
        appendJsonString(out, value);
    };
    member("name", name);
    member("kind", sourceKindName(kind));
    member("url", url);
    member("username", username);
    member("password", password);
    member("epgUrl", epgUrl);
    out += '}';
    return out;
}

PlaylistSource PlaylistSource::fromJson(const QJsonValue &value) {
    if (!value.isObject()) throw unreadable();
    const QJsonObject object = value.toObject();
    PlaylistSource source;
    source.name = requiredString(object, QLatin1StringView("name"));
    // An unknown kind is an error rather than a default, since the kind decides how the address is
    // used.
    const auto kind = sourceKindFromName(requiredString(object, QLatin1StringView("kind")));
    if (!kind) throw unreadable();
    source.kind = *kind;
    source.url = requiredString(object, QLatin1StringView("url"));
    source.username = optionalString(object, QLatin1StringView("username"));
    source.password = optionalString(object, QLatin1StringView("password"));
    source.epgUrl = optionalString(object, QLatin1StringView("epgUrl"));
    return source;
}

QByteArray playlistSourcesToJson(const QList<PlaylistSource> &sources) {
    QByteArray out = "[";
    for (const PlaylistSource &source : sources) {
        // The opening bracket already counts as one byte, so a size above 1 means an entry
        // precedes this one.
        if (out.size() > 1) out += ',';
        out += source.toJson();
    }
    out += ']';
    return out;
}

// The text is parsed as a whole before anything is appended, so broken JSON leaves the list
// untouched.
void appendPlaylistSources(const QByteArray &json, QList<PlaylistSource> &sources) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) throw unreadable();
    for (const QJsonValue &value : document.array())
        sources.append(PlaylistSource::fromJson(value));
}

bool readablePlaylistSources(const QByteArray &json, QList<PlaylistSource> &sources) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) return false;
    bool whole = true;
    for (const QJsonValue &value : document.array()) {
        // The try block sits inside the loop so that a bad entry costs only itself. fromJson
        // throws before append runs, so no half-read source is added.
        try {
            sources.append(PlaylistSource::fromJson(value));
        } catch (const FormatError &) {
            whole = false;
        }
    }
    return whole;
}

QList<PlaylistSource> playlistSourcesFromJson(const QByteArray &json) {
    QList<PlaylistSource> sources;
    appendPlaylistSources(json, sources);
    return sources;
}

} // namespace jel
