#pragma once

#include <QList>
#include <QString>

namespace jel {

// One entry of the engine's audio or subtitle list.
struct MediaTrack {
    QString id; // "auto", "no" or the engine's track number
    QString title;
    QString language;
};

// The engine's track lists, each beginning with its automatic and no-track entries.
struct MediaTracks {
    QList<MediaTrack> audio;
    QList<MediaTrack> subtitles;
};

// What a track dialog calls an entry: its title, else its language, else "Automatic" for the
// automatic entry, else "Track " and its id.
[[nodiscard]] QString trackLabel(const MediaTrack &track);

} // namespace jel
