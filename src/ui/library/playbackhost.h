#pragma once

#include "models/mediaitem.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace jel {

// What plays an item full-window for the pages: the application's root, or a test's stand-in.
class PlaybackHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application provides its playback host.")

public:
    using QObject::QObject;

    // Shows `item` playing with `lineup` to step through; ends when that screen has closed.
    virtual QCoro::Task<> play(MediaItem item, QList<MediaItem> lineup, bool resume) = 0;
};

} // namespace jel
