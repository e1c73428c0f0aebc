#pragma once

#include "models/errors.h"

namespace jel {

// A player API answer that is not JSON.
[[nodiscard]] inline ProviderException unreadableResponse() {
    return ProviderException(QStringLiteral("The provider returned an unreadable response."));
}

} // namespace jel
