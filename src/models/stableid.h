#pragma once

#include <QByteArrayView>
#include <QString>
#include <array>
#include <memory>
#include <optional>

namespace jel {

// A SHA-256 digest: the identity of a catalogue entry, kept as bytes and shown as 64 hex digits.
using Digest = std::array<quint8, 32>;

// SHA-256 of the UTF-8 bytes of `text`, as 64 lowercase hexadecimal digits.
[[nodiscard]] QString stableId(const QString &text);
[[nodiscard]] QString toHex(const Digest &digest);
[[nodiscard]] std::optional<Digest> digestFromHex(QStringView hex);

// Reusable SHA-256 context for hashing many short texts, such as every line of a playlist.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    [[nodiscard]] Digest digest(QByteArrayView bytes);

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

} // namespace jel
