/*
 * Turns a paging key into an index and applies it to a view. The view's size, cells and current
 * item are read through properties, so lists and grids share one path, and the index arithmetic is
 * kept apart from any item.
 */
#include "viewkeys.h"

#include <algorithm>
#include <cmath>

namespace jel {

int ViewKeys::target(int key, int current, int count, int perPage, int columns) {
    if (count <= 0) return -1;
    current = std::clamp(current, 0, count - 1);
    columns = std::max(columns, 1);
    // A screenful of whole lines, at least one line.
    const int page = std::max(perPage / columns, 1) * columns;
    switch (key) {
    case Qt::Key_Home:
        return 0;
    case Qt::Key_End:
        return count - 1;
    case Qt::Key_PageDown:
        // Near the end this lands on the last entry, whatever its column.
        return current + page < count ? current + page : count - 1;
    case Qt::Key_PageUp:
        // On the first screenful this goes to the top line in the same column: with 5 columns and
        // a page of 10, entry 7 leads to 2.
        return current - page >= 0 ? current - page : current % columns;
    default:
        return -1;
    }
}

bool ViewKeys::move(QQuickItem *view, int key) {
    if (!view) return false;
    const int count = view->property("count").toInt();
    const int current = view->property("currentIndex").toInt();
    int columns = 1;
    int perPage = 1;
    const QVariant cellHeight = view->property("cellHeight");
    // Only a grid has this property; a list takes its current item's height as that of every line.
    if (cellHeight.isValid()) { // a grid
        const qreal cellWidth = view->property("cellWidth").toReal();
        columns = cellWidth > 0 ? std::max(int(view->width() / cellWidth), 1) : 1;
        const qreal lines = cellHeight.toReal() > 0 ? view->height() / cellHeight.toReal() : 1;
        perPage = std::max(int(lines), 1) * columns;
    } else if (const auto *item = view->property("currentItem").value<QQuickItem *>()) {
        const qreal step = item->height() + view->property("spacing").toReal();
        perPage = step > 0 ? std::max(int(view->height() / step), 1) : 1;
    }
    const int next = target(key, current, count, perPage, columns);
    if (next < 0) return false;
    view->setProperty("currentIndex", next);
    QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, next),
                              Q_ARG(int, 4 /* Contain */));
    return true;
}

} // namespace jel
