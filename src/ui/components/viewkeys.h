#pragma once

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace jel {

// Home, End, Page Up and Page Down in the lists and grids, next to the arrow keys the views
// handle themselves: the first and last entry, and a screenful up or down (in the same column
// of a grid). The entry reached takes the keyboard when the view has it.
class ViewKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The entry `key` leads to from `current` among `count` entries, of which `perPage` fit in
    // view, `columns` to a line; -1 when `key` is none of these keys or the view is empty.
    [[nodiscard]] static int target(int key, int current, int count, int perPage, int columns);
    // Moves a ListView or GridView for `key`; false when the key is not one of these.
    Q_INVOKABLE static bool move(QQuickItem *view, int key);
};

} // namespace jel
