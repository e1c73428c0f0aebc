/*
 * Connects mpv's OpenGL rendering to a Qt Quick item. The item hands its renderer the engine, a
 * guarded pointer to the player and the shared frame relay; the renderer makes the render context
 * along with its first framebuffer and then draws into that framebuffer on request. News travels
 * back by two routes: the engine's update callback asks for a repaint through the relay, and the
 * outcome of making the context is queued to the player.
 */
#include "videooutput.h"

#include "platform/keepawake.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QQuickWindow>
#include <mpv/render_gl.h>

namespace jel {

namespace {

// Looks in the context current on the calling thread, so the engine finds its functions only while
// Qt's context is bound there.
void *procAddress(void *, const char *name) {
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}

// Lives on the render thread with the engine's render context.
class MpvRenderer final : public QQuickFramebufferObject::Renderer {
public:
    MpvRenderer(EngineHandle engine, QPointer<MpvPlayer> player, std::shared_ptr<FrameRelay> frames)
        : m_engine(std::move(engine))
        , m_player(std::move(player))
        , m_frames(std::move(frames)) {}

    ~MpvRenderer() override {
        // No update callback runs once the context is freed; the engine may go after it.
        if (m_context) mpv_render_context_free(m_context);
    }

    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override {
        // Qt asks for a new framebuffer when the item's size changes, but the render context is
        // kept. The GL context is current here, as making one requires.
        if (!m_context && m_engine) createContext();
        return new QOpenGLFramebufferObject(size);
    }

    void render() override {
        if (!m_context) return;
        QOpenGLFramebufferObject *target = framebufferObject();
        mpv_opengl_fbo fbo{int(target->handle()), target->width(), target->height(), 0};
        // Flipping is for drawing straight to a window's framebuffer; this one is a texture that
        // the scene graph draws later.
        int flip = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                                     {MPV_RENDER_PARAM_FLIP_Y, &flip},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(m_context, params);
    }

private:
    void createContext() {
        mpv_opengl_init_params gl{procAddress, nullptr};
        const char *api = MPV_RENDER_API_TYPE_OPENGL;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(api)},
                                     {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (mpv_render_context_create(&m_context, m_engine.get(), params) < 0) {
            m_context = nullptr;
            tellPlayer(&MpvPlayer::rendererFailed);
            return;
        }
        // Set before the player hears that the renderer is ready, so the first load's frames can
        // already ask for a repaint.
        mpv_render_context_set_update_callback(
            m_context,
            [](void *relay) {
                // From the engine's threads: ask the item's thread for a new frame.
                auto *frames = static_cast<FrameRelay *>(relay);
                // Held until the update is posted: the item's destructor takes the same lock, so
                // the item cannot go between the test and the call.
                const std::lock_guard hold(frames->lock);
                if (frames->item)
                    QMetaObject::invokeMethod(frames->item, &VideoOutput::update,
                                              Qt::QueuedConnection);
            },
            m_frames.get());
        tellPlayer(&MpvPlayer::rendererReady);
    }

    // Runs `news` on the player, on the player's thread.
    void tellPlayer(void (MpvPlayer::*news)()) {
        // The receiver is the application object because the player may be gone when this runs;
        // the guarded pointer is tested only then.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [player = m_player, news] {
                if (player) (player->*news)();
            },
            Qt::QueuedConnection);
    }

    EngineHandle m_engine;
    QPointer<MpvPlayer> m_player;
    std::shared_ptr<FrameRelay> m_frames;
    mpv_render_context *m_context = nullptr;
};

} // namespace

VideoOutput::VideoOutput(QQuickItem *parent)
    : QQuickFramebufferObject(parent)
    , m_awake(new KeepAwake(this)) {
    // Needs no lock, as no renderer shares the relay yet.
    m_frames->item = this;
}

VideoOutput::~VideoOutput() {
    const std::lock_guard hold(m_frames->lock);
    m_frames->item = nullptr;
}

void VideoOutput::setPlayer(MpvPlayer *player) {
    if (m_player == player) return;
    if (m_player) disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    if (m_player) connect(m_player, &MpvPlayer::playingChanged, m_awake, &KeepAwake::setActive);
    followPixelRatio();
    Q_EMIT playerChanged();
    update();
}

void VideoOutput::itemChange(ItemChange change, const ItemChangeData &value) {
    QQuickFramebufferObject::itemChange(change, value);
    // A player set before the item had a window got no ratio, so entering a scene sends it.
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) followPixelRatio();
}

void VideoOutput::followPixelRatio() {
    if (m_player && window()) m_player->setPixelRatio(window()->effectiveDevicePixelRatio());
}

// Qt calls this on the render thread while the GUI thread is blocked, so the members can be read
// without a lock. Without a player the engine handle is empty, and the renderer then makes no
// context and draws nothing.
QQuickFramebufferObject::Renderer *VideoOutput::createRenderer() const {
    return new MpvRenderer(m_player ? m_player->engine() : EngineHandle(), m_player, m_frames);
}

} // namespace jel
