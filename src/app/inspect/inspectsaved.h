#pragma once

#include <QCoroTask>
#include <QStringList>

namespace jel {

// Whether `args` name one of the commands on the user's saved playlists: add-source, saved.
[[nodiscard]] bool isSavedCommand(const QStringList &args);
// Runs that command through the player's own state and stores (the keyring and the
// preferences of the user running it). Exit code: 0 done, 1 failed, 2 not understood.
QCoro::Task<int> inspectSaved(QStringList args);

} // namespace jel
