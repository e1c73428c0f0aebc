/*
 * Turns the engine's track list into dialog entries and finds the one to focus. The `selected`
 * flag of a track becomes the `checked` flag of its entry, which currentChoice() then looks for.
 */
#include "mediatracks.h"

#include "languages.h"

#include <algorithm>

namespace jel {

QString trackLabel(const MediaTrack &track) {
    if (!track.title.isEmpty()) return track.title;
    if (const QString name = languageName(track.language); !name.isEmpty()) return name;
    if (!track.language.isEmpty()) return track.language;
    return QStringLiteral("Track ") + track.id;
}

QList<TrackChoice> trackChoices(const MediaTracks &tracks, bool subtitles) {
    const QList<MediaTrack> &list = subtitles ? tracks.subtitles : tracks.audio;
    QList<TrackChoice> choices;
    // Without subtitle tracks there is nothing to turn off either.
    if (subtitles && !list.isEmpty()) {
        // "Off" is checked exactly when no subtitle track is selected, so a subtitle list has a
        // checked entry in either case.
        const bool shown = std::any_of(list.cbegin(), list.cend(),
                                       [](const MediaTrack &track) { return track.selected; });
        choices.append({QStringLiteral("no"), QStringLiteral("Off"), !shown});
    }
    for (const MediaTrack &track : list)
        choices.append({track.id, trackLabel(track), track.selected});
    return choices;
}

int currentChoice(const QList<TrackChoice> &choices) {
    if (choices.isEmpty()) return -1;
    const auto checked = std::find_if(choices.cbegin(), choices.cend(),
                                      [](const TrackChoice &choice) { return choice.checked; });
    // With "Off" and two tracks, the second selected, the result is 2. Audio tracks with none
    // selected give 0, though that entry is unchecked.
    return checked == choices.cend() ? 0 : int(checked - choices.cbegin());
}

} // namespace jel
