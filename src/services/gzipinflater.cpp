#include "gzipinflater.h"

#include <zlib.h>

namespace jel {

struct GzipInflater::Stream {
    z_stream z{};
};

GzipInflater::GzipInflater()
    : m_stream(std::make_unique<Stream>()) {
    // 16 + MAX_WBITS: a gzip header and trailer around the deflated data.
    inflateInit2(&m_stream->z, 16 + MAX_WBITS);
}

GzipInflater::~GzipInflater() {
    inflateEnd(&m_stream->z);
}

bool GzipInflater::starts(QByteArrayView head) {
    return head.size() >= 2 && uchar(head[0]) == 0x1f && uchar(head[1]) == 0x8b;
}

GzipInflater::Outcome GzipInflater::feed(QByteArrayView piece, QByteArray &out, qint64 limit) {
    z_stream &z = m_stream->z;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(piece.data()));
    z.avail_in = uInt(piece.size());
    constexpr qsizetype step = 64 * 1024;
    for (;;) {
        if (m_complete) {
            if (z.avail_in == 0) return Outcome::more;
            // Another member follows the one that ended.
            if (inflateReset(&z) != Z_OK) return Outcome::corrupt;
            m_complete = false;
        }
        const qsizetype before = out.size();
        out.resize(before + step);
        z.next_out = reinterpret_cast<Bytef *>(out.data() + before);
        z.avail_out = uInt(step);
        const int status = inflate(&z, Z_NO_FLUSH);
        const bool filled = z.avail_out == 0;
        out.resize(before + step - qsizetype(z.avail_out));
        if (out.size() > limit) return Outcome::tooLarge;
        if (status == Z_STREAM_END) {
            m_complete = true;
        } else if (status == Z_OK || status == Z_BUF_ERROR) {
            // Done with this piece once it is all taken in and nothing more is held back.
            if (z.avail_in == 0 && !filled) return Outcome::more;
        } else {
            return Outcome::corrupt;
        }
    }
}

} // namespace jel
