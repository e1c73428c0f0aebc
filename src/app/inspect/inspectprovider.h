#pragma once

#include <QCoroTask>
#include <QStringList>

namespace jel {

// Whether `args` name one of the commands that ask a provider: load, episodes, details.
[[nodiscard]] bool isProviderCommand(const QStringList &args);
// Runs that command as the player would and prints what it got. Exit code: 0 done, 1 failed,
// 2 the arguments are not understood.
QCoro::Task<int> inspectProvider(QStringList args, bool json);

} // namespace jel
