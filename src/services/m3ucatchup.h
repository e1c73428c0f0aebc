#pragma once

#include "models/catchup.h"

#include <QByteArrayView>
#include <optional>

namespace jel {

// The archive attributes of one directive line, as written: views into the line.
struct CatchupAttributes {
    std::optional<QByteArrayView> kind; // catchup, or catchup-type
    std::optional<QByteArrayView> days, source, correction;
    std::optional<QByteArrayView> timeshift, recordDays; // the older form: timeshift, tvg-rec

    // Keeps the value when the key (in any ASCII case) is one of these; false when it is not.
    bool take(QByteArrayView key, QByteArrayView value);

    friend bool operator==(const CatchupAttributes &, const CatchupAttributes &) = default;
};

// An entry's archive, from its own attributes and the defaults of the #EXTM3U line before it.
struct M3uCatchup {
    CatchupKind kind = CatchupKind::none;
    int days = 0;
    QByteArrayView source;
    int correction = 0; // minutes

    // Any value that cannot be read leaves the entry without an archive.
    [[nodiscard]] static M3uCatchup of(const CatchupAttributes &entry,
                                       const CatchupAttributes &header);
};

} // namespace jel
