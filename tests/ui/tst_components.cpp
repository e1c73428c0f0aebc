#include "finish.h"
#include "memorystores.h"
#include "state/appstate.h"
#include "ui/root/qmlmodules.h"
#include "ui/theme/jeltheme.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QtQuickTest>

// The interface's modules are linked in; the QML tests find them in the resources. Screens get
// a started application state with nothing saved, as `testApp`.
class Setup : public QObject {
    Q_OBJECT

public Q_SLOTS:
    void applicationAvailable() {
        jel::installThemeFont();
        QQuickStyle::setStyle(QStringLiteral("JelStyle"));
    }
    void qmlEngineAvailable(QQmlEngine *engine) {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        auto *app = new jel::AppState({std::make_shared<jel::test::MemorySecretStore>(),
                                       std::make_shared<jel::test::MemoryPreferenceStore>(),
                                       [this] { return m_support.path(); }},
                                      engine);
        jel::test::finish(app->initialize());
        engine->rootContext()->setContextProperty(QStringLiteral("testApp"), app);
    }

private:
    QTemporaryDir m_support;
};

QUICK_TEST_MAIN_WITH_SETUP(components, Setup)
#include "tst_components.moc"
