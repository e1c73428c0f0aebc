#pragma once

#include <QStringList>

namespace jel {

// Whether `args` name the catchup command.
[[nodiscard]] bool isCatchupCommand(const QStringList &args);
// Prints the archive address of a programme of a channel:
//   catchup SOURCE.json ITEM.json START STOP [--now NOW]
// with the account's password, read from standard input, in it. Exit code: 0 done, 1 no
// address, 2 the arguments are not understood.
int inspectCatchup(QStringList args, bool json);

} // namespace jel
