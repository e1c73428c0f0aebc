// Any text: parseM3u returns a catalogue or a FormatError, and nothing else.
#include "models/errors.h"
#include "services/m3uparser.h"
#include "services/textdecoding.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray text =
        jel::decodeText(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    // Reading in pieces on several threads must give exactly what one reader gives.
    const auto described = [](const jel::Catalogue &c) {
        QStringList lines{c.guideUrl};
        for (const jel::MediaItem &item : *c.items)
            lines << item.id() + item.name() + item.url() + jel::contentKindName(item.kind()) +
                         item.group() + item.logo() + item.epgId();
        return lines;
    };
    QStringList whole;
    try {
        whole = described(jel::parseM3uInParts(text, 1));
    } catch (const jel::FormatError &) {
    }
    for (qsizetype parts = 2; parts <= 3; ++parts) {
        try {
            if (described(jel::parseM3uInParts(text, parts)) != whole) std::abort();
        } catch (const jel::FormatError &) {
            if (!whole.isEmpty()) std::abort();
        }
    }
    try {
        const jel::Catalogue catalogue = jel::parseM3u(text);
        if (catalogue.items->isEmpty()) std::abort();
        for (const jel::MediaItem &item : *catalogue.items) {
            if (item.url().isEmpty() || item.group().isEmpty()) std::abort();
        }
    } catch (const jel::FormatError &) {
    }
    (void)jel::attributes(text);
    (void)jel::_titleSeparator(text);
    return 0;
}
