#pragma once

#include "jsondocument.h"

#include <string>
#include <vector>

namespace jel {

// One value of a JsonDocument, in document order: a container is followed by its descendants.
struct JsonNode {
    quint32 a; // scalar: offset of its text; container: index just past its last descendant
    quint32 b; // scalar: length of its text; container: number of children
    quint32 keyOffset;
    quint32 keyLengthAndType; // key length << 3 | type

    [[nodiscard]] JsonValue::Type type() const noexcept {
        return JsonValue::Type(keyLengthAndType & 7);
    }
    [[nodiscard]] quint32 keyLength() const noexcept { return keyLengthAndType >> 3; }
};

struct JsonDocument::Data {
    std::vector<JsonNode> nodes;
    std::string text; // texts of strings, numbers, literals and keys
};

// The JSON number grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
[[nodiscard]] bool isJsonNumber(std::string_view token) noexcept;
[[noreturn]] void throwUnreadableJson();
// Reads `text` into `data`; throws FormatError unless it is one JSON value.
void readJson(JsonDocument::Data &data, QByteArray text);
// Reads the elements of the array `text` one by one into `element`, calling `read` after each.
// False when `text` is JSON but no array; throws FormatError when it is not JSON.
bool readJsonElements(JsonDocument::Data &element, QByteArray text,
                      const std::function<void()> &read);

} // namespace jel
