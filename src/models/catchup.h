#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace jel {

// How a live channel's archive makes the address of a past programme.
enum class CatchupKind : quint8 {
    none,
    fullAddress, // the source, filled in, is the whole address (a playlist's "default")
    append,      // the source, filled in, follows the live address
    shift,       // "?utc=…&lutc=…" follows the live address
    flussonic,   // the live address's last segment names the time
    xc,          // the provider's /timeshift/ path
};

// The archive of a channel that says nothing of its depth reaches this many days back.
inline constexpr int defaultCatchupDays = 3;
// Depths past this are kept as this.
inline constexpr int maxCatchupDays = 9'999;
// A correction of the programmes' times of more hours than this either way is not taken.
inline constexpr int maxCatchupCorrectionHours = 168;

// "default", "append", "shift", "flussonic", "xc"; "" for none.
[[nodiscard]] QString catchupKindName(CatchupKind kind);
// The kind a playlist names, in any ASCII case, with the other names of flussonic ("fs",
// "flussonic-hls", "flussonic-ts"); none for "" and anything unknown.
[[nodiscard]] std::optional<CatchupKind> catchupKindFromName(QByteArrayView name);

} // namespace jel
