/*
 * Keeps a decoded text as a flat list of nodes plus one text buffer, and answers questions about a
 * value from a data pointer and a node index. Parsing fills both buffers before the document takes
 * them over; the accessors then only read them. No child pointers are stored: a walk starts at the
 * node after the container and steps from sibling to sibling. A value does not keep the data
 * alive.
 */
#include "jsondocument.h"

#include "jsonnode.h"
#include "models/jsontext.h"
#include "models/largepages.h"

namespace jel {

using Type = JsonValue::Type;

JsonDocument::JsonDocument() {
    auto data = std::make_shared<Data>();
    data->nodes.push_back(JsonNode{0, 4, 0, quint32(Type::null)});
    data->text = "null";
    m_data = std::move(data);
}

JsonDocument JsonDocument::parse(QByteArray utf8) {
    auto data = std::make_shared<Data>();
    // Unescaping does not lengthen text, so what is stored fits in this and the buffer does not
    // move while it is filled.
    data->text.reserve(size_t(utf8.size()));
    // Only an estimate, one node per 16 bytes; denser text makes the vector grow.
    data->nodes.reserve(size_t(utf8.size()) / 16 + 1);
    adviseLargePages(data->text.data(), data->text.capacity());
    adviseLargePages(data->nodes.data(), data->nodes.capacity() * sizeof(JsonNode));
    readJson(*data, std::move(utf8));
    data->text.shrink_to_fit();
    data->nodes.shrink_to_fit();
    JsonDocument result;
    result.m_data = std::move(data);
    return result;
}

bool JsonDocument::forEachElement(QByteArray utf8, const std::function<void(JsonValue)> &visit) {
    Data element;
    // The same Data is refilled for each element, whose own node is number 0.
    return readJsonElements(element, std::move(utf8), [&] { visit(JsonValue(&element, 0)); });
}

JsonValue JsonDocument::root() const {
    return {m_data.get(), 0};
}

JsonValue::Type JsonValue::type() const noexcept {
    return m_data ? m_data->nodes[m_node].type() : Type::missing;
}

JsonValue JsonValue::operator[](std::string_view key) const noexcept {
    JsonValue found;
    if (!isObject()) return found;
    for (const Member &member : children()) {
        // The loop runs on after a match, so {"a":1,"a":2} gives 2 for "a". Each lookup visits all
        // the children.
        if (member.key == key) found = member.value;
    }
    return found;
}

JsonValue::Children JsonValue::children() const noexcept {
    const Type t = type();
    if (t != Type::object && t != Type::array) return {nullptr, 0, 0};
    // For [1,[2,3],4] the outer array is node 0 and its `a` is 6, so the range is 1 to 6. An empty
    // container's `a` is its own index plus one, which makes begin and end equal.
    return {m_data, m_node + 1, m_data->nodes[m_node].a};
}

qsizetype JsonValue::size() const noexcept {
    const Type t = type();
    return t == Type::object || t == Type::array ? m_data->nodes[m_node].b : 0;
}

QByteArrayView JsonValue::scalarUtf8() const noexcept {
    switch (type()) {
    case Type::missing:
        return "null";
    case Type::object:
    case Type::array:
        return {};
    default: {
        const JsonNode &node = m_data->nodes[m_node];
        return {m_data->text.data() + node.a, qsizetype(node.b)};
    }
    }
}

QByteArray JsonValue::textUtf8() const {
    const Type t = type();
    return t == Type::object || t == Type::array ? json() : scalarUtf8().toByteArray();
}

QString JsonValue::text() const {
    return QString::fromUtf8(textUtf8());
}

QByteArray JsonValue::json() const {
    QByteArray out;
    appendJson(out);
    return out;
}

void JsonValue::appendJson(QByteArray &out) const {
    const Type t = type();
    if (t == Type::string) return appendJsonString(out, scalarUtf8());
    if (t != Type::object && t != Type::array) {
        out += scalarUtf8();
        return;
    }
    out += t == Type::object ? '{' : '[';
    bool first = true;
    for (const Member &member : children()) {
        if (!first) out += ',';
        first = false;
        if (t == Type::object) {
            appendJsonString(out, QByteArrayView(member.key.data(), qsizetype(member.key.size())));
            out += ':';
        }
        // Recursion goes as deep as the containers nest, which the reader limits.
        member.value.appendJson(out);
    }
    out += t == Type::object ? '}' : ']';
}

JsonValue::Member JsonValue::Children::iterator::operator*() const noexcept {
    const JsonNode &node = m_data->nodes[m_node];
    return {std::string_view(m_data->text.data() + node.keyOffset, node.keyLength()),
            JsonValue(m_data, m_node)};
}

JsonValue::Children::iterator &JsonValue::Children::iterator::operator++() noexcept {
    const JsonNode &node = m_data->nodes[m_node];
    const Type t = node.type();
    // A container's `a` jumps over its descendants: in [1,[2,3],4] the inner array is node 2 with
    // `a` 5, so the step goes from 2 to 5.
    m_node = t == Type::object || t == Type::array ? node.a : m_node + 1;
    return *this;
}

} // namespace jel
