#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace jel {

// The open-source components the player links and ships, with their versions and licence
// texts, as kept in the player's resources (assets/licenses).
class LicenceList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT

public:
    enum Role { NameRole = Qt::UserRole + 1, VersionRole, LicenceRole };

    struct Component {
        QString name;
        QString version;
        QString licence;
        QStringList files;  // the texts, in reading order
        QStringList covers; // the shared libraries it provides, as programs name them
    };

    explicit LicenceList(QObject *parent = nullptr);

    // The list as the resources hold it; empty when they cannot be read.
    [[nodiscard]] static QList<Component> components();
    // The full licence text of the component in `row`, its files one after the other.
    Q_INVOKABLE QString text(int row) const;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    QList<Component> m_components;
};

} // namespace jel
