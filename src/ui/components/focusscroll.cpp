/*
 * Scrolls the Flickables around an item by animating their content positions. The walk goes from
 * the item's parent up to the root, and each area found gets one target per axis from the
 * alignment formula. Since the animations have only begun when the next area is worked out, the
 * distance still to be scrolled is carried outwards and subtracted there.
 */
#include "focusscroll.h"

#include <QPropertyAnimation>
#include <QQuickItem>
#include <algorithm>

namespace jel {

namespace {

struct Axis {
    const char *position; // contentX or contentY
    const char *origin;   // originX or originY
    const char *content;  // contentWidth or contentHeight
    qreal (QQuickItem::*view)() const;
};

const Axis horizontal{"contentX", "originX", "contentWidth", &QQuickItem::width};
const Axis vertical{"contentY", "originY", "contentHeight", &QQuickItem::height};

// Moves `flickable` along `axis` to `target`, replacing a move still running on that axis.
void scrollTo(QQuickItem *flickable, const char *property, qreal target) {
    const QString name = QStringLiteral("focusScroll.") + QLatin1String(property);
    // Two animations writing the same property would pull against each other, so the old one is
    // deleted at once. Only direct children are searched, which leaves the moves of nested areas
    // alone.
    if (auto *running =
            flickable->findChild<QPropertyAnimation *>(name, Qt::FindDirectChildrenOnly))
        delete running;
    auto *animation = new QPropertyAnimation(flickable, property, flickable);
    animation->setObjectName(name);
    animation->setDuration(FocusScroll::duration);
    animation->setEndValue(target);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

double alignedPosition(double start, double extent, double view, double origin, double content,
                       double alignment) {
    // With start 1000, extent 200, view 600 and alignment 0.35 this gives 1000 - 0.35 * 400 = 860,
    // so the item has 140 above it and 260 below.
    const double wanted = start - alignment * (view - extent);
    // Content shorter than the view counts as no scrolling room, which also keeps the upper bound
    // from falling below `origin`, as std::clamp requires.
    const double last = origin + std::max(0.0, content - view);
    return std::clamp(wanted, origin, last);
}

void FocusScroll::reveal(QQuickItem *item) {
    if (!item) return;
    // How far the areas inside the current one will have moved the item once they arrive.
    QPointF moved;
    for (QQuickItem *area = item->parentItem(); area; area = area->parentItem()) {
        if (!area->inherits("QQuickFlickable")) continue;
        auto *contentItem = area->property("contentItem").value<QQuickItem *>();
        if (!contentItem) continue;
        const QPointF at = item->mapToItem(contentItem, QPointF()) - moved;
        for (const Axis *axis : {&horizontal, &vertical}) {
            const bool across = axis == &horizontal;
            const qreal view = (area->*(axis->view))();
            const qreal content = area->property(axis->content).toReal();
            // An axis with nothing to scroll adds nothing to `moved` either.
            if (content <= view) continue;
            const qreal current = area->property(axis->position).toReal();
            const qreal target =
                alignedPosition(across ? at.x() : at.y(), across ? item->width() : item->height(),
                                view, area->property(axis->origin).toReal(), content, alignment);
            if (across)
                moved.rx() += target - current;
            else
                moved.ry() += target - current;
            scrollTo(area, axis->position, target);
        }
    }
}

} // namespace jel
