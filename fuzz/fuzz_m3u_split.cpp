// Any text: reading it in two or three pieces on threads of their own gives exactly what one
// reader gives. Slower than fuzz_m3u, since every input starts threads.
#include "models/errors.h"
#include "services/m3uparser.h"
#include "services/textdecoding.h"

#include <cstdlib>

namespace {

QStringList described(const jel::Catalogue &c) {
    QStringList lines{c.guideUrl};
    for (const jel::MediaItem &item : *c.items)
        lines << item.id() + item.name() + item.url() + jel::contentKindName(item.kind()) +
                     item.group() + item.logo() + item.epgId();
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray text =
        jel::decodeText(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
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
    return 0;
}
