#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace jel {

// The folder shown by the page's own image chooser: "Parent folder" first (but at the top of
// the disk), then the sub-folders, then the background images (PNG, JPG, WebP), each in
// natural order by name, hidden ones left out. Rows open as a person expects: a folder goes
// in, an image is chosen; a typed path goes to its folder or chooses its image.
class FolderBrowser : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString folder READ folder NOTIFY folderChanged)
    Q_PROPERTY(int keyRow READ keyRow NOTIFY folderChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

public:
    enum Role { NameRole = Qt::UserRole + 1, KindRole, PathRole, AccessibleNameRole };

    // Starts in the user's pictures folder, or the home folder.
    explicit FolderBrowser(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // The folder shown, as the system writes it.
    [[nodiscard]] QString folder() const;
    // The row the keyboard goes to in a folder just shown: the first, or after going up, the
    // folder come from.
    [[nodiscard]] int keyRow() const { return m_keyRow; }
    // Why the last typed path went nowhere; "" otherwise.
    [[nodiscard]] QString error() const { return m_error; }

    // Shows `path` when it is a folder that can be read; returns whether it did.
    Q_INVOKABLE bool show(const QString &path);
    // Back to the user's pictures folder, or the home folder.
    Q_INVOKABLE void restart();
    // A row chosen: the parent or a folder is shown, an image is chosen.
    Q_INVOKABLE void open(int row);
    Q_INVOKABLE void goUp();
    // A typed path, absolute or from the folder shown ("~" is the home folder): a folder is
    // shown, an image chosen; anything else says why not in `error`.
    Q_INVOKABLE void goTo(const QString &typed);

Q_SIGNALS:
    void folderChanged();
    void errorChanged();
    void chosen(const QString &path);

private:
    enum class Kind { parent, folder, image };
    struct Entry {
        QString name;
        QString path;
        Kind kind;
    };

    void setError(const QString &error);

    QString m_folder;
    std::vector<Entry> m_entries;
    int m_keyRow = 0;
    QString m_error;
};

} // namespace jel
