/*
 * Turns the JSON entries of an account's stream lists into catalogue items. The constructor
 * prepares what the entries of a list share: the prefixes of ids and addresses, and the group name
 * of each category. For each entry, add() then collects the known members in one pass, drops the
 * entry if its id or extension is unfit, fills the fields and appends the item. The buffers in
 * State are reused from entry to entry, so one object must not be used by two threads at once.
 */
#include "accountitems.h"

#include "accountaddress.h"
#include "models/stableid.h"
#include "models/text.h"
#include "models/textarena.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <unordered_map>

namespace jel {

namespace {

const std::array<AccountKind, 3> kinds{{
    {ContentKind::live, QStringLiteral("get_live_categories"), QStringLiteral("get_live_streams"),
     "stream_id", true},
    {ContentKind::movie, QStringLiteral("get_vod_categories"), QStringLiteral("get_vod_streams"),
     "stream_id", false},
    {ContentKind::series, QStringLiteral("get_series_categories"), QStringLiteral("get_series"),
     "series_id", false},
}};

// Being transparent, together with std::equal_to<>, lets `groups` be searched with a string_view,
// without building a std::string for every entry.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};

// The members of a stream entry that make an item; the last of a repeated key counts.
struct Entry {
    JsonValue id, name, number, categoryId, icon, cover, epgId, added, lastModified, year, rating,
        rating5, extension, archive, archiveDays;

    // One walk over the object fills the slots, in place of a search per member; keys without a
    // slot are skipped.
    Entry(const JsonValue &object, std::string_view idKey) {
        for (const auto &[key, value] : object.children()) {
            if (JsonValue *slot = find(key, idKey)) *slot = value;
        }
    }

