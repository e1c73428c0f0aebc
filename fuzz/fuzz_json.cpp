// Any text: the provider answer reader either fails with a FormatError or gives a document whose
// compact form reads back the same, and reading an array element by element agrees with
// reading it whole.
#include "models/errors.h"
#include "services/jsondocument.h"
#include "services/textdecoding.h"

#include <cstdlib>
#include <optional>

namespace {

std::optional<jel::JsonDocument> parsed(const QByteArray &text) {
    try {
        return jel::JsonDocument::parse(text);
    } catch (const jel::FormatError &) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray text =
        jel::decodeText(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const std::optional<jel::JsonDocument> whole = parsed(text);
    if (whole) {
        const QByteArray compact = whole->root().json();
        const std::optional<jel::JsonDocument> again = parsed(compact);
        if (!again || again->root().json() != compact) std::abort();
    }

    QList<QByteArray> elements;
    std::optional<bool> isArray;
    try {
        isArray = jel::JsonDocument::forEachElement(
            text, [&](const jel::JsonValue &element) { elements << element.json(); });
    } catch (const jel::FormatError &) {
    }
    if (whole.has_value() != isArray.has_value()) std::abort();
    if (!whole) return 0;
    if (*isArray != whole->root().isArray()) std::abort();
    if (*isArray) {
        qsizetype i = 0;
        for (const auto &[key, element] : whole->root().children()) {
            if (i >= elements.size() || elements[i++] != element.json()) std::abort();
        }
        if (i != elements.size()) std::abort();
    }
    return 0;
}
