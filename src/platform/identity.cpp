#include "identity.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace jel {

QString actAsThePlayer() {
    QCoreApplication::setOrganizationName(QStringLiteral("JEL"));
    QString name = QStringLiteral("JEL Player");
    const QString profile = qEnvironmentVariable("JEL_PROFILE");
    if (!profile.isEmpty()) {
        // The name becomes part of folder and keyring names: nothing that could leave them.
        static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_-]{1,32}$"));
        if (!allowed.match(profile).hasMatch())
            return QStringLiteral("JEL_PROFILE may hold only letters, digits, \"-\" and \"_\" "
                                  "(at most 32).");
        name += QStringLiteral(" (%1)").arg(profile);
    }
    QCoreApplication::setApplicationName(name);
    return {};
}

} // namespace jel