    // The slot for a key, or nullptr when the key is not used. Switching on the length first
    // leaves at most two comparisons per key after the id's. A new key must go under the case of
    // its exact length, or it will never match: "tv_archive" has 10 characters,
    // "tv_archive_duration" 19.
    JsonValue *find(std::string_view key, std::string_view idKey) {
        if (key == idKey) return &id;
        switch (key.size()) {
        case 3:
            return key == "num" ? &number : nullptr;
        case 4:
            return key == "name" ? &name : key == "year" ? &year : nullptr;
        case 5:
            return key == "cover" ? &cover : key == "added" ? &added : nullptr;
        case 6:
            return key == "rating" ? &rating : nullptr;
        case 10:
            return key == "tv_archive" ? &archive : nullptr;
        case 11:
            return key == "category_id" ? &categoryId : key == "stream_icon" ? &icon : nullptr;
        case 13:
            return key == "last_modified"   ? &lastModified
                   : key == "rating_5based" ? &rating5
                                            : nullptr;
        case 14:
            return key == "epg_channel_id" ? &epgId : nullptr;
        case 19:
            return key == "container_extension"   ? &extension
                   : key == "tv_archive_duration" ? &archiveDays
                                                  : nullptr;
        default:
            return nullptr;
        }
    }
};

// The text of a value ("null" when missing), viewed or written into `scratch`.
QByteArrayView textOf(const JsonValue &value, QByteArray &scratch) {
    // The text of an object or array lies in `scratch`, so the returned view holds only until that
    // buffer is written again.
    const JsonValue::Type type = value.type();
    if (type != JsonValue::Type::object && type != JsonValue::Type::array)
        return value.scalarUtf8();
    scratch = value.json();
    return scratch;
}

// "rating" on a 0–10 scale, else "rating_5based" doubled; only values within 0–10 count.
std::optional<double> ratingOf(const Entry &entry, QByteArray &scratch) {
    // The five-based rating stands in only when "rating" is absent, not when it is present but
    // unreadable. A "rating_5based" of 4.2 gives 8.4; one of 6 gives 12 and is dropped by the
    // range check, which comes after the doubling.
    const bool fiveBased = entry.rating.isAbsent();
    std::optional<double> rating =
        readDecimal(textOf(fiveBased ? entry.rating5 : entry.rating, scratch));
    if (rating && fiveBased) *rating *= 2;
    if (rating && *rating >= 0 && *rating <= 10) return rating;
    return std::nullopt;
}

} // namespace

std::span<const AccountKind> accountKinds() {
    return kinds;
}

struct AccountItems::State {
    // A reference, so the kind given to the constructor must outlive this object. The entries of
    // accountKinds() do, being static.
    const AccountKind &kind;
    QByteArray idPrefix;  // source url/username/kind name/
    QByteArray urlPrefix; // base/kind/username/password/ (none for series)
    std::unordered_map<std::string, QString, TextHash, std::equal_to<>> groups;
    Sha256 sha;
    TextArena arena;
    // Texts kept until the item is built have a scratch buffer of their own (0 to 2, 4 and 5).
    // Number 3 is for values used up at once.
    QByteArray key, url, scratch[6];
};

AccountItems::AccountItems(const PlaylistSource &source, const AccountKind &kind,
                           const JsonValue &categories, QList<MediaItem> items)
    : m_state(new State{kind, {}, {}, {}, {}, {}, {}, {}, {}})
    , m_items(std::move(items)) {
    State &s = *m_state;
    // The kind is part of the prefix because the same number can occur in two lists, as a movie
    // and as a live channel. The password is not, so changing it alone leaves the item ids as they
    // were.
    s.idPrefix =
        (source.url + u'/' + source.username + u'/' + contentKindName(kind.kind) + u'/').toUtf8();
    if (kind.kind != ContentKind::series)
        s.urlPrefix = streamPrefix(source, contentKindName(kind.kind)).toUtf8();
    for (const auto &[unused, category] : categories.children()) {
        if (!category.isObject()) continue;
        const JsonValue name = category["category_name"];
        // When a category id is repeated, the last name wins.
        s.groups.insert_or_assign(category["category_id"].textUtf8().toStdString(),
                                  name.isAbsent() ? uncategorized() : name.text());
    }
}

AccountItems::~AccountItems() = default;

void AccountItems::add(const JsonValue &object) {
    if (!object.isObject()) return;
    State &s = *m_state;
    const Entry entry(object, s.kind.idKey);

    const QByteArrayView id = entry.id.isAbsent() ? "" : textOf(entry.id, s.scratch[0]);
    if (!isAsciiDigits(id)) return;
    // A fixed extension overrides whatever the entry says; otherwise a missing one counts as
    // "mp4".
    const QByteArrayView extension = s.kind.fixedExtension ? "ts"
                                     : entry.extension.isAbsent()
                                         ? "mp4"
                                         : textOf(entry.extension, s.scratch[1]);
    if (!isAsciiAlphanumeric(extension)) return;

    MediaItem::Fields fields;
    // Assigning the prefix and appending starts the key afresh for each entry; `url` is built the
    // same way below. With id 42 and a live kind, the address ends in "/42.ts".
    s.key = s.idPrefix;
    s.key += id;
    fields.id = s.sha.digest(s.key);
    fields.name = entry.name.isAbsent() ? "Untitled" : textOf(entry.name, s.scratch[2]);
    // A series has no address of its own to play, so it carries its id in place of one.
    if (s.kind.kind != ContentKind::series) {
        s.url = s.urlPrefix;
        s.url += id;
        s.url += '.';
        s.url += extension;
        fields.url = s.url;
    } else {
        fields.seriesId = id;
    }
    fields.kind = s.kind.kind;
    const QByteArrayView category = textOf(entry.categoryId, s.scratch[3]);
    // The lookup has to come before scratch[3] is used again below, since `category` may view it.
    // An entry whose category is not listed keeps the default group.
    const auto group = s.groups.find(std::string_view(category.data(), size_t(category.size())));
    if (group != s.groups.end()) fields.group = group->second;
    if (!entry.icon.isAbsent())
        fields.logo = textOf(entry.icon, s.scratch[4]);
    else if (!entry.cover.isAbsent())
        fields.logo = textOf(entry.cover, s.scratch[4]);
    if (!entry.epgId.isAbsent()) fields.epgId = textOf(entry.epgId, s.scratch[5]);
    fields.streamId = id;
    fields.added = readInteger(
        textOf(entry.added.isAbsent() ? entry.lastModified : entry.added, s.scratch[3]));
    // The range is checked on the wide integer, before the cast to int could change the value.
    if (const auto year = readInteger(textOf(entry.year, s.scratch[3]));
        year && *year >= std::numeric_limits<int>::min() &&
        *year <= std::numeric_limits<int>::max())
        fields.year = int(*year);
    fields.rating = ratingOf(entry, s.scratch[3]);
    // Lists of movies and series number their entries too, merely in order.
    if (s.kind.kind == ContentKind::live) {
        fields.number = readChannelNumber(textOf(entry.number, s.scratch[3]));
        // An archive of "tv_archive_duration" days, when "tv_archive" is 1 (number or text).
        const std::optional<qint64> days = readInteger(textOf(entry.archiveDays, s.scratch[3]));
        // Both members must agree: an archive flag of 1 with a duration of 0 gives no catch-up.
        // The cap is applied in 64 bits, so a huge duration is cut to maxCatchupDays before it is
        // narrowed.
        if (readInteger(textOf(entry.archive, s.scratch[3])) == 1 && days && *days >= 1) {
            fields.catchupKind = CatchupKind::xc;
            fields.catchupDays = int(std::min<qint64>(*days, maxCatchupDays));
        }
    }
    m_items.append(MediaItem(fields, &s.arena));
}

} // namespace jel
