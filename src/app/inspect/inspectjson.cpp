/*
 * Writes catalogues, programmes, episodes and movie details as JSON, and reads single items and
 * sources back. The writers append to one byte array member by member, with texts going through
 * appendJsonString and addresses through maskCredentials first. itemFromJson is the counterpart of
 * appendItem: it puts the password back into masked path segments and undoes the scaling of the
 * archive correction. A member added, renamed or rescaled in one of the two has to change in the
 * other.
 */
#include "inspectjson.h"

#include "models/credentialmask.h"
#include "models/errors.h"
#include "models/jsontext.h"
#include "models/stableid.h"
#include "services/accountaddress.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace jel {

namespace {

void appendNumber(QByteArray &out, std::optional<double> number) {
    // The shortest form that reads back as the same double: 7.1 stays 7.1 and gains no trailing
    // digits.
    out += number ? QByteArray::number(*number, 'g', QLocale::FloatingPointShortest) : "null";
}

// Keeps "not given" (null) apart from an empty text, a difference optionalText preserves when
// reading.
void appendText(QByteArray &out, const std::optional<QString> &text) {
    if (text)
        appendJsonString(out, *text);
    else
        out += "null";
}

// The archive of a channel: what its addresses are made from, with the server's zone; or null.
void appendCatchup(QByteArray &out, const MediaItem &item, const QString &zone,
                   const QString &password) {
    // Read back, null becomes an empty object with no known kind, so the item again has no
    // archive.
    if (item.catchupKind() == CatchupKind::none) {
        out += "null";
        return;
    }
    out += "{\"kind\":";
    appendJsonString(out, catchupKindName(item.catchupKind()));
    out += ",\"days\":" + QByteArray::number(item.catchupDays()) + ",\"source\":";
    appendJsonString(out, maskCredentials(item.catchupSource(), password));
    out += ",\"correction\":";
    // Divided by 60 as a floating-point number, so 90 is written as 1.5; whole-number division
    // would lose the half. itemFromJson multiplies it back.
    appendNumber(out, item.catchupCorrection() / 60.0);
    out += ",\"zone\":";
    // The zone belongs to the catalogue, yet is repeated in each archive so that a single item
    // saved to a file still carries it for serverZoneFromJson.
    appendJsonString(out, zone);
    out += '}';
}

void appendItem(QByteArray &out, const MediaItem &item, const QString &zone,
                const QString &password) {
    // `name` comes with its quotes and, for all but the first member, its leading comma.
    const auto member = [&out](const char *name) {
        out += name;
        out += ':';
    };
    out += '{';
    member("\"id\"");
    appendJsonString(out, item.id());
    member(",\"name\"");
    appendJsonString(out, item.nameUtf8());
    member(",\"url\"");
    appendJsonString(out, maskCredentials(item.url(), password));
    member(",\"kind\"");
    appendJsonString(out, contentKindName(item.kind()));
    member(",\"group\"");
    appendJsonString(out, item.group());
    member(",\"logo\"");
    appendJsonString(out, maskCredentials(item.logo(), password));
    member(",\"epgId\"");
    appendJsonString(out, item.epgId());
    member(",\"seriesId\"");
    appendText(out, item.seriesId());
    member(",\"streamId\"");
    appendText(out, item.streamId());
    member(",\"added\"");
    out += item.added() ? QByteArray::number(*item.added()) : "null";
    member(",\"year\"");
    out += item.year() ? QByteArray::number(*item.year()) : "null";
    member(",\"rating\"");
    appendNumber(out, item.rating());
    member(",\"number\"");
    out += item.number() ? QByteArray::number(*item.number()) : "null";
    member(",\"headers\"");
    out += '{';
    for (qsizetype i = 0; i < item.headers().size(); ++i) {
        if (i > 0) out += ',';
        appendJsonString(out, item.headers()[i].first);
        out += ':';
        appendJsonString(out, item.headers()[i].second);
    }
    out += '}';
    member(",\"catchup\"");
    appendCatchup(out, item, zone, password);
    out += '}';
}

} // namespace

