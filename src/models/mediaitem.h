#pragma once

#include "catchup.h"
#include "kinds.h"
#include "stableid.h"
#include "textarena.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <utility>

namespace jel {

// Extra request headers for playing an entry, in insertion order.
using HttpHeaders = QList<std::pair<QString, QString>>;

// The category of entries whose source names none.
[[nodiscard]] const QString &uncategorized();

// The highest channel number an entry keeps.
inline constexpr int maxChannelNumber = 99'999;
// A channel number as playlists and providers write it: a whole number from 1 to
// maxChannelNumber, with white space around it allowed; none for anything else.
[[nodiscard]] std::optional<int> readChannelNumber(QByteArrayView text) noexcept;

// One playable or browsable entry of a catalogue. An immutable value kept compact, because a
// catalogue holds up to a million of them: its texts are one UTF-8 run (in an arena block when
// the producer has one), the id is kept as its 32 digest bytes, and the group and headers are
// shared with the entries that repeat them.
class MediaItem {
public:
    // Everything a producer fills in; texts are UTF-8 and copied.
    struct Fields {
        Digest id{};
        QByteArrayView name;
        QByteArrayView url;
        ContentKind kind = ContentKind::live;
        QString group = uncategorized();
        QByteArrayView logo;
        QByteArrayView epgId;
        // The name the playlist gives the channel for its guide (tvg-name), if any.
        QByteArrayView guideName;
        std::optional<QByteArrayView> seriesId;
        std::optional<QByteArrayView> streamId;
        std::optional<qint64> added;
        std::optional<int> year;
        std::optional<double> rating; // kept only within 0–10
        // The channel's number in its source's lineup; kept only within 1–maxChannelNumber.
        std::optional<int> number;
        HttpHeaders headers;
        // The channel's archive: none, or a kind with its depth (1–maxCatchupDays; more is kept
        // as the most), its address template (the playlist's catchup-source) and the minutes
        // added to a programme's times (within maxCatchupCorrectionHours either way). An
        // archive outside these is none.
        CatchupKind catchupKind = CatchupKind::none;
        int catchupDays = 0;
        QByteArrayView catchupSource;
        int catchupCorrection = 0;
    };

    MediaItem()
        : MediaItem(Fields{}) {}
    // With an arena, the texts are stored in its shared blocks (for bulk producers).
    explicit MediaItem(const Fields &fields, TextArena *arena = nullptr);

    [[nodiscard]] QString id() const { return toHex(m_id); }
    [[nodiscard]] const Digest &digest() const { return m_id; }
    [[nodiscard]] QString name() const { return text(Name); }
    [[nodiscard]] QString url() const { return text(Url); }
    [[nodiscard]] ContentKind kind() const { return ContentKind(m_kind); }
    [[nodiscard]] const QString &group() const { return m_group; }
    [[nodiscard]] QString logo() const { return text(Logo); }
    [[nodiscard]] QString epgId() const { return text(EpgId); }
    [[nodiscard]] QString guideName() const { return text(GuideName); }
    [[nodiscard]] std::optional<QString> seriesId() const;
    [[nodiscard]] std::optional<QString> streamId() const;
    [[nodiscard]] std::optional<qint64> added() const;
    [[nodiscard]] std::optional<int> year() const;
    [[nodiscard]] std::optional<double> rating() const;
    [[nodiscard]] std::optional<int> number() const;
    [[nodiscard]] const HttpHeaders &headers() const { return m_headers; }
    [[nodiscard]] CatchupKind catchupKind() const { return CatchupKind(m_catchupKind); }
    [[nodiscard]] int catchupDays() const { return m_catchupDays; }
    [[nodiscard]] QString catchupSource() const { return text(CatchupSource); }
    // In minutes.
    [[nodiscard]] int catchupCorrection() const { return m_catchupCorrection; }

    [[nodiscard]] QByteArrayView nameUtf8() const { return utf8(Name); }
    [[nodiscard]] QByteArrayView urlUtf8() const { return utf8(Url); }

    // A copy that differs only in its artwork.
    [[nodiscard]] MediaItem withLogo(const QString &logo) const;
    // Everything this entry holds, with views into its own texts: valid while it lives.
    [[nodiscard]] Fields fields() const;

    friend bool operator==(const MediaItem &a, const MediaItem &b);

private:
    enum TextField {
        Name,
        Url,
        Logo,
        EpgId,
        SeriesId,
        StreamId,
        GuideName,
        CatchupSource,
        TextFieldCount
    };
    enum Presence : quint8 {
        HasSeriesId = 1,
        HasStreamId = 2,
        HasAdded = 4,
        HasYear = 8,
        HasRating = 16,
        HasNumber = 32
    };

    [[nodiscard]] QByteArrayView utf8(TextField field) const;
    [[nodiscard]] QString text(TextField field) const { return QString::fromUtf8(utf8(field)); }

    Digest m_id{};
    std::shared_ptr<const char> m_texts;
    std::array<quint32, TextFieldCount> m_ends{};
    QString m_group;
    HttpHeaders m_headers;
    qint64 m_added = 0;
    double m_rating = 0;
    qint32 m_year = 0;
    qint32 m_number = 0;
    // The small fields share the last eight bytes.
    qint16 m_catchupCorrection = 0;
    quint16 m_catchupDays = 0;
    quint8 m_kind = 0; // a ContentKind
    quint8 m_present = 0;
    quint8 m_catchupKind = 0; // a CatchupKind
};

} // namespace jel

Q_DECLARE_TYPEINFO(jel::MediaItem, Q_RELOCATABLE_TYPE);
