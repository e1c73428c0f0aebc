#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <memory>

namespace jel {

// Inflates a gzip stream as its pieces arrive, several members one after another included, and
// stops at a limit on the inflated bytes, so a small file that would inflate to gigabytes is
// refused early.
class GzipInflater {
public:
    enum class Outcome { more, tooLarge, corrupt };

    GzipInflater();
    ~GzipInflater();
    GzipInflater(const GzipInflater &) = delete;
    GzipInflater &operator=(const GzipInflater &) = delete;

    // True when `head`, the first bytes of a body, start a gzip stream.
    [[nodiscard]] static bool starts(QByteArrayView head);

    // Inflates `piece` onto `out`, which may not grow past `limit` bytes.
    [[nodiscard]] Outcome feed(QByteArrayView piece, QByteArray &out, qint64 limit);
    // The stream ended where its last member did.
    [[nodiscard]] bool complete() const { return m_complete; }

private:
    struct Stream;
    std::unique_ptr<Stream> m_stream;
    bool m_complete = false;
};

} // namespace jel
