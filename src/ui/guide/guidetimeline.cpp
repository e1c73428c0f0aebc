/*
 * Lays out the guide's time axis: picks the span of days, cuts a row's programmes into blocks that
 * leave no gap uncovered, and works out scroll positions and ruler marks. blocks() does the
 * cutting, and blockAt() asks it for a window of one second. Times are UTC seconds, while days and
 * half hours follow local time, so the calendar is consulted wherever the offset may change.
 */
#include "guidetimeline.h"

#include <QDateTime>
#include <algorithm>

namespace jel {

namespace {

constexpr qint64 halfHour = 1800;

// The first programme that starts after `time`.
QList<Programme>::const_iterator startingAfter(const QList<Programme> &programmes, qint64 time) {
    return std::upper_bound(programmes.cbegin(), programmes.cend(), time,
                            [](qint64 at, const Programme &p) { return at < p.start; });
}

// Counts calendar days instead of adding 86400 s, because a day on which the offset changes is
// shorter or longer than that.
qint64 localMidnight(qint64 time, int days) {
    const QDate date = QDateTime::fromSecsSinceEpoch(time).date().addDays(days);
    return date.startOfDay().toSecsSinceEpoch();
}

} // namespace

// The span lasts at least one second, which keeps `m_stop - 1` a valid upper bound for the clamp
// in blockAt().
GuideTimeline::GuideTimeline(qint64 start, qint64 stop, double pixelsPerSecond)
    : m_start(start)
    , m_stop(std::max(stop, start + 1))
    , m_scale(pixelsPerSecond) {}

GuideTimeline GuideTimeline::around(qint64 now, qint64 first, qint64 last, int daysBack,
                                    int daysAhead) {
    const qint64 earliest = localMidnight(now, -daysBack);
    const qint64 today = localMidnight(now, 0);
    const qint64 latest = localMidnight(now, daysAhead + 1);
    const qint64 dayAfterTomorrow = localMidnight(now, 2);
    const qint64 start = first > 0 ? std::clamp(localMidnight(first, 0), earliest, today) : today;
    // `last - 1` keeps a programme that ends exactly at midnight from adding an empty day. The
    // clamp needs `daysAhead` to be at least 1, or its lower bound would pass the upper.
    const qint64 stop = last > 0 ? std::clamp(localMidnight(last - 1, 1), dayAfterTomorrow, latest)
                                 : dayAfterTomorrow;
    return GuideTimeline(start, stop);
}

QList<GuideTimeline::Block> GuideTimeline::blocks(const QList<Programme> *programmes, qint64 from,
                                                  qint64 to) const {
    from = std::max(from, m_start);
    to = std::min(to, m_stop);
    QList<Block> blocks;
    if (from >= to) return blocks;
    if (!programmes || programmes->isEmpty()) {
        blocks.append({m_start, m_stop, -1});
        return blocks;
    }
    // From two programmes before the first that starts after `from`: the one that covers it,
    // and one before in case the two overlap.
    auto it = startingAfter(*programmes, from);
    it -= std::min<qsizetype>(2, it - programmes->cbegin());
    // Time up to `covered` is already accounted for. It starts where the programme before the walk
    // ends, so a gap reaching back before `from` keeps its true start.
    qint64 covered = it == programmes->cbegin() ? m_start : std::max(m_start, std::prev(it)->stop);
    for (; it != programmes->cend() && covered < to; ++it) {
        const qint64 start = std::min(std::max(it->start, covered), m_stop);
        const qint64 stop = std::min(it->stop, m_stop);
        // With programmes at 10–20 and 30–40 in a span of 0–100, the walk gives gap 0–10,
        // programme 0, gap 20–30, programme 1, and the last step below adds gap 40–100.
        if (start > covered && start > from) blocks.append({covered, start, -1});
        if (start >= to) {
            covered = start;
            break;
        }
        if (stop <= start) continue; // within what an earlier programme covered
        if (stop > from) blocks.append({start, stop, int(it - programmes->cbegin())});
        covered = stop;
    }
    // Reached with time left only when the programmes ran out, so this gap runs to the end of the
    // span, not just to `to`.
    if (covered < to) blocks.append({covered, m_stop, -1});
    return blocks;
}

GuideTimeline::Block GuideTimeline::blockAt(const QList<Programme> *programmes, qint64 time) const {
    time = std::clamp(time, m_start, m_stop - 1);
    const QList<Block> found = blocks(programmes, time, time + 1);
    return found.isEmpty() ? Block{m_start, m_stop, -1} : found.first();
}

double GuideTimeline::keptSpan(double spanStart, double scroll, double view) {
    // For a 1000 px view and a span from 0, scrolling up to 500 keeps the span; at 600 it moves to
    // 350, leaving 250 px on either side.
    if (scroll >= spanStart && scroll + view <= spanStart + spanLanes * view) return spanStart;
    return std::max(0.0, scroll - view / 4);
}

double GuideTimeline::revealed(double scroll, double view, double start, double end,
                               double margin) const {
    if (start < scroll + margin || end - start > view - 2 * margin)
        return std::max(0.0, start - margin);
    // A block at 900–1100 in a 1000 px view scrolled to 0, with a margin of 48, moves the view to
    // 148.
    if (end > scroll + view - margin)
        return std::min(std::max(0.0, width() - view), end - view + margin);
    return scroll;
}

QList<qint64> GuideTimeline::marks(qint64 from, qint64 to) const {
    from = std::max(from, m_start);
    to = std::min(to, m_stop);
    QList<qint64> marks;
    // Each half hour of local time, with the offset of that moment, so a change of offset
    // inside the span keeps the marks on the local half hours.
    for (qint64 t = from; t < to;) {
        const qint64 offset = QDateTime::fromSecsSinceEpoch(t).offsetFromUtc();
        // Rounds up in local time, then goes back to UTC. With an offset of 20700 s, `t` = 0 gives
        // 21600 - 20700 = 900.
        qint64 mark = (t + offset + halfHour - 1) / halfHour * halfHour - offset;
        if (mark < from) mark += halfHour;
        if (mark >= to) break;
        if (marks.isEmpty() || marks.last() != mark) marks.append(mark);
        t = mark + halfHour;
    }
    return marks;
}

} // namespace jel
