#pragma once

#include <QByteArray>

namespace jel::test {

// `data` as a gzip file, as `gzip` writes it.
[[nodiscard]] QByteArray gzipped(const QByteArray &data);

} // namespace jel::test
