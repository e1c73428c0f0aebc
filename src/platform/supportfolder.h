#pragma once

#include <QString>

namespace jel {

// The platform's per-user folder for the application's own files, in native form (created on
// first use by whoever writes into it).
[[nodiscard]] QString supportFolder();

} // namespace jel
