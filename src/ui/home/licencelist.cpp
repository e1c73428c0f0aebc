/*
 * Loads the component list from the resources once, when the model is constructed, and serves it
 * as a flat model whose rows never change afterwards. Licence texts are not kept in memory: text()
 * reads the files of a row each time it is asked.
 */
#include "licencelist.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace jel {

namespace {

const QString folder = QStringLiteral(":/assets/licenses/");

// A missing value or one that is no array gives an empty list; an entry that is no string becomes
// an empty string.
QStringList strings(const QJsonValue &value) {
    QStringList out;
    for (const QJsonValue &entry : value.toArray())
        out.append(entry.toString());
    return out;
}

} // namespace

LicenceList::LicenceList(QObject *parent)
    : QAbstractListModel(parent)
    , m_components(components()) {}

// Malformed JSON parses to a null document, whose array is empty, so it also ends in an empty
// list. The values are appended by position and must follow the order of the fields in Component.
QList<LicenceList::Component> LicenceList::components() {
    QFile file(folder + QStringLiteral("components.json"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QList<Component> list;
    for (const QJsonValue &entry : QJsonDocument::fromJson(file.readAll()).array()) {
        const QJsonObject object = entry.toObject();
        list.append({object.value(QLatin1String("name")).toString(),
                     object.value(QLatin1String("version")).toString(),
                     object.value(QLatin1String("licence")).toString(),
                     strings(object.value(QLatin1String("files"))),
                     strings(object.value(QLatin1String("covers")))});
    }
    return list;
}

// A row out of range gives an empty text. A file that cannot be opened is left out, and the others
// are still joined, with a blank line between them.
QString LicenceList::text(int row) const {
    if (row < 0 || row >= m_components.size()) return {};
    QStringList texts;
    for (const QString &name : m_components[row].files) {
        QFile file(folder + name);
        if (file.open(QIODevice::ReadOnly)) texts.append(QString::fromUtf8(file.readAll()));
    }
    return texts.join(QStringLiteral("\n\n"));
}

int LicenceList::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_components.size());
}

// The check rejects invalid indexes, those of another model and rows past the end, so the row can
// be used on the list directly.
QVariant LicenceList::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Component &component = m_components[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return component.name;
    case VersionRole:
        return component.version;
    case LicenceRole:
        return component.licence;
    default:
        return {};
    }
}

QHash<int, QByteArray> LicenceList::roleNames() const {
    return {{NameRole, "name"}, {VersionRole, "version"}, {LicenceRole, "licence"}};
}

} // namespace jel
