/*
 * Compresses a byte array to gzip in a single deflate call, into a buffer sized beforehand for the
 * worst case and cut to the real length afterwards.
 */
#include "compressed.h"

#include <zlib.h>

namespace jel::test {

QByteArray gzipped(const QByteArray &data) {
    z_stream z{};
    // Adding 16 to the window bits selects the gzip wrapper instead of the zlib one.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&z, uLong(data.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

} // namespace jel::test
