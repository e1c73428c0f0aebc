#pragma once

#include "player/mpvplayer.h"

#include <QPointer>
#include <QQuickFramebufferObject>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <mutex>

namespace jel {

class KeepAwake;

// Lets the engine's threads ask for a frame for as long as the item exists.
struct FrameRelay {
    std::mutex lock;
    class VideoOutput *item = nullptr;
};

// Draws a player's pictures and subtitles. Its renderer creates the engine's render context on
// the render thread and frees it there, holding the engine until then; the player's first load
// waits until the context exists, and fails when it cannot be made. The display stays awake
// while the player plays.
class VideoOutput : public QQuickFramebufferObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(jel::MpvPlayer *player READ player WRITE setPlayer NOTIFY playerChanged)

public:
    explicit VideoOutput(QQuickItem *parent = nullptr);
    ~VideoOutput() override;

    [[nodiscard]] MpvPlayer *player() const { return m_player; }
    void setPlayer(MpvPlayer *player);

    [[nodiscard]] Renderer *createRenderer() const override;

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

Q_SIGNALS:
    void playerChanged();

private:
    // Subtitles keep their size on the window's display.
    void followPixelRatio();

    QPointer<MpvPlayer> m_player;
    KeepAwake *m_awake;
    std::shared_ptr<FrameRelay> m_frames = std::make_shared<FrameRelay>();
};

} // namespace jel
