#pragma once

#include <QString>
#include <QUrl>

namespace jel {

// Checks an address the program is about to download from: trimmed, absolute, http or https,
// with a host. Throws FormatError "Use a valid HTTP or HTTPS URL." otherwise.
[[nodiscard]] QUrl networkUri(const QString &text);

} // namespace jel
