#pragma once

#include <QCoroTask>

namespace jel {

// Whether the keyring answers and its default collection is unlocked, so that a missing entry
// really is missing. Always true where the platform's store has no such states.
QCoro::Task<bool> secretServiceOpen();

} // namespace jel
