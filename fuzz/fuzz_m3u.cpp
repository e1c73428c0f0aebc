// Any text: parseM3u returns a catalogue or a FormatError, and nothing else. One thread, so
// the fuzzer runs many inputs a second; fuzz_m3u_split checks reading in pieces.
#include "models/errors.h"
#include "services/m3uparser.h"
#include "services/textdecoding.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray text =
        jel::decodeText(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    try {
        const jel::Catalogue catalogue = jel::parseM3uInParts(text, 1);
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
