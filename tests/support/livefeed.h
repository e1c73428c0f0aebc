#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QIODevice>
#include <chrono>
#include <functional>
#include <memory>

namespace jel::test {

// How a connection of a live feed misbehaves.
struct LiveFaults {
    // The connection is closed this long after it opened; 0 for never.
    std::chrono::milliseconds dropAfter{0};
    // From this long after it opened, the connection sends nothing for `stallFor`, then what
    // it held back; 0 for never.
    std::chrono::milliseconds stallAt{0};
    std::chrono::milliseconds stallFor{0};
};

// A live channel as a broadcaster sends it: the bytes of an MPEG-TS clip at their own pace
// from the moment the feed starts, each connection joining at the point the broadcast has
// reached (a second ahead, as servers keep some). The feed can misbehave per connection.
class LiveFeed {
public:
    using Faults = LiveFaults;

    // `media` plays for `seconds`; the broadcast ends with it.
    LiveFeed(QByteArray media, int seconds);

    // A body for the fake provider's Response::stream: one connection's share of the feed.
    [[nodiscard]] std::function<QIODevice *()> stream(Faults faults = {}) const;

private:
    struct Shared {
        QByteArray media;
        double bytesPerMillisecond = 0;
        QElapsedTimer clock;
    };
    std::shared_ptr<Shared> m_shared;
};

} // namespace jel::test
