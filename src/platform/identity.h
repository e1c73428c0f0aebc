#pragma once

#include <QString>

namespace jel {

// Names the application as the player: its keyring entries, preferences and data folder are
// kept under that name. A profile named in JEL_PROFILE (letters, digits, "-" and "_") keeps
// its own of each, such as the demo's, beside the user's. Returns the failure sentence when
// the profile name cannot be used, or "".
[[nodiscard]] QString actAsThePlayer();

} // namespace jel
