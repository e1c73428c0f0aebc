// Reading JSON text with simdjson's On Demand reader, which keeps each number's own text.
#include "jsonnode.h"
#include "models/errors.h"

#include <cstring>
#include <functional>
#include <simdjson.h>
#include <string_view>

namespace jel {

void throwUnreadableJson() {
    throw FormatError(QStringLiteral("The text is not valid JSON."));
}

// Takes the parts of the grammar in order, moving `i` past each, and accepts only when `i` ends at
// the end of the text. An empty text fails at the first digits.
bool isJsonNumber(std::string_view t) noexcept {
    size_t i = 0;
    const auto digits = [&] {
        const size_t start = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            ++i;
        return i > start;
    };
    if (i < t.size() && t[i] == '-') ++i;
    // A leading zero stands alone: "012" stops with `i` at 1 of 3 and is refused by the last line.
    if (i < t.size() && t[i] == '0')
        ++i;
    else if (!digits())
        return false;
    // The comma steps past the point before digits are looked for, so "1." fails.
    if (i < t.size() && t[i] == '.' && (++i, !digits())) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == t.size();
}

namespace {

namespace ondemand = simdjson::ondemand;

// The On Demand reader finds errors only as values are reached, so each result has to be unwrapped
// here to turn an error into a FormatError.
template <typename T>
T checked(simdjson::simdjson_result<T> &&result) {
    T value;
    if (std::move(result).get(value)) throwUnreadableJson();
    return value;
}
// The raw token of a nested value is a plain view, that of a document a result; this overload lets
// value() take both.
std::string_view checked(std::string_view value) {
    return value;
}

// Walks the whole document once, which also validates all of it.
class Builder {
public:
    // `shareKeys`: repeated keys share one text (not for data that is cleared as it goes).
    explicit Builder(JsonDocument::Data &data, bool shareKeys = true)
        : m_data(data)
        , m_shareKeys(shareKeys) {}

    template <typename Value>
    void value(Value &v, std::string_view key = {}, size_t position = 0) {
        using Type = JsonValue::Type;
        // An index, not a reference: nested values push more nodes, which may move the vector.
        const quint32 index = quint32(m_data.nodes.size());
        m_data.nodes.push_back(JsonNode{0, 0, 0, 0});
        setKey(index, key, position);
        switch (checked(v.type())) {
        case ondemand::json_type::object: {
            const Nesting nesting(m_depth);
            quint32 count = 0;
            for (auto member : checked(v.get_object())) {
                auto field = checked(std::move(member));
                const std::string_view name = checked(field.unescaped_key());
                auto inner = field.value();
                // The member's place in its object goes along, for setKey to find the key last
                // seen there.
                value(inner, name, count++);
            }
            return close(index, Type::object, count);
        }
        case ondemand::json_type::array: {
            const Nesting nesting(m_depth);
            quint32 count = 0;
            for (auto element : checked(v.get_array())) {
                auto inner = checked(std::move(element));
                value(inner);
                ++count;
            }
            return close(index, Type::array, count);
        }
        case ondemand::json_type::string:
            return setText(index, Type::string, checked(v.get_string()));
        default:
            break;
        }
        // The raw token may run on over white space up to the next token; that is cut so a number
        // keeps just its own characters.
        std::string_view token = checked(v.raw_json_token());
        while (!token.empty() && (token.back() == ' ' || token.back() == '\t' ||
                                  token.back() == '\n' || token.back() == '\r'))
            token.remove_suffix(1);
        Type type = Type::number;
        // The reader tells the type from the first character alone, so the whole token is compared
        // here. "nul" matches no literal, is no number either, and throws.
        if (token == "null")
            type = Type::null;
        else if (token == "true" || token == "false")
            type = Type::boolean;
        else if (!isJsonNumber(token))
            throwUnreadableJson();
        setText(index, type, token);
    }

private:
    quint32 append(std::string_view text) {
        const auto offset = quint32(m_data.text.size());
        m_data.text.append(text);
        return offset;
    }

    void setText(quint32 index, JsonValue::Type type, std::string_view text) {
        // The node already holds its key length; the type is added into the low three bits, still
        // zero at this point.
        JsonNode &node = m_data.nodes[index];
        node.a = append(text);
        node.b = quint32(text.size());
        node.keyLengthAndType |= quint32(type);
    }

    // Must run after the last descendant is added, since the node count at that moment is the
    // index just past it.
    void close(quint32 index, JsonValue::Type type, quint32 count) {
        JsonNode &node = m_data.nodes[index];
        node.a = quint32(m_data.nodes.size());
        node.b = count;
        node.keyLengthAndType |= quint32(type);
    }

