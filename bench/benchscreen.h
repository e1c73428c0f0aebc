#pragma once

#include "fakeprovider.h"
#include "memorystores.h"
#include "state/appstate.h"

#include <QQuickItem>
#include <QTemporaryDir>
#include <memory>

namespace jel::bench {

// What the benchmarks that draw the interface offscreen share: the player's style and font,
// and the console without the 404 of every generated poster.
void prepareInterface();

// Items under `item` whose QML type name starts with `type`.
[[nodiscard]] int countOf(QQuickItem *item, const char *type);

// A generated playlist of `entries` entries on a loopback server, saved as the one playlist of
// stores in memory, so that a state started over them loads it.
struct BigPlaylist {
    explicit BigPlaylist(int entries);
    [[nodiscard]] AppState::Stores stores();

    test::FakeProvider provider;
    std::shared_ptr<test::MemorySecretStore> secrets = std::make_shared<test::MemorySecretStore>();
    std::shared_ptr<test::MemoryPreferenceStore> preferences =
        std::make_shared<test::MemoryPreferenceStore>();
    QTemporaryDir support;
};

} // namespace jel::bench
