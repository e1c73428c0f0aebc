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

// A secret that keys digests: HMAC-SHA256 under it in place of SHA-256, so that a digest of an
// address tells nothing about the address to whoever lacks the secret. The SHA-256 states of
// the key's inner and outer blocks are worked out once, here, and shared by every hasher and
// thread that uses the key; the key itself is not kept. A default-constructed key is no key.
class HmacKey {
public:
    HmacKey() = default;
    explicit HmacKey(QByteArrayView secret);

    [[nodiscard]] bool isNull() const { return !m_states; }

private:
    friend class Sha256;
    struct States;
    std::shared_ptr<const States> m_states;
};

// Reusable SHA-256 context for hashing many short texts, such as every line of a playlist.
// With a key it gives HMAC-SHA256 under the key, at the cost of the text's blocks and one more.
class Sha256 {
public:
    Sha256();
    explicit Sha256(HmacKey key);
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    [[nodiscard]] Digest digest(QByteArrayView bytes);

private:
    struct Context;
    std::unique_ptr<Context> m_context;
    HmacKey m_key;
};

} // namespace jel
