#pragma once

#include <QString>

namespace jel {

// The user's pictures folder, or the home folder where there is none: where a choice of
// image starts.
[[nodiscard]] QString picturesFolder();

} // namespace jel
