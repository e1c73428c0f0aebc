#pragma once

#include "models/mediaitem.h"
#include "models/playlistsource.h"
#include "models/programme.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace jel {

// What opens the full pages over the screens: the application's root, or a test's stand-in.
// Each operation ends when the page it opened has closed. None of them fails.
class PageHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application provides its page host.")

public:
    using QObject::QObject;

    // Shows `item` playing with `lineup` to step through. Ends with the item that played last:
    // `item`, unless the viewer stepped to another one of the lineup.
    virtual QCoro::Task<MediaItem> play(MediaItem item, QList<MediaItem> lineup, bool resume) = 0;
    // Shows `programme` of the live `channel` playing from its archive, with `lineup` to step
    // through once it is back to live. Ends with the channel that played last.
    virtual QCoro::Task<MediaItem> replay(MediaItem channel, Programme programme,
                                          QList<MediaItem> lineup) = 0;
    // Shows the details page of a movie.
    virtual QCoro::Task<> showMovie(MediaItem movie) = 0;
    // Shows the episodes of a series of the provider account `source`.
    virtual QCoro::Task<> showEpisodes(MediaItem series, PlaylistSource source) = 0;
};

} // namespace jel
