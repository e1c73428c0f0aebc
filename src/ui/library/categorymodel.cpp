/*
 * Turns the category counts of a section into the rows of a chooser, with the whole section as row
 * 0. set() builds a complete new list and hands it to replaceRows() only when it differs, and
 * views read the result through data(). rowOf() and categoryAt() translate between rows and stored
 * choices, both relying on row 0 meaning no category.
 */
#include "categorymodel.h"

#include <algorithm>

namespace jel {

CategoryModel::CategoryModel(QObject *parent)
    : InPlaceListModel(parent) {}

void CategoryModel::set(const LibraryIndex::Groups &groups, qsizetype total) {
    struct Sorted {
        QString key;
        Row row;
    };
    QList<Sorted> sorted;
    sorted.reserve(groups.order.size());
    for (const QString &group : groups.order)
        sorted.append({group.toLower(), {group, groups.counts.value(group)}});
    // Stable, so names that differ only in case, such as "News" and "NEWS", keep the order the
    // groups came in.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Sorted &a, const Sorted &b) { return a.key < b.key; });

    QList<Row> rows{{QStringLiteral("All categories"), total}};
    rows.reserve(sorted.size() + 1);
    for (Sorted &entry : sorted)
        rows.append(std::move(entry.row));
    if (rows != m_rows) replaceRows(m_rows, std::move(rows));
}

int CategoryModel::rowOf(const std::optional<QString> &category) const {
    if (!category) return 0;
    // Starts at 1, so a real category that is itself named "All categories" is not mistaken for
    // row 0.
    for (qsizetype row = 1; row < m_rows.size(); ++row)
        if (m_rows.at(row).name == *category) return int(row);
    return 0;
}

std::optional<QString> CategoryModel::categoryAt(int row) const {
    if (row <= 0 || row >= m_rows.size()) return std::nullopt;
    return m_rows.at(row).name;
}

int CategoryModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CategoryModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return row.name;
    case CountRole:
        return int(row.count);
    case LabelRole:
        return index.row() == 0 ? row.name
                                : row.name + QStringLiteral(" (") + QString::number(row.count) +
                                      QLatin1Char(')');
    default:
        return {};
    }
}

QHash<int, QByteArray> CategoryModel::roleNames() const {
    return {{NameRole, "name"}, {CountRole, "count"}, {LabelRole, "label"}};
}

} // namespace jel
