/*
 * Computes SHA-256 digests, plain or keyed as HMAC, and converts them to and from hex text.
 * HmacKey prepares two hash states once; Sha256::digest() copies them into its own context for
 * each text. The key's states are therefore only read after construction and can be shared, while
 * a hasher's context changes with every call and must not be used by two threads at once.
 */
#include "stableid.h"

// The one-shot SHA-256 functions skip the EVP dispatch, which costs more than hashing itself
// for texts as short as a stream address.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <cstring>
#include <openssl/crypto.h>
#include <openssl/sha.h>

namespace jel {

// The states after the key's inner and outer blocks (RFC 2104): a keyed digest starts from
// copies of them instead of hashing the two blocks again for every text.
struct HmacKey::States {
    SHA256_CTX inner;
    SHA256_CTX outer;

    // The states stand in for the key, so they are wiped when the last owner lets go.
    // OPENSSL_cleanse is not optimised away as a plain memset before a free may be.
    ~States() { OPENSSL_cleanse(this, sizeof *this); }
};

HmacKey::HmacKey(QByteArrayView secret) {
    constexpr size_t blockSize = 64;
    std::array<quint8, blockSize> block{};
    // HMAC wants a key of exactly one block. A 100-byte secret becomes its 32-byte digest and 32
    // zeros, a 20-byte one is followed by 44 zeros. An empty secret skips the copy but still makes
    // a key, so isNull() is false for it.
    if (size_t(secret.size()) > blockSize)
        SHA256(reinterpret_cast<const quint8 *>(secret.data()), size_t(secret.size()),
               block.data());
    else if (!secret.isEmpty())
        memcpy(block.data(), secret.data(), size_t(secret.size()));
    auto states = std::make_shared<States>();
    std::array<quint8, blockSize> pad{};
    for (size_t i = 0; i < blockSize; ++i)
        pad[i] = block[i] ^ 0x36;
    SHA256_Init(&states->inner);
    SHA256_Update(&states->inner, pad.data(), pad.size());
    for (size_t i = 0; i < blockSize; ++i)
        pad[i] = block[i] ^ 0x5c;
    SHA256_Init(&states->outer);
    SHA256_Update(&states->outer, pad.data(), pad.size());
    OPENSSL_cleanse(block.data(), block.size());
    OPENSSL_cleanse(pad.data(), pad.size());
    m_states = std::move(states);
}

struct Sha256::Context {
    SHA256_CTX ctx;
};

Sha256::Sha256()
    : m_context(std::make_unique<Context>()) {}

Sha256::Sha256(HmacKey key)
    : m_context(std::make_unique<Context>())
    , m_key(std::move(key)) {}

Sha256::~Sha256() = default;

Digest Sha256::digest(QByteArrayView bytes) {
    Digest out{};
    SHA256_CTX &ctx = m_context->ctx;
    if (!m_key.m_states) {
        SHA256_Init(&ctx);
        SHA256_Update(&ctx, bytes.data(), size_t(bytes.size()));
        SHA256_Final(out.data(), &ctx);
        return out;
    }
    // Assigning the struct resumes the hash just after the key's inner block and leaves the shared
    // state untouched.
    ctx = m_key.m_states->inner;
    SHA256_Update(&ctx, bytes.data(), size_t(bytes.size()));
    Digest inner{};
    SHA256_Final(inner.data(), &ctx);
    // The inner digest is already taken out, so the same context can serve the outer hash.
    ctx = m_key.m_states->outer;
    SHA256_Update(&ctx, inner.data(), inner.size());
    SHA256_Final(out.data(), &ctx);
    return out;
}

QString toHex(const Digest &digest) {
    static constexpr char16_t digits[] = u"0123456789abcdef";
    QString hex(qsizetype(digest.size() * 2), Qt::Uninitialized);
    auto *out = hex.data();
    for (const quint8 byte : digest) {
        *out++ = QChar(digits[byte >> 4]);
        *out++ = QChar(digits[byte & 0xF]);
    }
    return hex;
}

std::optional<Digest> digestFromHex(QStringView hex) {
    // This check keeps every index in the loop below within the text.
    if (hex.size() != 64) return std::nullopt;
    const auto nibble = [](QChar c) -> int {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9') return u - '0';
        // Upper-case digits are refused, so a digest has one accepted spelling, the one toHex()
        // writes.
        if (u >= 'a' && u <= 'f') return u - 'a' + 10;
        return -1;
    };
    Digest out{};
    for (size_t i = 0; i < out.size(); ++i) {
        const int hi = nibble(hex[qsizetype(2 * i)]);
        const int lo = nibble(hex[qsizetype(2 * i + 1)]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out[i] = quint8(hi << 4 | lo);
    }
    return out;
}

QString stableId(const QString &text) {
    // One hasher per thread saves an allocation on each call and keeps threads out of each other's
    // context.
    thread_local Sha256 sha;
    return toHex(sha.digest(text.toUtf8()));
}

} // namespace jel
