// The ids of M3U entries, keyed with the profile's secret, and the carry-over of the favourites
// and positions stored before there was one.
#include "appstate.h"
#include "legacyids.h"
#include "services/worker.h"
#include "storekeys.h"

#include <QCoroFuture>
#include <QPointer>
#include <QRandomGenerator>
#include <array>
#include <cstring>

namespace jel {

namespace {

// Writes the lists that hold the new ids before the legacy ids that are left: a write that
// fails, or a stop in between, keeps the old ids listed for the next start to carry over.
QCoro::Task<> storeCarriedIds(std::shared_ptr<PreferenceStore> store,
                              std::optional<QStringList> favorites, std::optional<QString> progress,
                              QStringList legacy) {
    if (favorites) {
        QCoro::Task<> writing = store->write(storekeys::favorites, *favorites);
        co_await std::move(writing);
    }
    if (progress) {
        QCoro::Task<> writing = store->write(storekeys::progress, *progress);
        co_await std::move(writing);
    }
    QCoro::Task<> writing = store->write(storekeys::legacyIds, legacy);
    co_await std::move(writing);
}

// A failed write of the legacy ids costs only their carry-over; nobody waits for it.
QCoro::Task<> storeQuietly(QCoro::Task<> saving) {
    try {
        co_await std::move(saving);
    } catch (...) {
    }
}

} // namespace

// The key is read before the first load. At the first start there is none: one is made, and
// every favourite and position id stored until then is remembered as a legacy id before the key
// itself is kept. When the keyring cannot be read, no key is made, for a new key would leave
// every id keyed with the old one unmatched for good: the run goes on with plain ids, and ids
// are left as they are.
QCoro::Task<> AppState::_prepareIdKey() {
    QPointer<AppState> self(this);
    try {
        QCoro::Task<std::optional<QStringList>> reading =
            readTexts(*m_preferences, storekeys::legacyIds);
        const std::optional<QStringList> legacy = co_await std::move(reading);
        if (!self) co_return;
        m_legacyIds = legacy.value_or(QStringList());
        m_legacyIdsUnread = false;
    } catch (...) {
        if (!self) co_return;
    }
    try {
        QCoro::Task<std::optional<QString>> reading = m_secure->read(storekeys::idKey);
        const std::optional<QString> stored = co_await std::move(reading);
        if (!self) co_return;
        if (stored) {
            // A key that cannot be understood is not replaced either.
            if (const auto secret = digestFromHex(*stored))
                m_provider.idKey =
                    HmacKey(QByteArrayView(secret->data(), qsizetype(secret->size())));
            co_return;
        }
        // Which ids are stored must be known before they can all be called legacy.
        if (m_favoritesUnread || m_progressUnread || m_legacyIdsUnread) co_return;
        const QStringList legacy = entryIds(m_legacyIds + m_favoriteOrder + m_progressOrder);
        if (legacy != m_legacyIds) {
            QCoro::Task<> listing = m_preferences->write(storekeys::legacyIds, legacy);
            co_await std::move(listing);
            if (!self) co_return;
        }
        m_legacyIds = legacy;
        std::array<quint32, 8> words{};
        QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
        Digest secret{};
        static_assert(sizeof words == sizeof secret);
        std::memcpy(secret.data(), words.data(), secret.size());
        QCoro::Task<> keeping = m_secure->write(storekeys::idKey, toHex(secret));
        co_await std::move(keeping);
        if (!self) co_return;
        m_provider.idKey = HmacKey(QByteArrayView(secret.data(), qsizetype(secret.size())));
    } catch (...) {
        // This run's ids stay plain.
    }
}

// While ids are not keyed, an id saved now is one the next keyed start must carry over too: the
// key may exist and only have been out of reach.
void AppState::_noteUnkeyedId(const QString &id) {
    if (!m_provider.idKey.isNull() || m_legacyIdsUnread || m_legacyIds.contains(id) ||
        !digestFromHex(id))
        return;
    m_legacyIds.append(id);
    const std::shared_ptr<PreferenceStore> store = m_preferences;
    const QStringList list = m_legacyIds;
    storeQuietly(_enqueue([store, list] { return store->write(storekeys::legacyIds, list); }));
}

QCoro::Task<> AppState::_carryOverIds(MediaList items, bool m3u) {
    if (m_provider.idKey.isNull() || m_legacyIds.isEmpty()) co_return;
    QPointer<AppState> self(this);
    try {
        auto matching = onWorker(
            [items, legacy = m_legacyIds, m3u] { return matchLegacyIds(*items, legacy, m3u); });
        auto matched = co_await matching;
        const LegacyIdMatches matches = matched.take();
        if (!self) co_return;
        // Positions and favourites not read at start are read first; when they still cannot
        // be, the legacy ids wait for a later load.
        QCoro::Task<> favoritesRead = _refreshFavorites();
        co_await std::move(favoritesRead);
        if (!self) co_return;
        QCoro::Task<> progressRead = _refreshProgress();
        co_await std::move(progressRead);
        if (!self) co_return;

        QStringList favorites = m_favoriteOrder;
        const bool favoritesMoved = renameIds(favorites, matches.renamed);
        if (favoritesMoved) _takeFavorites(favorites);
        const bool progressMoved = renameIds(m_progressOrder, m_progress, matches.renamed);
        // Done with: the ids matched, and those no favourite or position holds any more, which
        // would otherwise be looked for at every load.
        const qsizetype listed = m_legacyIds.size();
        m_legacyIds.removeIf([&](const QString &id) {
            return matches.renamed.contains(id) || matches.unchanged.contains(id) ||
                   (!m_favorites.contains(id) && !m_progress.contains(id));
        });
        if (!favoritesMoved && !progressMoved && m_legacyIds.size() == listed) co_return;
        if (favoritesMoved || progressMoved)
            notify((favoritesMoved ? favoritesChange : 0) | (progressMoved ? progressChange : 0));

        const std::shared_ptr<PreferenceStore> store = m_preferences;
        const auto storedFavorites = favoritesMoved ? std::optional(m_favoriteOrder) : std::nullopt;
        const auto storedProgress = progressMoved ? std::optional(_progressText()) : std::nullopt;
        const QStringList legacy = m_legacyIds;
        QCoro::Task<> saving = _enqueue(
            [=] { return storeCarriedIds(store, storedFavorites, storedProgress, legacy); });
        co_await std::move(saving);
    } catch (...) {
        // Nobody waits for this: the ids not carried over stay listed in the store.
    }
}

} // namespace jel
