/*
 * Plays a clip as a broadcast that all connections share. The feed keeps the bytes, their pace and
 * one clock; each call of the function from stream makes a device that joins where the clock has
 * got to. A repeating timer in the device raises the limit of what may be read and announces it,
 * and reads move the position up to that limit. Faults are timed from the opening of each device,
 * not from the start of the feed.
 */
#include "livefeed.h"

#include <QTimer>
#include <algorithm>

namespace jel::test {

namespace {

constexpr qint64 packet = 188; // MPEG-TS
constexpr qint64 leadMilliseconds = 1000;

// One connection: it joins at the broadcast's point and hands out what has been sent since.
class FeedDevice : public QIODevice {
public:
    using Clock = std::function<qint64()>; // the broadcast's byte count now

    FeedDevice(QByteArray media, Clock reached, LiveFeed::Faults faults)
        : m_media(std::move(media))
        , m_reached(std::move(reached))
        , m_faults(faults) {
        // Rounded down to a packet boundary so that the client starts on a whole packet: 1000
        // bytes reached gives 940.
        m_position = std::min(m_reached() / packet * packet, qint64(m_media.size()));
        m_opened.start();
        // Unbuffered keeps QIODevice from reading ahead, so m_position counts just the bytes the
        // client has taken.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        m_tick.setInterval(40);
        connect(&m_tick, &QTimer::timeout, this, &FeedDevice::tick);
        m_tick.start();
        // The first tick waits for the event loop, because a signal sent from the constructor
        // would come before anyone could connect to it.
        QTimer::singleShot(0, this, &FeedDevice::tick);
    }

    [[nodiscard]] bool isSequential() const override { return true; }
    [[nodiscard]] qint64 bytesAvailable() const override { return m_sendable - m_position; }

protected:
    qint64 readData(char *data, qint64 most) override {
        const qint64 count = std::min(most, m_sendable - m_position);
        std::copy_n(m_media.constData() + m_position, count, data);
        m_position += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    void tick() {
        if (m_finished) return;
        const qint64 open = m_opened.elapsed();
        const bool dropped = m_faults.dropAfter.count() > 0 && open >= m_faults.dropAfter.count();
        // With stallAt 2000 and stallFor 500 the limit stays put from 2000 ms until 2500 ms; the
        // next tick lifts it to the broadcast's current point, which releases the held bytes at
        // once. Bytes below the limit can still be read during the stall.
        const bool stalled = m_faults.stallFor.count() > 0 && open >= m_faults.stallAt.count() &&
                             open < m_faults.stallAt.count() + m_faults.stallFor.count();
        if (!stalled) {
            const qint64 reached = std::min(m_reached(), qint64(m_media.size()));
            if (reached > m_sendable) {
                m_sendable = reached;
                Q_EMIT readyRead();
            }
        }
        // The natural end waits for the client to have read everything, so it tests the position
        // and not the limit; a drop ends the channel with bytes unread.
        if (dropped || m_position >= m_media.size()) {
            m_finished = true;
            m_tick.stop();
            Q_EMIT readChannelFinished();
        }
    }

    QByteArray m_media;
    Clock m_reached;
    LiveFeed::Faults m_faults;
    QElapsedTimer m_opened;
    QTimer m_tick;
    qint64 m_position = 0;
    qint64 m_sendable = 0;
    bool m_finished = false;
};

} // namespace

LiveFeed::LiveFeed(QByteArray media, int seconds)
    : m_shared(std::make_shared<Shared>()) {
    // Worked out before the move below empties `media`. For 1880000 bytes in 10 seconds it is 188,
    // so with the lead a connection at the very start finds 188000 bytes sent. `seconds` must not
    // be 0.
    m_shared->bytesPerMillisecond = double(media.size()) / (seconds * 1000.0);
    m_shared->media = std::move(media);
    m_shared->clock.start();
}

std::function<QIODevice *()> LiveFeed::stream(Faults faults) const {
    // Holds the shared state, so the function and its devices may outlive the feed. The device has
    // no parent; the caller owns it.
    return [shared = m_shared, faults]() -> QIODevice * {
        const auto reached = [shared] {
            return qint64(double(shared->clock.elapsed() + leadMilliseconds) *
                          shared->bytesPerMillisecond);
        };
        return new FeedDevice(shared->media, reached, faults);
    };
}

} // namespace jel::test
