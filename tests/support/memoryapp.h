#pragma once

#include "memorystores.h"
#include "models/mediaitem.h"
#include "models/playlistsource.h"
#include "state/appstate.h"

#include <QTemporaryDir>
#include <memory>

namespace jel::test {

// The stores of an application state, in memory, with a support folder of their own.
struct MemoryApp {
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    std::shared_ptr<MemoryPreferenceStore> preferences = std::make_shared<MemoryPreferenceStore>();
    QTemporaryDir support;

    // Saves `sources` as the playlists the next start restores.
    void save(const QList<PlaylistSource> &sources);
    [[nodiscard]] AppState::Stores stores();
};

// A catalogue entry whose id is the stable id of its address.
[[nodiscard]] MediaItem mediaItem(const QString &name, const QString &url, ContentKind kind,
                                  const QString &group = QStringLiteral("Tests"),
                                  HttpHeaders headers = {});

} // namespace jel::test
