#pragma once

#include "inplacelistmodel.h"
#include "libraryindex.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace jel {

// The category choices of a section: "All categories" with every item, then each category
// ordered by its lower-case name, with the number of its items.
class CategoryModel : public InPlaceListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The library provides its categories.")

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        CountRole,
        // The name and count as the chooser shows them.
        LabelRole,
    };

    explicit CategoryModel(QObject *parent = nullptr);

    // The categories of a section of `total` items, changed in place when the choices differ.
    void set(const LibraryIndex::Groups &groups, qsizetype total);
    // The row of `category`; 0, all categories, when there is none or it is not listed.
    [[nodiscard]] int rowOf(const std::optional<QString> &category) const;
    // The category of a row; none for all categories.
    [[nodiscard]] std::optional<QString> categoryAt(int row) const;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    struct Row {
        QString name;
        qsizetype count;
        friend bool operator==(const Row &, const Row &) = default;
    };
    QList<Row> m_rows;
};

} // namespace jel
