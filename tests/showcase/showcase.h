#pragma once

#include "fakeprovider.h"

#include <QImage>

namespace jel::test {

// A small provider account that looks like a real one, served on loopback: channels with
// logos and a guide around the current time, movies and series with posters, years and
// ratings, movie details (one movie's fail, one has no description) and two seasons of
// episodes (ids 90000 + 100 × series + 10 × season + episode). The artwork is drawn here, so
// nothing leaves the machine.
void serveShowcase(FakeProvider &server, const QString &base = QStringLiteral("/tv"));

// A wide picture of dunes at dusk, for a background image.
[[nodiscard]] QImage landscape();

} // namespace jel::test
