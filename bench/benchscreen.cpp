#include "benchscreen.h"

#include "benchdata.h"
#include "models/playlistsource.h"
#include "ui/theme/jeltheme.h"

#include <QQuickStyle>
#include <cstdio>

namespace jel::bench {

void prepareInterface() {
    // The generated artwork addresses answer 404: the posters show their placeholders.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        if (!text.contains(u"server replied: Not Found"))
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    installThemeFont();
    QQuickStyle::setStyle(QStringLiteral("JelStyle"));
}

int countOf(QQuickItem *item, const char *type) {
    int found = QByteArray(item->metaObject()->className()).startsWith(type) ? 1 : 0;
    for (QQuickItem *child : item->childItems())
        found += countOf(child, type);
    return found;
}

BigPlaylist::BigPlaylist(int entries) {
    test::Response playlist;
    playlist.body = onLoopback(generatePlaylist(entries), provider.base());
    provider.route(QStringLiteral("/big.m3u"), playlist);
    secrets->values.insert(
        QStringLiteral("sources"),
        QString::fromUtf8(playlistSourcesToJson(
            {{QStringLiteral("Big"), SourceKind::m3u, provider.base() + "/big.m3u", {}, {}, {}}})));
}

AppState::Stores BigPlaylist::stores() {
    return {secrets, preferences, [this] { return support.path(); }};
}

} // namespace jel::bench
