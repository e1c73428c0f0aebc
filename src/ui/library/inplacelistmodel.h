#pragma once

#include <QAbstractListModel>
#include <algorithm>

namespace jel {

// A list model whose whole list can change in place: the rows past the shorter list go or
// come, and those both lists have change their data. Views keep the items they made for the
// rows instead of making them all again, as a reset would have them do.
class InPlaceListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

protected:
    // Makes `rows`, the model's list (a vector or a QList), into `next`.
    template <typename List>
    void replaceRows(List &rows, List next) {
        const int before = int(rows.size());
        const int after = int(next.size());
        if (after < before) {
            beginRemoveRows({}, after, before - 1);
            rows.resize(after);
            endRemoveRows();
        } else if (after > before) {
            beginInsertRows({}, before, after - 1);
            for (int row = before; row < after; ++row)
                rows.push_back(next[row]);
            endInsertRows();
        }
        rows = std::move(next);
        if (const int both = std::min(before, after); both > 0)
            Q_EMIT dataChanged(index(0), index(both - 1));
    }
};

} // namespace jel