// `catalogue.items` is followed without a check, so it must point to a list, if only an empty one.
QByteArray catalogueJson(const Catalogue &catalogue, const QString &password) {
    QByteArray out = "{\"guideUrl\":";
    appendJsonString(out, maskCredentials(catalogue.guideUrl, password));
    out += ",\"items\":[";
    bool first = true;
    for (const MediaItem &item : *catalogue.items) {
        if (!first) out += ',';
        first = false;
        appendItem(out, item, catalogue.serverZone, password);
    }
    out += "]}\n";
    return out;
}

QByteArray programmesJson(const QList<Programme> &programmes) {
    QByteArray out = "{\"programmes\":[";
    for (qsizetype i = 0; i < programmes.size(); ++i) {
        const Programme &p = programmes[i];
        out += i > 0 ? ",{\"channel\":" : "{\"channel\":";
        appendJsonString(out, p.channel);
        out += ",\"title\":";
        appendJsonString(out, p.title());
        out += ",\"start\":" + QByteArray::number(p.start) +
               ",\"stop\":" + QByteArray::number(p.stop) + '}';
    }
    out += "]}\n";
    return out;
}

QByteArray errorJson(const QString &sentence) {
    QByteArray out = "{\"error\":";
    appendJsonString(out, sentence);
    out += "}\n";
    return out;
}

// Shorter than appendItem's form: there is no "kind", so itemFromJson refuses an object taken from
// this list.
QByteArray episodesJson(const QList<MediaItem> &episodes, const QString &password) {
    QByteArray out = "{\"items\":[";
    for (qsizetype i = 0; i < episodes.size(); ++i) {
        const MediaItem &e = episodes[i];
        out += i > 0 ? ",{\"id\":" : "{\"id\":";
        appendJsonString(out, e.id());
        out += ",\"name\":";
        appendJsonString(out, e.nameUtf8());
        out += ",\"url\":";
        appendJsonString(out, maskCredentials(e.url(), password));
        out += ",\"group\":";
        appendJsonString(out, e.group());
        out += ",\"logo\":";
        appendJsonString(out, maskCredentials(e.logo(), password));
        out += '}';
    }
    out += "]}\n";
    return out;
}

QByteArray detailsJson(const MovieDetails &details, const QString &password) {
    QByteArray out = "{";
    // The table below holds pointers, so the masked copy needs a name and has to outlive the loop.
    const QString image = maskCredentials(details.image, password);
    const std::pair<const char *, const QString *> texts[] = {
        {"plot", &details.plot}, {"genre", &details.genre},     {"director", &details.director},
        {"cast", &details.cast}, {"runtime", &details.runtime}, {"image", &image}};
    for (const auto &[name, text] : texts) {
        // Only the opening brace is there before the first member, hence the size test. By "year"
        // the texts are written, so its comma is fixed.
        out += out.size() > 1 ? ",\"" : "\"";
        out += name;
        out += "\":";
        appendJsonString(out, *text);
    }
    out += ",\"year\":";
    out += details.year ? QByteArray::number(*details.year) : "null";
    out += ",\"rating\":";
    appendNumber(out, details.rating);
    out += "}\n";
    return out;
}

namespace {

QJsonObject objectOf(const QByteArray &json, const char *what) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Valid JSON that is an array or empty is refused too; `what` only words the message.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw FormatError(QStringLiteral("The %1 file is not a JSON object.").arg(what));
    return document.object();
}

std::optional<QByteArray> optionalText(const QJsonObject &object, const char *key) {
    const QJsonValue value = object.value(QLatin1String(key));
    // A missing member, null and a number all count as not given; an empty string is still a text.
    if (value.isString()) return value.toString().toUtf8();
    return std::nullopt;
}

// The address with each path segment that was masked holding the password again.
QString unmasked(const QString &address, const QString &password) {
    if (password.isEmpty()) return address;
    const qsizetype scheme = address.indexOf(u"://");
    const qsizetype pathStart = scheme < 0 ? 0 : address.indexOf(u'/', scheme + 3);
    if (pathStart < 0) return address;
    qsizetype pathEnd = address.size();
    // The path ends at whichever of `?` and `#` comes first, so a mask in the query stays masked.
    for (const QChar stop : {u'?', u'#'})
        if (const qsizetype at = address.indexOf(stop, pathStart); at >= 0)
            pathEnd = std::min(pathEnd, at);
    // Splitting and joining on the slash keeps empty segments, so the leading slash and any double
    // ones survive.
    QStringList segments = address.sliced(pathStart, pathEnd - pathStart).split(u'/');
    for (QString &segment : segments)
        if (segment == QStringView(maskedSecret)) segment = pathSegment(password);
    return address.first(pathStart) + segments.join(u'/') + address.sliced(pathEnd);
}

} // namespace

