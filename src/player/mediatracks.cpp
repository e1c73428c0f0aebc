#include "mediatracks.h"

namespace jel {

QString trackLabel(const MediaTrack &track) {
    if (!track.title.isEmpty()) return track.title;
    if (!track.language.isEmpty()) return track.language;
    if (track.id == QLatin1String("auto")) return QStringLiteral("Automatic");
    return QStringLiteral("Track ") + track.id;
}

} // namespace jel
