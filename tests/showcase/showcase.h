#pragma once

#include "fakeprovider.h"

namespace jel::test {

// A small provider account that looks like a real one, served on loopback: channels with
// logos and a guide around the current time, movies and series with posters, years and
// ratings. The artwork is drawn here, so nothing leaves the machine.
void serveShowcase(FakeProvider &server, const QString &base = QStringLiteral("/tv"));

} // namespace jel::test
