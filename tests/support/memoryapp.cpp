/*
 * Prepares application stores and catalogue entries for tests.
 */
#include "memoryapp.h"

#include "models/stableid.h"

namespace jel::test {

void MemoryApp::save(const QList<PlaylistSource> &sources) {
    // Goes straight into the values, so the stores' delays, failures and write log don't apply.
    secrets->values.insert(QStringLiteral("sources"),
                           QString::fromUtf8(playlistSourcesToJson(sources)));
}

AppState::Stores MemoryApp::stores() {
    // The stores are shared, so states made from one MemoryApp see each other's writes; the folder
    // function needs the MemoryApp to outlive it.
    return {secrets, preferences, [this] { return support.path(); }};
}

MediaItem mediaItem(const QString &name, const QString &url, ContentKind kind, const QString &group,
                    HttpHeaders headers) {
    MediaItem::Fields fields;
    fields.id = *digestFromHex(stableId(url));
    const QByteArray nameText = name.toUtf8();
    const QByteArray urlText = url.toUtf8();
    fields.name = nameText;
    fields.url = urlText;
    fields.kind = kind;
    fields.group = group;
    fields.headers = std::move(headers);
    return MediaItem(fields);
}

} // namespace jel::test
