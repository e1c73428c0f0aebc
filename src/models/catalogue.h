#pragma once

#include "mediaitem.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace jel {

// The entries of a catalogue, shared and never changed: a new catalogue is a new list object,
// so screens can tell by identity whether it changed.
using MediaList = std::shared_ptr<const QList<MediaItem>>;

struct Catalogue {
    MediaList items = std::make_shared<const QList<MediaItem>>();
    QString guideUrl; // "" = no guide
    // Further guide addresses the playlist lists after the first, in its order: at most
    // maxGuideAddresses in all with the first.
    QStringList moreGuideUrls;
    // How many addresses the playlist listed past those.
    qsizetype guideUrlsLeftOut = 0;
    // The zone of the times in the addresses of the server's archive (an IANA name, as
    // QTimeZone knows it): a provider account's own, else UTC.
    QString serverZone = QStringLiteral("UTC");

    // Entries a catalogue holds at most.
    static constexpr qsizetype maxItems = 2'000'000;
    // Guides a playlist may list; the rest are left out.
    static constexpr qsizetype maxGuideAddresses = 8;
};

} // namespace jel
