#pragma once

#include "models/programme.h"

#include <QList>

namespace jel {

// The time axis of the programme guide grid: a span of whole local days and one scale, the
// same on every row, that turns times (UTC seconds) into pixels from the span's start.
class GuideTimeline {
public:
    // Half an hour is 200 px at 100 %.
    static constexpr double defaultPixelsPerSecond = 200.0 / 1800.0;

    GuideTimeline(qint64 start, qint64 stop, double pixelsPerSecond = defaultPixelsPerSecond);

    // The whole local days from `daysBack` days before today to `daysAhead` days after it,
    // narrowed to the days from `first` to `last` (the guide's programmes) where they lie
    // within; today and tomorrow always.
    [[nodiscard]] static GuideTimeline around(qint64 now, qint64 first, qint64 last,
                                              int daysBack = 7, int daysAhead = 14);

    [[nodiscard]] qint64 start() const { return m_start; }
    [[nodiscard]] qint64 stop() const { return m_stop; }
    [[nodiscard]] double x(qint64 time) const { return double(time - m_start) * m_scale; }
    [[nodiscard]] qint64 timeAt(double x) const { return m_start + qint64(x / m_scale); }
    [[nodiscard]] double width() const { return x(m_stop); }

    // A piece of a row: a programme, or a gap between programmes (`programme` -1). A channel
    // without programmes is one gap over the whole span.
    struct Block {
        qint64 start = 0; // within the span
        qint64 stop = 0;
        int programme = -1; // index in the channel's programmes
        friend bool operator==(const Block &, const Block &) = default;
    };
    // The blocks of a row, whose programmes are sorted by start, that meet [from, to).
    [[nodiscard]] QList<Block> blocks(const QList<Programme> *programmes, qint64 from,
                                      qint64 to) const;
    // The block of a row that covers `time` (within the span).
    [[nodiscard]] Block blockAt(const QList<Programme> *programmes, qint64 time) const;

    // Where a view `view` px wide scrolled to `scroll` goes so that [start, end) shows with
    // `margin` px to spare: unmoved when it shows already, its start first when it is wider
    // than the view, never past the timeline's ends.
    [[nodiscard]] double revealed(double scroll, double view, double start, double end,
                                  double margin = 48) const;

    // Rows ask for the blocks of a span `spanLanes` views wide, a quarter of a view either side
    // of it, and again only when the view leaves it, so scrolling a little makes no new
    // blocks. Where that span starts for a view `view` px wide scrolled to `scroll`, from the
    // span that starts at `spanStart`.
    static constexpr double spanLanes = 1.5;
    [[nodiscard]] static double keptSpan(double spanStart, double scroll, double view);

    // The ruler's marks in [from, to): every local half hour.
    [[nodiscard]] QList<qint64> marks(qint64 from, qint64 to) const;

private:
    qint64 m_start;
    qint64 m_stop;
    double m_scale;
};

} // namespace jel
