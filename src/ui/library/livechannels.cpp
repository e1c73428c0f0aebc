/*
 * Keeps one channel of the browser's visible list selected and prepares what the details pane
 * shows of it. The channel is remembered by digest and its row is looked up again whenever the
 * browser reports a change, so the selection survives sorting and searching. Changes of selection
 * end in `announce`, which signals the plain properties and then rebuilds the programmes. Those
 * have their own signal, sent only when they differ. Playback and favourites are passed to the
 * browser by row.
 */
#include "livechannels.h"

#include "programmetimes.h"
#include "state/appstate.h"

#include <QLocale>
#include <algorithm>

namespace jel {

LiveChannels::LiveChannels(QObject *parent)
    : QObject(parent) {}

void LiveChannels::setBrowser(LibraryBrowser *browser) {
    if (m_browser == browser) return;
    if (m_browser) {
        disconnect(m_browser, nullptr, this, nullptr);
        if (m_browser->app()) disconnect(m_browser->app(), nullptr, this, nullptr);
    }
    m_browser = browser;
    if (m_browser) {
        connect(m_browser, &LibraryBrowser::changed, this, &LiveChannels::follow);
        connect(m_browser, &LibraryBrowser::watched, this, &LiveChannels::selectWatched);
        // The details show the selected channel's mark and programmes.
        if (AppState *app = m_browser->app()) {
            connect(app, &AppState::favoritesChanged, this, &LiveChannels::changed);
            connect(app, &AppState::guideChanged, this, &LiveChannels::announce);
            connect(app, &AppState::clockTicked, this, &LiveChannels::updateProgrammes);
        }
    }
    follow();
}

int LiveChannels::rowOf(const Digest &channel) const {
    const MediaListModel *channels = m_browser ? m_browser->items() : nullptr;
    if (channels)
        for (int row = 0; row < channels->count(); ++row)
            if (channels->at(row).digest() == channel) return row;
    return -1;
}

void LiveChannels::follow() {
    // The first row with the selected channel, or the first row.
    m_row = m_selected ? std::max(0, rowOf(*m_selected)) : 0;
    announce();
}

void LiveChannels::selectWatched(const MediaItem &item) {
    // A channel from outside this list leaves the selection as it was.
    const int row = rowOf(item.digest());
    if (row < 0) return;
    m_selected = item.digest();
    m_row = row;
    // Announced before `watchEnded`, so the view finds the new row when it goes there.
    announce();
    Q_EMIT watchEnded();
}

void LiveChannels::announce() {
    Q_EMIT changed();
    updateProgrammes();
}

void LiveChannels::updateProgrammes() {
    const MediaItem *item = selected();
    const AppState *app = m_browser ? m_browser->app() : nullptr;
    QVariantList programmes;
    bool restartable = false;
    if (item && app) {
        programmes = describe(app->nowNext(*item), app->clock(), m_twentyFourHour);
        restartable = app->startOverProgramme(*item).has_value();
    }
    // Progress is part of the entries, so a tick during a programme usually counts as a change.
    if (programmes == m_programmes && restartable == m_restartable) return;
    m_programmes = std::move(programmes);
    m_restartable = restartable;
    Q_EMIT programmesChanged();
}

void LiveChannels::setTwentyFourHour(bool value) {
    if (value == m_twentyFourHour) return;
    m_twentyFourHour = value;
    announce();
}

const MediaItem *LiveChannels::selected() const {
    if (!m_browser) return nullptr;
    const MediaListModel &channels = *m_browser->items();
    // Row 0 of an empty list, or a row beyond a list that has just shrunk, gives null. `m_row` is
    // never negative.
    return m_row < channels.count() ? &channels.at(m_row) : nullptr;
}

QString LiveChannels::name() const {
    const MediaItem *item = selected();
    return item ? item->name() : QString();
}

QString LiveChannels::group() const {
    const MediaItem *item = selected();
    return item ? item->group() : QString();
}

QString LiveChannels::logo() const {
    const MediaItem *item = selected();
    return item ? item->logo() : QString();
}

bool LiveChannels::favorite() const {
    const MediaItem *item = selected();
    return item && m_browser->app() && m_browser->app()->isFavorite(item->id());
}

QString LiveChannels::guideNotice() const {
    const AppState *app = m_browser ? m_browser->app() : nullptr;
    return app ? app->guideNotice().value_or(QString()) : QString();
}

void LiveChannels::select(int row) {
    if (!m_browser || row < 0 || row >= m_browser->items()->count()) return;
    const Digest channel = m_browser->items()->at(row).digest();
    // The digest is compared too, because row 0 may be shown merely by default; choosing it then
    // has to store its channel.
    if (row == m_row && m_selected == channel) return;
    m_selected = channel;
    m_row = row;
    announce();
}

void LiveChannels::forgetSelection() {
    m_selected.reset();
    follow();
}

void LiveChannels::startOver() {
    if (m_browser && selected()) m_browser->startOver(m_row);
}

void LiveChannels::watch(int row) {
    // The selection does not move here; it follows once `watched` reports what played last.
    if (m_browser) m_browser->watch(row);
}

void LiveChannels::toggleFavorite() {
    if (m_browser && selected()) m_browser->favorite(m_row);
}

QString LiveChannels::layout(qreal width, qreal height) {
    // Width decides first: 800 by 200 gives "pane", 600 by 300 "bar" and 600 by 200 "list".
    if (width >= paneLayoutWidth) return QStringLiteral("pane");
    return height >= barLayoutHeight ? QStringLiteral("bar") : QStringLiteral("list");
}

qreal LiveChannels::paneWidth(qreal width) {
    // A width of 600 would give 258 and is raised to 280; 1000 would give 430 and is held at 420.
    return std::clamp(width * 0.43, 280.0, 420.0);
}

QVariantList LiveChannels::describe(const QList<Programme> &programmes, const QDateTime &now,
                                    bool twentyFourHour) {
    const qint64 at = now.toSecsSinceEpoch();
    bool onNowTaken = false;
    QVariantList out;
    for (const Programme &programme : programmes) {
        // The first programme that has started takes the label, and later ones are "UP NEXT" even
        // if they have started too.
        const bool onNow = !onNowTaken && programme.start <= at;
        onNowTaken = onNowTaken || onNow;
        double progress = -1;
        // A programme without a positive length keeps -1, which also avoids dividing by zero. From
        // 1000 to 4600, the time 1900 gives 900 / 3600 = 0.25; past the stop it stays at 1.
        if (onNow && programme.start < programme.stop)
            progress = std::clamp(
                double(at - programme.start) / double(programme.stop - programme.start), 0.0, 1.0);
        const auto local = [&](qint64 seconds) {
            return clockTime(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC), twentyFourHour);
        };
        QVariantMap entry;
        entry.insert(QStringLiteral("label"),
                     onNow ? QStringLiteral("ON NOW") : QStringLiteral("UP NEXT"));
        entry.insert(QStringLiteral("title"), programme.title());
        entry.insert(QStringLiteral("times"),
                     local(programme.start) + QStringLiteral(" – ") + local(programme.stop));
        entry.insert(QStringLiteral("progress"), progress);
        out.append(entry);
    }
    return out;
}

} // namespace jel
