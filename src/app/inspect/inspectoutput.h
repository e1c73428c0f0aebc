#pragma once

#include "models/catalogue.h"

#include <QByteArray>
#include <QString>

namespace jel {

// Writes `bytes` to standard output as they are.
void write(const QByteArray &bytes);
// The password, read from standard input so that it never shows in the process list.
[[nodiscard]] QString passwordFromInput();
// Shows the sentence of a failure (as {"error": …} with --json) and gives the exit code, 1.
int failed(const QString &sentence, bool json);
// Prints the items of each kind, the number of groups and the guide address, masked with the
// playlist's `password` (maskCredentials).
void printCatalogueCounts(const Catalogue &catalogue, const QString &password = {});
// The most memory the program has held so far, in MiB.
[[nodiscard]] double peakMiB();
// The memory the allocator holds for the program right now, in MiB; 0 where that is not known.
[[nodiscard]] double heapMiB();

} // namespace jel
