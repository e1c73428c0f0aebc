/*
 * Packs a catalogue entry into one run of bytes plus small numeric fields, and reads it back. The
 * constructor joins the texts in TextField order and records where each ends; utf8 recovers a text
 * from two neighbouring ends. Optional values have a presence bit, because zero or empty can be a
 * real value. Fields carries views in both directions: the constructor copies what they show, and
 * fields lends views into the run, from which withLogo builds a changed copy.
 */
#include "mediaitem.h"

#include "text.h"

#include <algorithm>
#include <cstdlib>

namespace jel {

const QString &uncategorized() {
    static const QString text = QStringLiteral("Uncategorized");
    return text;
}

// The range is checked while the number is still 64 bits wide, so narrowing it to int cannot
// change it.
std::optional<int> readChannelNumber(QByteArrayView text) noexcept {
    const std::optional<qint64> number = readInteger(text);
    if (number && *number >= 1 && *number <= maxChannelNumber) return int(*number);
    return std::nullopt;
}

MediaItem::MediaItem(const Fields &f, TextArena *arena)
    : m_id(f.id)
    , m_group(f.group)
    , m_headers(f.headers)
    , m_kind(quint8(f.kind)) {
    // The order must match TextField, since utf8 uses the enumerator as index. The last slot, for
    // the archive template, stays empty until the archive has been accepted.
    std::array<QByteArrayView, TextFieldCount> texts = {f.name,
                                                        f.url,
                                                        f.logo,
                                                        f.epgId,
                                                        f.seriesId.value_or(QByteArrayView()),
                                                        f.streamId.value_or(QByteArrayView()),
                                                        f.guideName,
                                                        QByteArrayView()};
    // All three conditions must hold. If one fails, the template is dropped too and the catch-up
    // members keep their defaults.
    const bool hasCatchup = f.catchupKind != CatchupKind::none && f.catchupDays >= 1 &&
                            std::abs(f.catchupCorrection) <= maxCatchupCorrectionHours * 60;
    if (hasCatchup) texts[size_t(CatchupSource)] = f.catchupSource;
    qsizetype total = 0;
    for (int i = 0; i < TextFieldCount; ++i) {
        total += texts[size_t(i)].size();
        // Ends are running totals: a 4-byte name and a 10-byte address give 4 and 14, so the
        // address is read from offset 4 with length 10. An empty text repeats the end before it.
        m_ends[size_t(i)] = quint32(total);
    }
    std::shared_ptr<char> run = arena ? arena->allocate(total) : TextArena::single(total);
    char *out = run.get();
    for (const auto &t : texts) {
        // An empty view may hold a null pointer, which memcpy must not receive even for zero
        // bytes.
        if (!t.isEmpty()) memcpy(out, t.data(), size_t(t.size()));
        out += t.size();
    }
    m_texts = std::move(run);
    if (f.seriesId) m_present |= HasSeriesId;
    if (f.streamId) m_present |= HasStreamId;
    if (f.added) {
        m_present |= HasAdded;
        m_added = *f.added;
    }
    if (f.year) {
        m_present |= HasYear;
        m_year = *f.year;
    }
    // NaN fails both comparisons and is dropped as well; if kept, it would make an entry unequal
    // to itself.
    if (f.rating && *f.rating >= 0.0 && *f.rating <= 10.0) {
        m_present |= HasRating;
        m_rating = *f.rating;
    }
    if (f.number && *f.number >= 1 && *f.number <= maxChannelNumber) {
        m_present |= HasNumber;
        m_number = *f.number;
    }
    if (hasCatchup) {
        m_catchupKind = quint8(f.catchupKind);
        // Capped before the cast, so a large depth becomes the maximum instead of wrapping.
        m_catchupDays = quint16(std::min(f.catchupDays, maxCatchupDays));
        m_catchupCorrection = qint16(f.catchupCorrection);
    }
}

QByteArrayView MediaItem::utf8(TextField field) const {
    const quint32 begin = field == 0 ? 0 : m_ends[size_t(field) - 1];
    return QByteArrayView(m_texts.get() + begin, m_ends[size_t(field)] - begin);
}

std::optional<QString> MediaItem::seriesId() const {
    return m_present & HasSeriesId ? std::optional(text(SeriesId)) : std::nullopt;
}

std::optional<QString> MediaItem::streamId() const {
    return m_present & HasStreamId ? std::optional(text(StreamId)) : std::nullopt;
}

std::optional<qint64> MediaItem::added() const {
    return m_present & HasAdded ? std::optional(m_added) : std::nullopt;
}

std::optional<int> MediaItem::year() const {
    return m_present & HasYear ? std::optional(m_year) : std::nullopt;
}

std::optional<double> MediaItem::rating() const {
    return m_present & HasRating ? std::optional(m_rating) : std::nullopt;
}

std::optional<int> MediaItem::number() const {
    return m_present & HasNumber ? std::optional(m_number) : std::nullopt;
}

MediaItem::Fields MediaItem::fields() const {
    Fields f;
    f.id = m_id;
    f.name = utf8(Name);
    f.url = utf8(Url);
    f.kind = kind();
    f.group = m_group;
    f.logo = utf8(Logo);
    f.epgId = utf8(EpgId);
    f.guideName = utf8(GuideName);
    // An absent id stays nullopt rather than an empty text, so an entry rebuilt from these fields
    // gets the same presence bits.
    if (m_present & HasSeriesId) f.seriesId = utf8(SeriesId);
    if (m_present & HasStreamId) f.streamId = utf8(StreamId);
    f.added = added();
    f.year = year();
    f.rating = rating();
    f.number = number();
    f.headers = m_headers;
    f.catchupKind = catchupKind();
    f.catchupDays = m_catchupDays;
    f.catchupSource = utf8(CatchupSource);
    f.catchupCorrection = m_catchupCorrection;
    return f;
}

MediaItem MediaItem::withLogo(const QString &logo) const {
    // Fields holds only a view of the logo, so this buffer has to live until the constructor has
    // copied it.
    const QByteArray utf8Logo = logo.toUtf8();
    Fields f = fields();
    f.logo = utf8Logo;
    return MediaItem(f);
}

// Comparing the ends makes one comparison of the whole run enough: "ab" then "c" and "a" then "bc"
// have the same bytes but different ends. The presence bits tell an empty id from an absent one.
bool operator==(const MediaItem &a, const MediaItem &b) {
    return a.m_id == b.m_id && a.m_ends == b.m_ends &&
           QByteArrayView(a.m_texts.get(), a.m_ends.back()) ==
               QByteArrayView(b.m_texts.get(), b.m_ends.back()) &&
           a.m_group == b.m_group && a.m_headers == b.m_headers && a.m_kind == b.m_kind &&
           a.added() == b.added() && a.year() == b.year() && a.rating() == b.rating() &&
           a.number() == b.number() && a.m_present == b.m_present &&
           a.m_catchupKind == b.m_catchupKind && a.m_catchupDays == b.m_catchupDays &&
           a.m_catchupCorrection == b.m_catchupCorrection;
}

} // namespace jel
