#pragma once

#include "models/errors.h"
#include "models/text.h"

namespace jel {

// A player API answer that is not JSON.
[[nodiscard]] inline ProviderException unreadableResponse() {
    return ProviderException(QStringLiteral("The provider returned an unreadable response."));
}

// A catalogue with more than `limit` entries, however few bytes they take.
[[nodiscard]] inline ProviderException tooManyPlaylistEntries(qsizetype limit) {
    return ProviderException(QStringLiteral("This playlist has too many entries (maximum %1).")
                                 .arg(groupedNumber(limit)));
}
[[nodiscard]] inline ProviderException tooManyAccountEntries(qsizetype limit) {
    return ProviderException(QStringLiteral("This account has too many entries (maximum %1).")
                                 .arg(groupedNumber(limit)));
}
// Guides that together hold more than `limit` programmes.
[[nodiscard]] inline ProviderException tooManyProgrammes(qsizetype limit) {
    return ProviderException(QStringLiteral("This guide has too many programmes (maximum %1).")
                                 .arg(groupedNumber(limit)));
}

} // namespace jel
