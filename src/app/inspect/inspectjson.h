#pragma once

#include "models/catalogue.h"
#include "models/moviedetails.h"
#include "models/playlistsource.h"
#include "models/programme.h"

#include <QByteArray>
#include <QList>

namespace jel {

// The --json outputs of jel-inspect. Every address in them is masked (maskCredentials), with
// `password`, the playlist's, when given.
[[nodiscard]] QByteArray catalogueJson(const Catalogue &catalogue, const QString &password = {});
[[nodiscard]] QByteArray programmesJson(const QList<Programme> &programmes);
[[nodiscard]] QByteArray errorJson(const QString &sentence);
// {"items": [{"id","name","url","group","logo"}]}
[[nodiscard]] QByteArray episodesJson(const QList<MediaItem> &episodes, const QString &password);
[[nodiscard]] QByteArray detailsJson(const MovieDetails &details, const QString &password);

// An item in the form catalogueJson writes it. Throws FormatError when it is not one. The
// masked path segments of its address read `password` again, so that an item of a provider's
// M3U export is still recognised as the account's.
[[nodiscard]] MediaItem itemFromJson(const QByteArray &json, const QString &password = {});
// The zone of the server's archive times an item in catalogueJson's form gives: UTC when it
// gives none. Throws FormatError when it is no JSON object.
[[nodiscard]] QString serverZoneFromJson(const QByteArray &json);
// A playlist source in its stored form. Throws FormatError when it is not one.
[[nodiscard]] PlaylistSource sourceFromJson(const QByteArray &json);

} // namespace jel
