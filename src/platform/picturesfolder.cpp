#include "picturesfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace jel {

QString picturesFolder() {
    // The platform names a pictures folder even where none was ever made.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) return pictures;
    return QDir::homePath();
}

} // namespace jel
