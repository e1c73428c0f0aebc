#pragma once

#include "guidetimeline.h"

#include <functional>

namespace jel {

// Where the keyboard is in the guide grid: a row (a channel), the block on it, and the time the
// focus keeps while it moves from row to row, so that Up and Down stay at the same hour however
// long the programmes on the way.
class GuideCursor {
public:
    // The programmes of a row, or nullptr when its channel has none.
    using Rows = std::function<const QList<Programme> *(int row)>;

    GuideCursor(GuideTimeline timeline, int rowCount, Rows rows);

    [[nodiscard]] int row() const { return m_row; } // -1 without rows
    [[nodiscard]] qint64 anchor() const { return m_anchor; }
    [[nodiscard]] const GuideTimeline::Block &block() const { return m_block; }

    // The block of `row` at `time`, which the focus then keeps.
    void place(int row, qint64 time);
    // `delta` rows down (up when negative), at the same time; stops at the first and last row.
    void moveRows(int delta);
    // The next block on the row (the previous one when `direction` is negative); false at
    // the span's edge.
    bool step(int direction);
    // The same time of day `delta` days later (earlier when negative), within the span.
    void moveDays(int delta);

private:
    GuideTimeline m_timeline;
    int m_rowCount;
    Rows m_rows;
    int m_row = -1;
    qint64 m_anchor = 0;
    GuideTimeline::Block m_block;
};

} // namespace jel
