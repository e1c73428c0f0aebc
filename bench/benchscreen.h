#pragma once

#include "fakeprovider.h"
#include "memorystores.h"
#include "state/appstate.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace jel {
class HomeShell;
}

namespace jel::bench {

// What the benchmarks that draw the interface offscreen share: the player's style and font,
// and the console without the 404 of every generated poster.
void prepareInterface();

// Items under `item` whose QML type name starts with `type`.
[[nodiscard]] int countOf(QQuickItem *item, const char *type);

// Runs the event loop until `done` holds; a benchmark that waits longer than `seconds` has
// nothing to report, so it stops there, saying what it waited for.
void waitFor(const std::function<bool()> &done, const char *what, int seconds = 5);

// The time in ms from `change` to the next frame `window` draws once `ready` holds.
double toFrame(
    QQuickWindow &window, const std::function<void()> &change,
    const std::function<bool()> &ready = [] { return true; });

// A 1280 × 800 window with the home screen over `app`, once it has drawn its first frame;
// no window, with the reason on standard error, when it cannot be made.
struct HomeWindow {
    QQuickWindow *window = nullptr;
    QQuickItem *screen = nullptr;
    HomeShell *shell = nullptr;
};
[[nodiscard]] HomeWindow homeWindow(QQmlEngine &engine, AppState &app);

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
