#pragma once

#include "models/catalogue.h"
#include "models/programme.h"

#include <QByteArray>
#include <QList>

namespace jel {

// The --json outputs of jel-inspect.
[[nodiscard]] QByteArray catalogueJson(const Catalogue &catalogue);
[[nodiscard]] QByteArray programmesJson(const QList<Programme> &programmes);
[[nodiscard]] QByteArray errorJson(const QString &sentence);

} // namespace jel