MediaItem itemFromJson(const QByteArray &json, const QString &password) {
    const QJsonObject object = objectOf(json, "item");
    const auto digest = digestFromHex(object.value(QLatin1String("id")).toString());
    const auto kind = contentKindFromName(object.value(QLatin1String("kind")).toString());
    // These two are required; other members that are missing or of the wrong type leave their
    // field empty or at its default.
    if (!digest || !kind)
        throw FormatError(QStringLiteral("The item needs an \"id\" and a \"kind\"."));
    const QByteArray name = object.value(QLatin1String("name")).toString().toUtf8();
    const QByteArray url =
        unmasked(object.value(QLatin1String("url")).toString(), password).toUtf8();
    // The logo is not unmasked; only the item's address and its archive source get the password
    // back.
    const QByteArray logo = object.value(QLatin1String("logo")).toString().toUtf8();
    const QByteArray epgId = object.value(QLatin1String("epgId")).toString().toUtf8();
    // Fields takes these two as views, so both texts must live until the MediaItem is built at the
    // end.
    const auto seriesId = optionalText(object, "seriesId");
    const auto streamId = optionalText(object, "streamId");
    MediaItem::Fields fields;
    fields.id = *digest;
    fields.name = name;
    fields.url = url;
    fields.kind = *kind;
    if (const QJsonValue group = object.value(QLatin1String("group")); group.isString())
        fields.group = group.toString();
    fields.logo = logo;
    fields.epgId = epgId;
    if (seriesId) fields.seriesId = QByteArrayView(*seriesId);
    if (streamId) fields.streamId = QByteArrayView(*streamId);
    // JSON null is not a double, so an optional number written as null stays unset.
    if (const QJsonValue added = object.value(QLatin1String("added")); added.isDouble())
        fields.added = qint64(added.toDouble());
    // toInt() gives 0 for a number with a fraction, so 2010.5 would read as year 0.
    if (const QJsonValue year = object.value(QLatin1String("year")); year.isDouble())
        fields.year = year.toInt();
    if (const QJsonValue rating = object.value(QLatin1String("rating")); rating.isDouble())
        fields.rating = rating.toDouble();
    if (const QJsonValue number = object.value(QLatin1String("number")); number.isDouble())
        fields.number = number.toInt();
    const QJsonObject headers = object.value(QLatin1String("headers")).toObject();
    // QJsonObject keeps its keys sorted, so headers come back in that order, not in the order
    // written.
    for (auto it = headers.begin(); it != headers.end(); ++it)
        fields.headers.append({it.key(), it.value().toString()});
    const QJsonObject catchup = object.value(QLatin1String("catchup")).toObject();
    const QByteArray catchupSource =
        unmasked(catchup.value(QLatin1String("source")).toString(), password).toUtf8();
    // Without a known kind the other archive members are ignored.
    if (const auto catchupKind =
            catchupKindFromName(catchup.value(QLatin1String("kind")).toString().toUtf8())) {
        fields.catchupKind = *catchupKind;
        fields.catchupDays = catchup.value(QLatin1String("days")).toInt();
        fields.catchupSource = catchupSource;
        // Rounded, not cut: 1.5 gives 90, and a third, which has no exact double, still gives 20.
        fields.catchupCorrection =
            int(std::lround(catchup.value(QLatin1String("correction")).toDouble() * 60));
    }
    return MediaItem(fields);
}

QString serverZoneFromJson(const QByteArray &json) {
    const QJsonObject catchup = objectOf(json, "item").value(QLatin1String("catchup")).toObject();
    const QString zone = catchup.value(QLatin1String("zone")).toString();
    // Covers an item without an archive as well as one whose zone is empty.
    return zone.isEmpty() ? QStringLiteral("UTC") : zone;
}

PlaylistSource sourceFromJson(const QByteArray &json) {
    return PlaylistSource::fromJson(objectOf(json, "source"));
}

} // namespace jel
