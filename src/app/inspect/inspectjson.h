#pragma once

#include "models/catalogue.h"
#include "models/moviedetails.h"
#include "models/playlistsource.h"
#include "models/programme.h"

#include <QByteArray>
#include <QList>

namespace jel {

// The --json outputs of jel-inspect.
[[nodiscard]] QByteArray catalogueJson(const Catalogue &catalogue);
[[nodiscard]] QByteArray programmesJson(const QList<Programme> &programmes);
[[nodiscard]] QByteArray errorJson(const QString &sentence);
// {"items": [{"id","name","url","group","logo"}]}
[[nodiscard]] QByteArray episodesJson(const QList<MediaItem> &episodes);
[[nodiscard]] QByteArray detailsJson(const MovieDetails &details);

// An item in the form catalogueJson writes it. Throws FormatError when it is not one.
[[nodiscard]] MediaItem itemFromJson(const QByteArray &json);
// A playlist source in its stored form. Throws FormatError when it is not one.
[[nodiscard]] PlaylistSource sourceFromJson(const QByteArray &json);

} // namespace jel
