#include "guidecursor.h"

#include <QDateTime>
#include <algorithm>

namespace jel {

GuideCursor::GuideCursor(GuideTimeline timeline, int rowCount, Rows rows)
    : m_timeline(timeline)
    , m_rowCount(rowCount)
    , m_rows(std::move(rows)) {
    place(0, timeline.start());
}

void GuideCursor::place(int row, qint64 time) {
    m_anchor = std::clamp(time, m_timeline.start(), m_timeline.stop() - 1);
    m_row = m_rowCount > 0 ? std::clamp(row, 0, m_rowCount - 1) : -1;
    m_block = m_timeline.blockAt(m_row >= 0 ? m_rows(m_row) : nullptr, m_anchor);
}

void GuideCursor::moveRows(int delta) {
    place(m_row + delta, m_anchor);
}

bool GuideCursor::step(int direction) {
    if (m_row < 0) return false;
    const qint64 edge = direction > 0 ? m_block.stop : m_block.start - 1;
    if (edge < m_timeline.start() || edge >= m_timeline.stop()) return false;
    m_block = m_timeline.blockAt(m_rows(m_row), edge);
    // The focus keeps the block's start, or the span's where the block begins before it.
    m_anchor = std::max(m_block.start, m_timeline.start());
    return true;
}

void GuideCursor::moveDays(int delta) {
    // By the calendar, so a day with a change of UTC offset keeps the time of day.
    const QDateTime at = QDateTime::fromSecsSinceEpoch(m_anchor).addDays(delta);
    place(m_row, at.toSecsSinceEpoch());
}

} // namespace jel
