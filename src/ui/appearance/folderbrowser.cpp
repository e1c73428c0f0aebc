/*
 * Lists one folder at a time as a flat model and moves between folders by row or by typed path.
 * Every move ends in show(), which checks the folder and reads it completely before it resets the
 * model, so a refused folder leaves the old listing in place. open() and goTo() turn such a
 * refusal into the error text, and a successful show() clears it. A picked image changes nothing
 * in the list; its path goes out through the chosen signal.
 */
#include "folderbrowser.h"

#include "platform/picturesfolder.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>

namespace jel {

namespace {

// Judged by the last suffix alone, in any case: "a.b.PNG" counts, and the content is not looked
// at.
bool isImage(const QFileInfo &file) {
    static const QStringList suffixes{QStringLiteral("png"), QStringLiteral("jpg"),
                                      QStringLiteral("jpeg"), QStringLiteral("webp")};
    return file.isFile() && suffixes.contains(file.suffix().toLower());
}

// "photo 2" before "photo 10", whatever the case.
void sortByName(QFileInfoList &files) {
    // The C locale compares characters alone, numbers included: English order then.
    const QLocale locale =
        QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so names the collator finds equal, such as "A.png" and "a.png", stay in the order
    // they were listed.
    std::stable_sort(files.begin(), files.end(), [&](const QFileInfo &a, const QFileInfo &b) {
        return collator.compare(a.fileName(), b.fileName()) < 0;
    });
}

} // namespace

FolderBrowser::FolderBrowser(QObject *parent)
    : QAbstractListModel(parent) {
    restart();
}

int FolderBrowser::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant FolderBrowser::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = m_entries[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        // The parent row is stored with an empty name, so its label is supplied here.
        return entry.kind == Kind::parent ? QStringLiteral("Parent folder") : entry.name;
    case KindRole:
        return entry.kind == Kind::parent   ? QStringLiteral("parent")
               : entry.kind == Kind::folder ? QStringLiteral("folder")
                                            : QStringLiteral("image");
    case PathRole:
        return QDir::toNativeSeparators(entry.path);
    case AccessibleNameRole:
        return entry.kind == Kind::parent   ? QStringLiteral("Parent folder")
               : entry.kind == Kind::folder ? QStringLiteral("Folder %1").arg(entry.name)
                                            : QStringLiteral("Image %1").arg(entry.name);
    default:
        return {};
    }
}

QHash<int, QByteArray> FolderBrowser::roleNames() const {
    return {{NameRole, "name"},
            {KindRole, "kind"},
            {PathRole, "path"},
            {AccessibleNameRole, "accessibleName"}};
}

QString FolderBrowser::folder() const {
    return QDir::toNativeSeparators(m_folder);
}

bool FolderBrowser::show(const QString &path) {
    const QFileInfo info(path);
    // On Unix a folder needs the execute permission to be entered, not just the read permission to
    // be listed.
    if (!info.isDir() || !info.isReadable() || !info.isExecutable()) return false;
    // Without "." and ".." parts, the parent can be taken from the text of the path, and the
    // comparison with the previous folder below can match.
    const QString folder = QDir::cleanPath(info.absoluteFilePath());
    const QDir dir(folder);

    QFileInfoList folders = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::NoSort);
    files.removeIf([](const QFileInfo &file) { return !isImage(file); });
    sortByName(folders);
    sortByName(files);

    // Kept before m_folder is overwritten, to find the row of the folder just left.
    const QString before = m_folder;
    beginResetModel();
    m_folder = folder;
    m_entries.clear();
    if (!dir.isRoot()) m_entries.push_back({{}, QFileInfo(folder).path(), Kind::parent});
    for (const QFileInfo &sub : std::as_const(folders))
        m_entries.push_back({sub.fileName(), sub.absoluteFilePath(), Kind::folder});
    for (const QFileInfo &file : std::as_const(files))
        m_entries.push_back({file.fileName(), file.absoluteFilePath(), Kind::image});
    // Back up from a folder, the keyboard is on that folder again.
    const auto cameFrom = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry &e) {
        return e.kind == Kind::folder && e.path == before;
    });
    // Going up from /home/ann/Pictures to a folder holding Documents and Pictures gives row 2,
    // after the parent row and Documents. With no match it is row 0.
    m_keyRow = cameFrom == m_entries.end() ? 0 : int(cameFrom - m_entries.begin());
    endResetModel();
    setError({});
    Q_EMIT folderChanged();
    return true;
}

void FolderBrowser::restart() {
    if (!show(picturesFolder())) show(QDir::rootPath());
}

void FolderBrowser::open(int row) {
    if (row < 0 || row >= rowCount()) return;
    // A copy, because show() clears m_entries, and a handler of the signal may cause the same
    // while the path is in use.
    const Entry entry = m_entries[size_t(row)];
    if (entry.kind == Kind::image)
        Q_EMIT chosen(entry.path);
    else if (!show(entry.path))
        setError(QStringLiteral("This folder cannot be opened."));
}

void FolderBrowser::goUp() {
    if (!m_entries.empty() && m_entries.front().kind == Kind::parent) open(0);
}

void FolderBrowser::goTo(const QString &typed) {
    QString path = typed.trimmed();
    if (path.startsWith(QLatin1String("file:"))) path = QUrl(path).toLocalFile();
    // Only the bare "~" and "~/" are expanded: "~/a" becomes the home path plus "/a", while "~bob"
    // remains a name in the folder shown.
    if (path == u'~' || path.startsWith(QLatin1String("~/"))) path = QDir::homePath() + path.mid(1);
    if (path.isEmpty()) return;
    // An absolute path ignores the folder given here; a relative one starts from it.
    const QFileInfo info(QDir(m_folder), path);
    // Tested before the image case, so a folder named "x.png" is opened rather than chosen.
    if (info.isDir()) {
        if (!show(info.absoluteFilePath()))
            setError(QStringLiteral("This folder cannot be opened."));
    } else if (isImage(info)) {
        setError({});
        Q_EMIT chosen(QDir::cleanPath(info.absoluteFilePath()));
    } else {
        setError(info.exists() ? QStringLiteral("This is not a folder or an image.")
                               : QStringLiteral("No such folder."));
    }
}

void FolderBrowser::setError(const QString &error) {
    if (error == m_error) return;
    m_error = error;
    Q_EMIT errorChanged();
}

} // namespace jel
