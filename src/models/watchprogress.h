#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <optional>

namespace jel {

// The saved position of one movie or episode.
struct WatchProgress {
    qint64 seconds = 0;  // position reached, > 0
    qint64 duration = 0; // total length; 0 or less when the length was not reported
    QDateTime watched;   // local time of the save

    // Worth resuming: ten seconds in or more, and not in the last 30 seconds of a known length.
    // The one rule of playback, the details page, the episodes' labels and "Continue watching".
    [[nodiscard]] bool resumable() const {
        return seconds >= 10 && (duration <= 0 || seconds < duration - 30);
    }

    // The stored form: {"seconds": int, "duration": int, "watched": local ISO-8601 text}.
    [[nodiscard]] QByteArray toJson() const;
    // Throws FormatError when the value breaks the stored form.
    [[nodiscard]] static WatchProgress fromJson(const QJsonValue &value);

    friend bool operator==(const WatchProgress &, const WatchProgress &) = default;
};

// Local time as YYYY-MM-DDTHH:MM:SS.mmm without a zone; years outside 0–9999 get six digits
// and a sign.
[[nodiscard]] QString isoLocalText(const QDateTime &time);
// An ISO-8601 date and time; without a zone it is local time. Nothing when it does not parse.
[[nodiscard]] std::optional<QDateTime> parseIsoDateTime(QStringView text);

} // namespace jel
