#include "stableid.h"

#include <openssl/evp.h>

#include <new>

namespace jel {

struct Sha256::Context {
    EVP_MD *md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    ~Context()
    {
        EVP_MD_CTX_free(ctx);
        EVP_MD_free(md);
    }
};

Sha256::Sha256() : m_context(std::make_unique<Context>())
{
    if (!m_context->md || !m_context->ctx)
        throw std::bad_alloc();
}

Sha256::~Sha256() = default;

Digest Sha256::digest(QByteArrayView bytes)
{
    Digest out{};
    unsigned int length = 0;
    if (EVP_DigestInit_ex2(m_context->ctx, m_context->md, nullptr) != 1 ||
        EVP_DigestUpdate(m_context->ctx, bytes.data(), size_t(bytes.size())) != 1 ||
        EVP_DigestFinal_ex(m_context->ctx, out.data(), &length) != 1 || length != out.size())
        throw std::bad_alloc(); // the only way SHA-256 can fail here is running out of memory
    return out;
}

QString toHex(const Digest &digest)
{
    static constexpr char16_t digits[] = u"0123456789abcdef";
    QString hex(qsizetype(digest.size() * 2), Qt::Uninitialized);
    auto *out = hex.data();
    for (const quint8 byte : digest) {
        *out++ = QChar(digits[byte >> 4]);
        *out++ = QChar(digits[byte & 0xF]);
    }
    return hex;
}

std::optional<Digest> digestFromHex(QStringView hex)
{
    if (hex.size() != 64)
        return std::nullopt;
    const auto nibble = [](QChar c) -> int {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9')
            return u - '0';
        if (u >= 'a' && u <= 'f')
            return u - 'a' + 10;
        return -1;
    };
    Digest out{};
    for (size_t i = 0; i < out.size(); ++i) {
        const int hi = nibble(hex[qsizetype(2 * i)]);
        const int lo = nibble(hex[qsizetype(2 * i + 1)]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out[i] = quint8(hi << 4 | lo);
    }
    return out;
}

QString stableId(const QString &text)
{
    thread_local Sha256 sha;
    return toHex(sha.digest(text.toUtf8()));
}

} // namespace jel
