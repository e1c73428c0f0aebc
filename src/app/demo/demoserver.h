#pragma once

#include "fakeprovider.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <memory>

namespace jel::demo {

// The demo account on 127.0.0.1: the player API, its guide (now/next always around the
// current time), an M3U playlist of its channels, the artwork, the movies and episodes with
// byte ranges, and the live channels, each looping its clip in real time through ffmpeg
// (MPEG-TS per viewer, or a live HLS playlist kept moving from the start).
class DemoServer {
public:
    struct Options {
        quint16 port = 0;
        QString username;
        QString password;
        QString media; // where prepareMedia made the clips
    };

    explicit DemoServer(Options options);
    ~DemoServer();
    DemoServer(const DemoServer &) = delete;
    DemoServer &operator=(const DemoServer &) = delete;

    [[nodiscard]] bool listening() const { return m_server.listening(); }
    [[nodiscard]] QString base() const { return m_server.base(); }
    // Where the HLS channels could not start; "" when all run.
    [[nodiscard]] QString startLive();

private:
    void routeAccount();
    void routeMedia();

    Options m_options;
    test::FakeProvider m_server;
    std::vector<std::unique_ptr<QProcess>> m_live;
};

} // namespace jel::demo
