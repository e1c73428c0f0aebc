#include "ui/root/qmlmodules.h"
#include "ui/theme/jeltheme.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest>

// The interface's modules are linked in; the QML tests find them in the resources.
class Setup : public QObject {
    Q_OBJECT

public Q_SLOTS:
    void applicationAvailable() {
        jel::installThemeFont();
        QQuickStyle::setStyle(QStringLiteral("JelStyle"));
    }
    void qmlEngineAvailable(QQmlEngine *engine) {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(components, Setup)
#include "tst_components.moc"
