#pragma once

// The interface's QML modules are linked in statically; a program that shows any of them
// includes this once, so their types are registered.
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(JelPlayerPlugin)
Q_IMPORT_QML_PLUGIN(JelPlayer_HomePlugin)
Q_IMPORT_QML_PLUGIN(JelPlayer_LibraryPlugin)
Q_IMPORT_QML_PLUGIN(JelPlayer_AppearancePlugin)
Q_IMPORT_QML_PLUGIN(JelPlayer_DetailsPlugin)
Q_IMPORT_QML_PLUGIN(JelPlayer_PlaybackPlugin)
Q_IMPORT_QML_PLUGIN(JelPlayer_ComponentsPlugin)
Q_IMPORT_QML_PLUGIN(JelPlayer_ThemePlugin)
Q_IMPORT_QML_PLUGIN(JelStylePlugin)
