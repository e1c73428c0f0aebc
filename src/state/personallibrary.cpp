// Favourites, watch progress and the views built from them.
#include "appstate.h"
#include "models/digestset.h"
#include "models/errors.h"
#include "models/jsontext.h"
#include "services/catchupaddress.h"
#include "services/jsondocument.h"
#include "storekeys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <algorithm>

namespace jel {

namespace {

constexpr qsizetype maxProgressEntries = 500;

// The positions as one JSON object, members in the order of `order`.
QByteArray progressJson(const QStringList &order, const QHash<QString, WatchProgress> &progress) {
    // Built by hand because QJsonObject sorts its keys and would lose the order of the list. With
    // only the opening brace the size is 1, so a comma precedes each member but the first.
    QByteArray out = "{";
    for (const QString &id : order) {
        if (out.size() > 1) out += ',';
        appendJsonString(out, id);
        out += ':';
        out += progress.value(id).toJson();
    }
    out += '}';
    return out;
}

// QJsonDocument takes only an array or an object at the top, so a bare value such as 5 goes in as
// [5] and comes out as element 0.
QJsonValue qtJson(const JsonValue &value) {
    return QJsonDocument::fromJson("[" + value.json() + "]").array().at(0);
}

} // namespace

void AppState::_takeFavorites(const QStringList &ids) {
    m_favorites.clear();
    m_favoriteOrder.clear();
    for (const QString &id : ids) {
        if (m_favorites.contains(id)) continue;
        m_favorites.insert(id);
        m_favoriteOrder.append(id);
    }
}

// Replaces the positions. With strict, the first unreadable entry throws and the entries read
// before it stay in place; otherwise bad entries are skipped, and text that is no JSON object
// leaves the positions empty.
void AppState::_takeProgress(const QByteArray &json, bool strict) {
    m_progress.clear();
    m_progressOrder.clear();
    const FormatError unreadable(QStringLiteral("A saved playback position could not be read."));
    JsonDocument document;
    try {
        document = JsonDocument::parse(json);
    } catch (const FormatError &) {
        if (strict) throw;
        return;
    }
    if (!document.root().isObject()) {
        if (strict) throw unreadable;
        return;
    }
    for (const JsonValue::Member member : document.root().children()) {
        const QString id = QString::fromUtf8(member.key.data(), qsizetype(member.key.size()));
        WatchProgress entry;
        try {
            entry = WatchProgress::fromJson(qtJson(member.value));
        } catch (const FormatError &) {
            if (strict) throw;
            continue;
        }
        // A repeated key keeps its first place in the order but takes the last value, so the list
        // never holds an id twice.
        if (!m_progress.contains(id)) m_progressOrder.append(id);
        m_progress.insert(id, entry);
    }
}

// The favourites, or the positions, that could not be read at start are read again before
// they are next written; when the store still cannot be reached, the write does not happen.
// What the store holds and cannot be understood is replaced.
QCoro::Task<> AppState::_refreshFavorites() {
    if (!m_favoritesUnread) co_return;
    QPointer<AppState> self(this);
    const QVariant stored = co_await m_preferences->read(storekeys::favorites);
    // Another call may have finished the load during the wait, with changes made since; taking the
    // stored list again would undo them. A read that throws leaves the flag set, so the next call
    // tries again.
    if (!self || !m_favoritesUnread) co_return;
    _takeFavorites(asTexts(stored).value_or(QStringList()));
    m_favoritesUnread = false;
}

QCoro::Task<> AppState::_refreshProgress() {
    if (!m_progressUnread) co_return;
    QPointer<AppState> self(this);
    const QVariant stored = co_await m_preferences->read(storekeys::progress);
    if (!self || !m_progressUnread) co_return;
    // Anything but a text is passed on as empty bytes, which without strict ends as no positions
    // rather than as an error that would block saving.
    _takeProgress(stored.typeId() == QMetaType::QString ? stored.toString().toUtf8() : QByteArray(),
                  /*strict=*/false);
    m_progressUnread = false;
}

QString AppState::_progressText() const {
    return QString::fromUtf8(progressJson(m_progressOrder, m_progress));
}

QCoro::Task<> AppState::_enqueue(std::function<QCoro::Task<>()> task) {
    return m_saveQueue.run<void>(std::move(task));
}

QCoro::Task<> AppState::settled() {
    // An empty task at the end of the queue ends only after the saves queued before it, whether
    // those succeeded or failed.
    return _enqueue([]() -> QCoro::Task<> { co_return; });
}

QCoro::Task<> AppState::toggleFavorite(MediaItem item) {
    QPointer<AppState> self(this);
    // Loading comes before the change, or the write below would replace a stored list not yet read
    // with just this entry. If the read throws, nothing is changed.
    QCoro::Task<> reading = _refreshFavorites();
    co_await std::move(reading);
    if (!self) co_return;
    const QString id = item.id();
    if (m_favorites.remove(id))
        m_favoriteOrder.removeOne(id);
    else {
        _noteUnkeyedId(id);
        m_favorites.insert(id);
        m_favoriteOrder.append(id);
    }
    notify(favoritesChange, id);
    const std::shared_ptr<PreferenceStore> store = m_preferences;
    // A copy taken now, since the task may wait behind other saves: each write stores the list as
    // it stood at its own toggle, and the queue keeps the latest one last.
    const QStringList list = m_favoriteOrder;
    QCoro::Task<> saving =
        _enqueue([store, list] { return store->write(storekeys::favorites, list); });
    co_await std::move(saving);
}

QCoro::Task<> AppState::record(MediaItem item, std::chrono::milliseconds position,
                               std::chrono::milliseconds duration) {
    if (item.kind() == ContentKind::live) co_return;
    const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(position).count();
    // Whole seconds count: a position of 999 ms becomes 0 and is not recorded.
    if (seconds <= 0) co_return;
    QPointer<AppState> self(this);
    QCoro::Task<> reading = _refreshProgress();
    co_await std::move(reading);
    if (!self) co_return;
    const QString id = item.id();
    const WatchProgress entry{
        .seconds = seconds,
        .duration = std::chrono::duration_cast<std::chrono::seconds>(duration).count(),
        .watched = clock(),
    };
    _noteUnkeyedId(id);
    // An id recorded again keeps its place in the order; how recent it is shows only in watched.
    if (!m_progress.contains(id)) m_progressOrder.append(id);
    m_progress.insert(id, entry);

    if (m_progress.size() > maxProgressEntries) {
        // The entry watched longest ago; of equals, the one saved last.
        qsizetype oldest = 0;
        // With watched times 5, 3, 3 the index goes from 0 to 1 and then to 2, as <= lets a later
        // equal win.
        for (qsizetype i = 1; i < m_progressOrder.size(); ++i)
            if (m_progress.value(m_progressOrder.at(i)).watched <=
                m_progress.value(m_progressOrder.at(oldest)).watched)
                oldest = i;
        m_progress.remove(m_progressOrder.takeAt(oldest));
    }

    const std::shared_ptr<PreferenceStore> store = m_preferences;
    const QString text = QString::fromUtf8(progressJson(m_progressOrder, m_progress));
    QCoro::Task<> saving =
        _enqueue([store, text] { return store->write(storekeys::progress, text); });
    co_await std::move(saving);
}

QList<MediaItem> AppState::continuing() const {
    struct Entry {
        MediaItem item;
        QDateTime watched;
    };
    // Compared by digest, so the catalogue's ids are never turned into text.
    QHash<QByteArray, const WatchProgress *> byDigest;
    // Keys that are not digests in hex can match no entry and are passed over. The pointers lead
    // into m_progress, which must not change while this hash is in use.
    for (auto entry = m_progress.cbegin(); entry != m_progress.cend(); ++entry)
        if (const auto digest = digestFromHex(entry.key()))
            byDigest.insert(QByteArray(reinterpret_cast<const char *>(digest->data()),
                                       qsizetype(digest->size())),
                            &entry.value());
    QList<Entry> kept;
    if (byDigest.isEmpty()) return {};
    const DigestSet saved(m_progressOrder);
    for (const MediaItem &item : *m_items) {
        const Digest &digest = item.digest();
        if (!saved.contains(digest)) continue;
        // fromRawData wraps the item's digest without copying it, which is enough for a lookup;
        // the keys stored above are copies of their own.
        const auto found = byDigest.constFind(QByteArray::fromRawData(
            reinterpret_cast<const char *>(digest.data()), qsizetype(digest.size())));
        if (found == byDigest.cend()) continue;
        if ((*found)->resumable()) kept.append({item, (*found)->watched});
    }
    // Latest watched first; entries with equal times stay in catalogue order.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Entry &a, const Entry &b) { return a.watched > b.watched; });
    QList<MediaItem> list;
    list.reserve(kept.size());
    for (const Entry &entry : kept)
        list.append(entry.item);
    return list;
}

QList<Programme> AppState::nowNext(const MediaItem &item) const {
    const qint64 now = clock().toSecsSinceEpoch();
    const QList<Programme> *programmes = m_guide->programmesOf(item);
    if (!programmes) return {};
    QList<Programme> result;
    for (const Programme &programme : *programmes) {
        // A programme that ends exactly now is over: at 100, one from 50 to 100 is skipped and one
        // from 100 to 150 comes first. In a gap, the first result has yet to start.
        if (programme.stop <= now) continue;
        result.append(programme);
        if (result.size() == 2) break;
    }
    return result;
}

std::optional<Programme> AppState::startOverProgramme(const MediaItem &channel) const {
    const qint64 now = clock().toSecsSinceEpoch();
    const QList<Programme> nowAndNext = nowNext(channel);
    if (nowAndNext.isEmpty()) return std::nullopt;
    const Programme &onNow = nowAndNext.first();
    // nowNext may put a coming programme first, so its start is checked too.
    if (onNow.start > now || !inArchive(channel, onNow.start, onNow.stop, now)) return std::nullopt;
    return onNow;
}

std::optional<Programme> AppState::programmeAfter(const MediaItem &channel, qint64 time) const {
    const QList<Programme> *programmes = m_guide->programmesOf(channel);
    if (!programmes) return std::nullopt;
    // Takes the first in list order that starts at this time or later: for 150, a programme
    // starting at 150 qualifies and one starting at 149 does not.
    const auto next = std::find_if(programmes->cbegin(), programmes->cend(),
                                   [time](const Programme &p) { return p.start >= time; });
    return next == programmes->cend() ? std::nullopt : std::optional(*next);
}

} // namespace jel