    // The objects of one list mostly repeat the same keys in the same places: a key equal to
    // the one last seen at its place shares that one's text.
    void setKey(quint32 index, std::string_view key, size_t position) {
        if (key.empty()) return;
        JsonNode &node = m_data.nodes[index];
        // Members from the 65th on are not remembered, and their keys are stored each time.
        Recent *recent =
            m_shareKeys && position < std::size(m_recent) ? &m_recent[position] : nullptr;
        // An unused slot has length 0 and cannot match, as empty keys have returned above. In
        // [{"id":1},{"id":2}] the second "id" gets the offset of the first.
        if (recent && recent->length == key.size() &&
            std::memcmp(m_data.text.data() + recent->offset, key.data(), key.size()) == 0) {
            node.keyOffset = recent->offset;
        } else {
            node.keyOffset = append(key);
            if (recent) *recent = {node.keyOffset, key.size()};
        }
        // A plain assignment, so it has to come before the type is added. A key of 2 bytes gives
        // 16, and a string value then makes it 20.
        node.keyLengthAndType = quint32(key.size()) << 3;
    }

    // Containers nest at most this deep, so hostile text cannot exhaust the stack; the reader
    // itself allows a little more (1024).
    static constexpr int maxDepth = 1000;
    // Counts the containers open at the moment, not all those met: leaving one lowers the depth
    // again, so long lists of siblings do not add up.
    struct Nesting {
        explicit Nesting(int &depth)
            : m_depth(depth) {
            if (++m_depth > maxDepth) throwUnreadableJson();
        }
        ~Nesting() { --m_depth; }
        int &m_depth;
    };

    // An offset rather than a pointer, because appending may move the text.
    struct Recent {
        quint32 offset = 0;
        size_t length = 0;
    };
    JsonDocument::Data &m_data;
    bool m_shareKeys;
    int m_depth = 0;
    Recent m_recent[64]{};
};

// `text` is followed by at least simdjson::SIMDJSON_PADDING readable bytes.
void read(JsonDocument::Data &data, const char *text, size_t size) {
    // The document reads through the parser's buffers, so the parser must outlive it. All that is
    // kept is copied into `data`.
    ondemand::parser parser;
    auto document = checked(parser.iterate(text, size, size + simdjson::SIMDJSON_PADDING));
    const auto type = checked(document.type());
    Builder(data).value(document);
    // Nothing but white space may follow the value.
    if (type == ondemand::json_type::object || type == ondemand::json_type::array) {
        const char *rest = nullptr;
        // Once the container is read, a location still in bounds means more tokens follow, as in
        // "[1] 2".
        if (document.current_location().get(rest) != simdjson::OUT_OF_BOUNDS) throwUnreadableJson();
    } else if (type != ondemand::json_type::string) {
        const std::string_view token = checked(document.raw_json_token());
        // The token of a lone number or literal reaches to the next token or the end: in "5 6" it
        // stops before the 6 and the text is refused.
        if (token.data() + token.size() != text + size) throwUnreadableJson();
    }
}

bool readElements(JsonDocument::Data &element, const char *text, size_t size,
                  const std::function<void()> &visit) {
    ondemand::parser parser;
    auto document = checked(parser.iterate(text, size, size + simdjson::SIMDJSON_PADDING));
    if (checked(document.type()) != ondemand::json_type::array) {
        // Read only to find out whether the text is valid JSON, then dropped; invalid text throws
        // instead of returning false.
        JsonDocument::Data whole;
        read(whole, text, size);
        return false;
    }
    // Keys are not shared because the text is cleared for every element, which would leave
    // remembered offsets pointing into other text.
    Builder builder(element, false);
    for (auto item : checked(document.get_array())) {
        auto value = checked(std::move(item));
        element.nodes.clear();
        element.text.clear();
        builder.value(value);
        // Called while the rest is still unread, so a FormatError can come after some elements
        // have been visited. What the caller gathered by then is incomplete.
        visit();
    }
    const char *rest = nullptr;
    if (document.current_location().get(rest) != simdjson::OUT_OF_BOUNDS) throwUnreadableJson();
    return true;
}

// The reader looks a little past the end of the text.
void pad(QByteArray &text) {
    // Only the capacity grows, not the size. Reserving may move the bytes, so the callers take the
    // data pointer afterwards.
    text.reserve(text.size() + qsizetype(simdjson::SIMDJSON_PADDING));
}
} // namespace

void readJson(JsonDocument::Data &data, QByteArray text) {
    pad(text);
    read(data, text.constData(), size_t(text.size()));
}

bool readJsonElements(JsonDocument::Data &element, QByteArray text,
                      const std::function<void()> &read) {
    pad(text);
    return readElements(element, text.constData(), size_t(text.size()), read);
}

} // namespace jel
