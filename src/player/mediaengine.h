#pragma once

#include <QString>

namespace jel {

// Loads the media engine and checks that it can start, before any window content exists.
// Returns what went wrong, or "" when the engine is ready. Sets the numeric locale the engine
// requires.
[[nodiscard]] QString initializeMediaEngine();

} // namespace jel
