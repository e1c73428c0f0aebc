#pragma once

#include <QString>

namespace jel::demo {

// The demo's pictures and clips, made with ffmpeg into `folder` the first time and reused:
// per channel a looping MPEG-TS clip with its name and a running clock, and a logo; per movie
// a Matroska clip with two audio languages and subtitles, and a poster; per episode a clip;
// a cover per series. Returns "" when everything is there, or what failed.
[[nodiscard]] QString prepareMedia(const QString &folder);

// Where each piece is in `folder`.
[[nodiscard]] QString channelClip(const QString &folder, int id);
[[nodiscard]] QString movieClip(const QString &folder, int id);
[[nodiscard]] QString episodeClip(const QString &folder, int id);
[[nodiscard]] QString artwork(const QString &folder, const QString &name);

} // namespace jel::demo
