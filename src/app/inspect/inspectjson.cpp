#include "inspectjson.h"

#include "models/jsontext.h"

namespace jel {

namespace {

void appendItem(QByteArray &out, const MediaItem &item) {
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
    appendJsonString(out, item.urlUtf8());
    member(",\"kind\"");
    appendJsonString(out, contentKindName(item.kind()));
    member(",\"group\"");
    appendJsonString(out, item.group());
    member(",\"logo\"");
    appendJsonString(out, item.logo());
    member(",\"epgId\"");
    appendJsonString(out, item.epgId());
    member(",\"headers\"");
    out += '{';
    for (qsizetype i = 0; i < item.headers().size(); ++i) {
        if (i > 0) out += ',';
        appendJsonString(out, item.headers()[i].first);
        out += ':';
        appendJsonString(out, item.headers()[i].second);
    }
    out += "}}";
}

} // namespace

QByteArray catalogueJson(const Catalogue &catalogue) {
    QByteArray out = "{\"guideUrl\":";
    appendJsonString(out, catalogue.guideUrl);
    out += ",\"items\":[";
    bool first = true;
    for (const MediaItem &item : *catalogue.items) {
        if (!first) out += ',';
        first = false;
        appendItem(out, item);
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
        appendJsonString(out, p.title);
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

} // namespace jel
