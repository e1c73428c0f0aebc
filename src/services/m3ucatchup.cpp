/*
 * Gathers the archive attributes of a line, then settles an entry's archive from its own
 * attributes and the header's. Attributes are first kept as plain views, and numbers are read only
 * once the choice between entry and header is made. The outcome is either filled in whole or left
 * at its defaults. Its source still points into the line it came from, which must outlive it.
 */
#include "m3ucatchup.h"

#include "models/text.h"

#include <algorithm>
#include <cmath>

namespace jel {

namespace {

// A depth of whole days, 1 or more; more than maxCatchupDays are kept as that.
std::optional<int> daysOf(QByteArrayView text) {
    const std::optional<qint64> days = readInteger(text);
    if (!days || *days < 1) return std::nullopt;
    // The limit is applied in 64 bits, before narrowing to int.
    return int(std::min<qint64>(*days, maxCatchupDays));
}

// Hours, with a fraction and a sign allowed, as whole minutes.
std::optional<int> minutesOf(QByteArrayView text) {
    const std::optional<double> hours = readDecimal(text);
    // The finite check is needed for NaN, which would pass the comparison. Within the limit, -1.5
    // hours become -90 minutes.
    if (!hours || !std::isfinite(*hours) || std::abs(*hours) > maxCatchupCorrectionHours)
        return std::nullopt;
    return int(std::lround(*hours * 60));
}

} // namespace

// A repeated key replaces the earlier value, and the two spellings of the kind share one field, so
// the later one counts.
bool CatchupAttributes::take(QByteArrayView key, QByteArrayView value) {
    if (equalsIgnoringAsciiCase(key, "catchup") || equalsIgnoringAsciiCase(key, "catchup-type"))
        kind = value;
    else if (equalsIgnoringAsciiCase(key, "catchup-days"))
        days = value;
    else if (equalsIgnoringAsciiCase(key, "catchup-source"))
        source = value;
    else if (equalsIgnoringAsciiCase(key, "catchup-correction"))
        correction = value;
    else if (equalsIgnoringAsciiCase(key, "timeshift"))
        timeshift = value;
    else if (equalsIgnoringAsciiCase(key, "tvg-rec"))
        recordDays = value;
    else
        return false;
    return true;
}

M3uCatchup M3uCatchup::of(const CatchupAttributes &entry, const CatchupAttributes &header) {
    // The older form: the entry's own positive number of days makes it a "shift" archive,
    // unless the entry names its kind itself.
    std::optional<int> shiftDays;
    // The first usable number wins: timeshift "0" with tvg-rec "7" gives 7 days.
    for (const auto &older : {entry.timeshift, entry.recordDays}) {
        if (older && !shiftDays) shiftDays = daysOf(*older);
    }
    // Presence decides, not content: an empty value on the entry still hides the header's.
    const std::optional<QByteArrayView> kindText = entry.kind ? entry.kind : header.kind;
    const std::optional<QByteArrayView> daysText = entry.days ? entry.days : header.days;
    const std::optional<QByteArrayView> source = entry.source ? entry.source : header.source;
    const std::optional<QByteArrayView> correction =
        entry.correction ? entry.correction : header.correction;

    M3uCatchup catchup;
    std::optional<CatchupKind> kind;
    std::optional<int> days;
    // A kind from the header does not prevent this; only the entry's own does.
    if (shiftDays && !entry.kind) {
        kind = CatchupKind::shift;
        days = shiftDays;
    } else if (kindText) {
        kind = catchupKindFromName(trimmed(*kindText));
        // The default stands in for absent days only. Days that are present but unreadable leave
        // the entry without an archive.
        days = daysText ? daysOf(*daysText) : std::optional(defaultCatchupDays);
    }
    if (!kind || !days) return catchup;
    const std::optional<int> minutes = correction ? minutesOf(*correction) : std::optional(0);
    if (!minutes) return catchup;
    catchup.kind = *kind;
    catchup.days = *days;
    catchup.source = source.value_or(QByteArrayView());
    catchup.correction = *minutes;
    return catchup;
}

} // namespace jel
