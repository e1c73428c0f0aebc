#include "stableid.h"

// The one-shot SHA-256 functions skip the EVP dispatch, which costs more than hashing itself
// for texts as short as a stream address.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

namespace jel {

struct Sha256::Context {
    SHA256_CTX ctx;
};

Sha256::Sha256()
    : m_context(std::make_unique<Context>()) {}

Sha256::~Sha256() = default;

Digest Sha256::digest(QByteArrayView bytes) {
    Digest out{};
    SHA256_Init(&m_context->ctx);
    SHA256_Update(&m_context->ctx, bytes.data(), size_t(bytes.size()));
    SHA256_Final(out.data(), &m_context->ctx);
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
    if (hex.size() != 64) return std::nullopt;
    const auto nibble = [](QChar c) -> int {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9') return u - '0';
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
    thread_local Sha256 sha;
    return toHex(sha.digest(text.toUtf8()));
}

} // namespace jel
