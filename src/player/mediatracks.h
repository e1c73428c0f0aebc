#pragma once

#include <QList>
#include <QString>

namespace jel {

// One audio or subtitle track of the file that plays.
struct MediaTrack {
    QString id; // the engine's track number
    QString title;
    QString language;
    bool selected = false; // the engine plays (or shows) it
};

// The file's own tracks, in the engine's order.
struct MediaTracks {
    QList<MediaTrack> audio;
    QList<MediaTrack> subtitles;
    bool video = false; // a moving picture (cover art is none)
};

// One entry of the track dialog.
struct TrackChoice {
    QString id; // what the engine is given: a track number, or "no" for no subtitles
    QString label;
    bool checked = false; // the track in force
};

// What a track dialog calls a track: its title, else its language in words ("German", or the
// code when it names none), else "Track " and its id.
[[nodiscard]] QString trackLabel(const MediaTrack &track);

// The entries of the track dialog: the audio tracks; or "Off", then the subtitle tracks, with
// "Off" checked while no subtitle shows (nothing at all when there are none).
[[nodiscard]] QList<TrackChoice> trackChoices(const MediaTracks &tracks, bool subtitles);

// The entry that takes the keyboard when the dialog opens: the checked one, else the first;
// -1 when there is none.
[[nodiscard]] int currentChoice(const QList<TrackChoice> &choices);

} // namespace jel
