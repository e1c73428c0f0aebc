#pragma once

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace jel {

// Where a scrollable area's content must stand so that an item of `extent` starting at `start`
// (in content coordinates) sits `alignment` of the way into a view of `view`: 0 puts it at the
// start, 1 at the end. Kept within the content, from `origin` over `content`.
[[nodiscard]] double alignedPosition(double start, double extent, double view, double origin,
                                     double content, double alignment);

// Brings a focused tile into view in every scrollable area around it, innermost first, so
// that it stands a little above the middle of each.
class FocusScroll : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr double alignment = 0.35;
    static constexpr int duration = 150;

    using QObject::QObject;

    Q_INVOKABLE static void reveal(QQuickItem *item);
};

} // namespace jel
