// Any text: parseXmltv returns sorted, valid programmes or a FormatError, and nothing else.
#include "models/errors.h"
#include "services/textdecoding.h"
#include "services/xmltvparser.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray text =
        jel::decodeText(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    // Only the parser may throw a FormatError; the call to xmltvTime below stands outside the try.
    try {
        const QList<jel::Programme> programmes = jel::parseXmltv(text);
        // Each programme needs a channel and a start before its stop. Equal starts may follow one
        // another; only a step back in time aborts.
        for (qsizetype i = 0; i < programmes.size(); ++i) {
            const jel::Programme &p = programmes[i];
            if (p.channel.isEmpty() || p.start >= p.stop ||
                (i > 0 && programmes[i - 1].start > p.start))
                std::abort();
        }
    } catch (const jel::FormatError &) {
    }
    (void)jel::xmltvTime(text);
    return 0;
}
