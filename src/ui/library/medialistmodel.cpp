/*
 * Serves a list of catalogue items to views, where `m_rows` holds positions in `m_catalogue` and
 * `at` joins the two for each cell that `data` answers. Lists arrive through `reset`, `replace` or
 * `narrow`, which differ in how much the views can keep of their place. The refresh methods leave
 * the rows alone and only announce cells whose values come from the application state. A position
 * means nothing in another catalogue, so the two fields must change together.
 */
#include "medialistmodel.h"

#include "models/stableid.h"
#include "state/appstate.h"

namespace jel {

MediaListModel::MediaListModel(QObject *parent)
    : InPlaceListModel(parent) {}

void MediaListModel::reset(MediaList catalogue, Rows rows) {
    // Compared before the moves below, which overwrite the old size.
    const bool counted = rows.size() != m_rows.size();
    beginResetModel();
    m_catalogue = std::move(catalogue);
    m_rows = std::move(rows);
    endResetModel();
    if (counted) Q_EMIT countChanged();
}

void MediaListModel::replace(MediaList catalogue, Rows rows) {
    // The rows on screen can only be compared with the new ones when both index the same
    // catalogue.
    if (catalogue != m_catalogue) {
        reset(std::move(catalogue), std::move(rows));
        return;
    }
    const bool counted = rows.size() != m_rows.size();
    replaceRows(m_rows, std::move(rows));
    if (counted) Q_EMIT countChanged();
}

void MediaListModel::refresh() {
    // With no rows the range below would end at row -1, which is no valid index.
    if (m_rows.empty()) return;
    Q_EMIT dataChanged(index(0), index(count() - 1),
                       {FavoriteRole, SubtitleRole, NowPlayingRole, ProgressRole});
}

void MediaListModel::refreshFavorite(const QString &id) {
    const std::optional<Digest> digest = digestFromHex(id);
    if (!digest) return;
    // Goes on after a match, since the item may stand in several rows.
    for (int row = 0; row < count(); ++row)
        if (at(row).digest() == *digest) Q_EMIT dataChanged(index(row), index(row), {FavoriteRole});
}

void MediaListModel::refreshProgrammes() {
    // One notice per run of live rows.
    int first = -1;
    // Takes one step past the last row, where `live` is false, so a run that reaches the end of
    // the list is announced too.
    for (int row = 0; row <= count(); ++row) {
        const bool live = row < count() && at(row).kind() == ContentKind::live;
        if (live && first < 0) first = row;
        if (!live && first >= 0) {
            Q_EMIT dataChanged(index(first), index(row - 1), {SubtitleRole, NowPlayingRole});
            first = -1;
        }
    }
}

// Walks both lists once, matching `rows` as a subsequence of `m_rows`. Showing 7, 8, 9, 4, 5 and
// given 7, 4, it collects the runs (1, 2) and (4, 4), then erases row 4 first and rows 1 to 2
// after it.
bool MediaListModel::narrow(const MediaList &catalogue, const Rows &rows) {
    if (catalogue != m_catalogue || rows.size() >= m_rows.size()) return false;
    // The runs of rows that are gone, first to last.
    std::vector<std::pair<int, int>> gone;
    size_t kept = 0;
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (kept < rows.size() && rows[kept] == m_rows[row]) {
            ++kept;
        } else if (!gone.empty() && gone.back().second == int(row) - 1) {
            gone.back().second = int(row);
        } else {
            gone.emplace_back(int(row), int(row));
        }
    }
    // Some of `rows` found no partner in order, so this is no mere removal. Nothing has been
    // changed up to here.
    if (kept != rows.size()) return false;
    // From the last run back, so the rows before each run keep their numbers.
    for (auto run = gone.crbegin(); run != gone.crend(); ++run) {
        beginRemoveRows({}, run->first, run->second);
        m_rows.erase(m_rows.begin() + run->first, m_rows.begin() + run->second + 1);
        endRemoveRows();
    }
    Q_EMIT countChanged();
    return true;
}

int MediaListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant MediaListModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MediaItem &item = at(index.row());
    // Called only by the two roles that show it, so other cells never ask for the guide.
    const auto nowPlaying = [&]() -> QString {
        if (!m_app || item.kind() != ContentKind::live) return {};
        const QList<Programme> programmes = m_app->nowNext(item);
        return programmes.isEmpty() ? QString() : programmes.first().title();
    };
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return item.name();
    case GroupRole:
        return item.group();
    case KindRole:
        return contentKindName(item.kind());
    case LogoRole:
        return item.logo();
    case RatingRole:
        return item.rating() ? QVariant(*item.rating()) : QVariant();
    case FavoriteRole:
        return m_app && m_app->isFavorite(item.id());
    case SubtitleRole: {
        if (const QString title = nowPlaying(); !title.isEmpty()) return title;
        if (const auto year = item.year())
            return QString::number(*year) + QStringLiteral(" · ") + item.group();
        return {};
    }
    case NowPlayingRole: {
        const QString title = nowPlaying();
        return title.isEmpty() ? item.group() : title;
    }
    case ProgressRole: {
        if (!m_app) return {};
        const auto found = m_app->progress().constFind(item.id());
        // A duration below 1 would make the division below meaningless; 30 of 120 seconds gives
        // 0.25.
        if (found == m_app->progress().cend() || found->duration < 1) return {};
        return double(found->seconds) / double(found->duration);
    }
    case IdRole:
        return item.id();
    case NumberRole:
        return item.number().value_or(0);
    default:
        return {};
    }
}

QHash<int, QByteArray> MediaListModel::roleNames() const {
    // The default role names are left out, so QML sees just these; `id` is a reserved word there,
    // hence `itemId`.
    return {{NameRole, "name"},         {GroupRole, "group"},           {KindRole, "kind"},
            {LogoRole, "logo"},         {RatingRole, "rating"},         {FavoriteRole, "favorite"},
            {SubtitleRole, "subtitle"}, {NowPlayingRole, "nowPlaying"}, {ProgressRole, "progress"},
            {IdRole, "itemId"},         {NumberRole, "number"}};
}

} // namespace jel
