/*
 * Relies on the organization and application names, which Qt puts into this path.
 */
#include "supportfolder.h"

#include <QDir>
#include <QStandardPaths>

namespace jel {

QString supportFolder() {
    return QDir::toNativeSeparators(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

} // namespace jel
