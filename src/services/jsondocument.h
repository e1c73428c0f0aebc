#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <string_view>

namespace jel {

class JsonValue;

// One decoded JSON text, such as a provider answer. Every value keeps its own text: strings
// unescaped, numbers exactly as written (so "5.0" stays "5.0" and a 30-digit id stays whole).
// Cheap to copy; the values are views into it.
class JsonDocument {
public:
    JsonDocument(); // holds null

    // Decodes `utf8`, which must be one JSON value with nothing but white space around it.
    // Throws FormatError otherwise.
    [[nodiscard]] static JsonDocument parse(QByteArray utf8);

    // Reads a JSON array one element at a time, for lists too long to hold decoded: `visit`
    // gets each element, valid until it returns. Returns false, having visited nothing, when
    // the text is JSON but not an array. Throws FormatError when it is not JSON.
    static bool forEachElement(QByteArray utf8, const std::function<void(JsonValue)> &visit);

    [[nodiscard]] JsonValue root() const;

    struct Data; // the values laid out in document order

private:
    std::shared_ptr<Data> m_data;
};

// A value of a JsonDocument, valid while the document lives. Asking an object for a member it
// lacks gives the missing value, which reads as null.
class JsonValue {
public:
    enum class Type : quint8 { missing, null, boolean, number, string, array, object };
    struct Member;
    class Children;

    JsonValue() = default; // the missing value

    [[nodiscard]] Type type() const noexcept;
    [[nodiscard]] bool isObject() const noexcept { return type() == Type::object; }
    [[nodiscard]] bool isArray() const noexcept { return type() == Type::array; }
    [[nodiscard]] bool isString() const noexcept { return type() == Type::string; }
    // Missing or null: the values the product treats as "not given".
    [[nodiscard]] bool isAbsent() const noexcept {
        return type() == Type::missing || type() == Type::null;
    }

    // The member `key` of an object (the last one when it repeats), or the missing value.
    [[nodiscard]] JsonValue operator[](std::string_view key) const noexcept;
    // The elements of an array, or the members of an object (their `key`s set), in order.
    [[nodiscard]] Children children() const noexcept;
    [[nodiscard]] qsizetype size() const noexcept; // number of children

    // The text of a value: a string unchanged, anything else in its JSON form ("5.0", "true",
    // "null" — also for a missing value).
    [[nodiscard]] QString text() const;
    [[nodiscard]] QByteArray textUtf8() const;
    // Like textUtf8 without copying, for every value but objects and arrays (which give "").
    [[nodiscard]] QByteArrayView scalarUtf8() const noexcept;
    // The value as compact JSON.
    [[nodiscard]] QByteArray json() const;

private:
    friend class JsonDocument;
    JsonValue(const JsonDocument::Data *data, quint32 node) noexcept
        : m_data(data)
        , m_node(node) {}
    void appendJson(QByteArray &out) const;

    const JsonDocument::Data *m_data = nullptr; // nullptr: the missing value
    quint32 m_node = 0;
};

struct JsonValue::Member {
    std::string_view key; // "" for array elements
    JsonValue value;
};

class JsonValue::Children {
public:
    class iterator {
    public:
        Member operator*() const noexcept;
        iterator &operator++() noexcept;
        bool operator!=(const iterator &other) const noexcept { return m_node != other.m_node; }

    private:
        friend class Children;
        iterator(const JsonDocument::Data *data, quint32 node) noexcept
            : m_data(data)
            , m_node(node) {}
        const JsonDocument::Data *m_data;
        quint32 m_node;
    };

    [[nodiscard]] iterator begin() const noexcept { return {m_data, m_begin}; }
    [[nodiscard]] iterator end() const noexcept { return {m_data, m_end}; }

private:
    friend class JsonValue;
    Children(const JsonDocument::Data *data, quint32 begin, quint32 end) noexcept
        : m_data(data)
        , m_begin(begin)
        , m_end(end) {}
    const JsonDocument::Data *m_data;
    quint32 m_begin;
    quint32 m_end;
};

} // namespace jel
