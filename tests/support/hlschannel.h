#pragma once

#include "fakeprovider.h"

#include <QElapsedTimer>
#include <memory>

namespace jel::test {

// HLS as providers serve it, from one-second MPEG-TS segments: a whole programme with its end,
// and a live playlist of three segments whose window moves on a segment a second from its
// first request, until the test freezes it (a playlist that stops updating).
class HlsChannel {
public:
    // Serves the playlists and segments under `path` of `server`.
    HlsChannel(FakeProvider &server, const QString &path, QList<QByteArray> segments);

    [[nodiscard]] QString programme() const { return m_base + QStringLiteral("/programme.m3u8"); }
    [[nodiscard]] QString live() const { return m_base + QStringLiteral("/live.m3u8"); }
    // The live playlist stops moving on, or moves on again from where the clock is.
    void freeze(bool frozen);
    // The first segment of the live window now.
    [[nodiscard]] int liveStart() const { return m_live->start(); }

private:
    struct Live {
        int count = 0;
        QElapsedTimer clock;
        bool frozen = false;
        int frozenAt = 0;
        [[nodiscard]] int start() const;
    };

    QString m_base;
    std::shared_ptr<Live> m_live = std::make_shared<Live>();
};

} // namespace jel::test
