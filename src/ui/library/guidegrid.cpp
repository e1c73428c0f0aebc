/*
 * Presents the guide as a focusable grid by joining the browser's channel list, the application's
 * merged guide and a timeline that converts between seconds and pixels. rebuild() replaces guide,
 * timeline and cursor together when the browser or the guide changes, and the drawing and focus
 * methods read from those three. press() and focusAt() move the cursor and announce it through
 * focusChanged, which makes bindings read the focus texts again. Times are compared as seconds
 * since the epoch.
 */
#include "guidegrid.h"

#include "livechannels.h"
#include "programmetimes.h"
#include "services/catchupaddress.h"
#include "services/guidemerge.h"
#include "state/appstate.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>

namespace jel {

namespace {

constexpr qint64 day = 86400;

} // namespace

GuideGrid::GuideGrid(QObject *parent)
    : QObject(parent)
    , m_twentyFourHour(systemTwentyFourHour()) {}

GuideGrid::~GuideGrid() = default;

void GuideGrid::setBrowser(LibraryBrowser *browser) {
    if (m_browser == browser) return;
    // Both senders are let go before m_browser changes, since the old application is reached only
    // through the old browser.
    if (m_browser) {
        disconnect(m_browser, nullptr, this, nullptr);
        if (m_browser->app()) disconnect(m_browser->app(), nullptr, this, nullptr);
    }
    m_browser = browser;
    if (m_browser) {
        connect(m_browser, &LibraryBrowser::changed, this, &GuideGrid::rebuild);
        if (AppState *app = m_browser->app()) {
            connect(app, &AppState::guideChanged, this, &GuideGrid::rebuild);
            connect(app, &AppState::clockTicked, this, [this] {
                // blocks() is a plain call that cannot notify a binding, so the new revision is
                // what tells views to ask for the blocks again.
                ++m_revision;
                Q_EMIT clockChanged();
                Q_EMIT focusChanged(); // "on now" and progress move on
            });
        }
    }
    // Also runs for a null browser, which leaves a cursor over no rows.
    rebuild();
}

void GuideGrid::setTwentyFourHour(bool value) {
    if (value == m_twentyFourHour) return;
    m_twentyFourHour = value;
    Q_EMIT changed();
    // focusWhen and focusName contain clock times but notify through focusChanged, so changed
    // alone would leave them in the old format.
    Q_EMIT focusChanged();
}

void GuideGrid::setPageRows(int rows) {
    // At least one row, so that Page Up and Page Down still move when the view reports a height of
    // no full row.
    rows = std::max(1, rows);
    if (rows == m_pageRows) return;
    m_pageRows = rows;
    Q_EMIT changed();
}

qint64 GuideGrid::now() const {
    const AppState *app = m_browser ? m_browser->app() : nullptr;
    return (app ? app->clock() : QDateTime::currentDateTime()).toSecsSinceEpoch();
}

// Null when there is no browser or guide or the row is outside the list. The cursor calls this
// too, so it reads the current guide and list at each call.
const QList<Programme> *GuideGrid::programmesOf(int row) const {
    if (!m_browser || !m_guide || row < 0 || row >= m_browser->items()->count()) return nullptr;
    return m_guide->programmesOf(m_browser->items()->at(row));
}

void GuideGrid::rebuild() {
    const AppState *app = m_browser ? m_browser->app() : nullptr;
    // The channel and time focused, to keep.
    std::optional<Digest> channel;
    // The time to carry over is read before the cursor is replaced below. It stays at now when
    // there was no cursor or its row is past the end of the list.
    qint64 anchor = now();
    if (m_cursor && m_cursor->row() >= 0 && m_browser &&
        m_cursor->row() < m_browser->items()->count()) {
        channel = m_browser->items()->at(m_cursor->row()).digest();
        anchor = m_cursor->anchor();
    }
    // Guide first, then timeline, then cursor: the timeline is spanned from the guide, and the
    // cursor is built on the timeline and looks programmes up through m_guide.
    m_guide = app ? app->guideMerge() : nullptr;
    const int rows = m_browser ? m_browser->items()->count() : 0;
    // The same days under every category: the whole guide's.
    m_timeline = GuideTimeline::around(now(), m_guide ? m_guide->firstStart() : 0,
                                       m_guide ? m_guide->lastStop() : 0);
    m_cursor.emplace(m_timeline, rows, [this](int row) { return programmesOf(row); });
    m_numbered = false;
    // Stops at the first channel with a number, as one is enough to reserve the column.
    for (int r = 0; r < rows && !m_numbered; ++r)
        m_numbered = m_browser->items()->at(r).number().has_value();
    int row = 0;
    if (channel)
        for (int r = 0; r < rows; ++r)
            if (m_browser->items()->at(r).digest() == *channel) {
                row = r;
                break;
            }
    m_cursor->place(row, anchor);
    // Raised before the signals, so a view that reacts to them already reads the new revision. The
    // three signals together cover the properties of the grid that can change here.
    ++m_revision;
    Q_EMIT changed();
    Q_EMIT clockChanged();
    Q_EMIT focusChanged();
}

qreal GuideGrid::nowX() const {
    return m_timeline.x(now());
}

qreal GuideGrid::focusX() const {
    return m_cursor ? m_timeline.x(m_cursor->block().start) : 0;
}

// The distance between the x of both ends, the same subtraction blocks() uses for its "width".
qreal GuideGrid::focusWidth() const {
    return m_cursor ? m_timeline.x(m_cursor->block().stop) - focusX() : 0;
}

// A negative programme index marks a block without a programme, which gives null here. A result
// that is not null also means that the cursor and the browser exist, which callers rely on.
const Programme *GuideGrid::focused() const {
    if (!m_cursor || m_cursor->block().programme < 0) return nullptr;
    const QList<Programme> *programmes = programmesOf(m_cursor->row());
    return programmes ? &programmes->at(m_cursor->block().programme) : nullptr;
}

QString GuideGrid::focusTitle() const {
    if (const Programme *programme = focused()) return programme->title();
    const QList<Programme> *programmes = m_cursor ? programmesOf(m_cursor->row()) : nullptr;
    // A missing list and an empty one both count as no information; only a channel that has
    // programmes can have a gap, which gets an empty title.
    return programmes && !programmes->isEmpty() ? QString()
                                                : QStringLiteral("No programme information");
}

QString GuideGrid::focusChannel() const {
    if (!m_cursor || m_cursor->row() < 0 || !m_browser) return {};
    return m_browser->items()->at(m_cursor->row()).name();
}

QString GuideGrid::times(qint64 start, qint64 stop) const {
    return programmeTimes(start, stop, m_twentyFourHour);
}

QString GuideGrid::day(qint64 time) const {
    return dayName(time, now());
}

QString GuideGrid::dayLabel() const {
    return m_cursor ? day(m_cursor->anchor()) : QString();
}

QString GuideGrid::focusWhen() const {
    const Programme *programme = focused();
    if (!programme) return {};
    // The three texts go into one arg() call, which fills all places in a single pass, so a "%1"
    // inside a text is not replaced in turn.
    return QStringLiteral("%1, %2 · %3")
        .arg(day(programme->start), times(programme->start, programme->stop),
             programmeLength(programme->stop - programme->start));
}

QString GuideGrid::focusDetails() const {
    const Programme *programme = focused();
    if (!programme) return {};
    QStringList details;
    for (const QString &detail :
         {programme->category(), episodeLabel(*programme), programme->subTitle()}) {
        // Whitespace is evened out before comparing, so a category "News" and a sub-title " News "
        // are shown once. The comparison heeds case: "news" would be listed as well.
        const QString shown = detail.simplified();
        if (!shown.isEmpty() && !details.contains(shown)) details.append(shown);
    }
    return details.join(QStringLiteral(" · "));
}

QString GuideGrid::focusDescription() const {
    const Programme *programme = focused();
    return programme ? programme->description().trimmed() : QString();
}

QString GuideGrid::focusName() const {
    const Programme *programme = focused();
    if (!programme) {
        // An empty title means a gap, read as "No programme, Channel 1"; otherwise the channel has
        // no information at all and the title says so.
        const QString title = focusTitle();
        return title.isEmpty() ? QStringLiteral("No programme, %1").arg(focusChannel())
                               : QStringLiteral("%1, %2").arg(title, focusChannel());
    }
    QString name =
        QStringLiteral("%1, %2, %3")
            .arg(programme->title(), times(programme->start, programme->stop), focusChannel());
    const qint64 at = now();
    // The stop time is exclusive: at 21:00 sharp a programme from 20:00 to 21:00 has ended. One
    // still to come matches neither test and gets no suffix.
    if (programme->start <= at && at < programme->stop)
        name += QStringLiteral(", on now");
    else if (programme->stop <= at)
        name += inArchive(m_browser->items()->at(m_cursor->row()), programme->start,
                          programme->stop, at)
                    ? QStringLiteral(", ended, can be watched again")
                    : QStringLiteral(", ended");
    return name;
}

QVariantList GuideGrid::blocks(int row, qreal fromX, qreal toX) const {
    QVariantList list;
    if (!m_browser || row < 0 || row >= m_browser->items()->count()) return list;
    const QList<Programme> *programmes = programmesOf(row);
    // Read once, so all blocks of one answer agree on what is past and what is on now.
    const qint64 at = now();
    for (const GuideTimeline::Block &block :
         m_timeline.blocks(programmes, m_timeline.timeAt(fromX), m_timeline.timeAt(toX) + 1)) {
        const bool programme = block.programme >= 0;
        const bool noData = !programmes || programmes->isEmpty();
        // The index is into `programmes`, so it is followed only when it is not negative. `shown`
        // is null for gaps, and the tests below check it before using it.
        const Programme *shown = programme ? &programmes->at(block.programme) : nullptr;
        const bool onNow = shown && shown->start <= at && at < shown->stop;
        const bool past = shown && shown->stop <= at;
        list.append(QVariantMap{
            {QStringLiteral("x"), m_timeline.x(block.start)},
            {QStringLiteral("width"), m_timeline.x(block.stop) - m_timeline.x(block.start)},
            {QStringLiteral("start"), block.start},
            {QStringLiteral("title"), shown    ? shown->title()
                                      : noData ? QStringLiteral("No programme information")
                                               : QString()},
            {QStringLiteral("times"), shown ? times(shown->start, shown->stop) : QString()},
            {QStringLiteral("programme"), programme},
            {QStringLiteral("past"), past},
            {QStringLiteral("replay"),
             past && inArchive(m_browser->items()->at(row), shown->start, shown->stop, at)},
            {QStringLiteral("now"), onNow},
            {QStringLiteral("progress"),
             onNow ? double(at - shown->start) / double(shown->stop - shown->start) : -1.0},
        });
    }
    return list;
}

QVariantList GuideGrid::marks(qreal fromX, qreal toX) const {
    QVariantList list;
    // Marks are stored in seconds but labelled in local time. The one at local midnight carries
    // the name of the day that begins there in place of "00:00".
    for (const qint64 mark : m_timeline.marks(m_timeline.timeAt(fromX), m_timeline.timeAt(toX))) {
        const QDateTime at = QDateTime::fromSecsSinceEpoch(mark);
        const bool midnight = at.time() == QTime(0, 0);
        list.append(QVariantMap{
            {QStringLiteral("x"), m_timeline.x(mark)},
            {QStringLiteral("label"), midnight ? day(mark) : clockTime(at, m_twentyFourHour)},
            {QStringLiteral("day"), midnight},
        });
    }
    return list;
}

bool GuideGrid::press(int key) {
    if (!m_cursor || m_cursor->row() < 0) return false;
    const int row = m_cursor->row();
    // Copied before the move, to tell afterwards whether the focus went anywhere.
    const GuideTimeline::Block block = m_cursor->block();
    switch (key) {
    case Qt::Key_Up:
        m_cursor->moveRows(-1);
        break;
    case Qt::Key_Down:
        m_cursor->moveRows(1);
        break;
    case Qt::Key_PageUp:
        m_cursor->moveRows(-m_pageRows);
        break;
    case Qt::Key_PageDown:
        m_cursor->moveRows(m_pageRows);
        break;
    case Qt::Key_Left:
        m_cursor->step(-1);
        break;
    case Qt::Key_Right:
        m_cursor->step(1);
        break;
    case Qt::Key_Home:
        // Stays on the same channel and returns to the present time.
        m_cursor->place(row, now());
        break;
    case Qt::Key_BracketLeft:
        m_cursor->moveDays(-1);
        break;
    case Qt::Key_BracketRight:
        m_cursor->moveDays(1);
        break;
    default:
        return false;
    }
    // A move that changed nothing, such as Up in the first row, is reported as not handled and
    // sends no signal. Home and the day keys count as handled even when the block stays the same.
    if (m_cursor->row() == row && m_cursor->block() == block && key != Qt::Key_Home &&
        key != Qt::Key_BracketLeft && key != Qt::Key_BracketRight)
        return false;
    Q_EMIT focusChanged();
    return true;
}

void GuideGrid::focusAt(int row, qreal x) {
    if (!m_cursor) return;
    // The x is on the whole timeline, not relative to the visible part, as timeAt() is the reverse
    // of the x given out by blocks().
    m_cursor->place(row, m_timeline.timeAt(x));
    Q_EMIT focusChanged();
}

void GuideGrid::activate() {
    const Programme *programme = focused();
    if (!programme || !m_browser) return;
    const qint64 at = now();
    const MediaItem &channel = m_browser->items()->at(m_cursor->row());
    if (programme->start <= at && at < programme->stop)
        m_browser->watch(m_cursor->row());
    else if (programme->stop > at)
        return;
    else if (inArchive(channel, programme->start, programme->stop, at))
        m_browser->replay(channel, *programme);
    else
        Q_EMIT m_browser->noticeRequested(programmeNotInArchive().message());
}

} // namespace jel
