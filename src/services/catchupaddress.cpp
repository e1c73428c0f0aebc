/*
 * Works out the address that replays a past programme from a channel's live address and archive
 * settings. catchupAddress() first checks the programme against the archive's reach, then shifts
 * its times by the channel's correction and hands them to the builder for the channel's catch-up
 * kind. Some builders fill placeholders in a template, others rewrite the live address as text. A
 * builder that can't make sense of its input returns nothing, and this ends in the same exception
 * as a programme outside the archive. No state is kept between calls.
 */
#include "catchupaddress.h"

#include "models/text.h"

#include <QDateTime>
#include <optional>

namespace jel {

namespace {

// A programme's times as they go into the address: start and stop with the correction added.
struct Times {
    qint64 start = 0;
    qint64 stop = 0;
    // The current time, which takes no correction.
    qint64 now = 0;
};

// a / b rounded down; b > 0.
qint64 floorDivided(qint64 a, qint64 b) {
    // C++ division rounds toward zero, so a negative quotient with a remainder needs one less: -90
    // / 60 is -1 with remainder -30, and becomes -2. An offset can be negative when the correction
    // moves the start past the current time.
    return a / b - (a % b != 0 && a < 0 ? 1 : 0);
}

// A divisor as a placeholder writes it: a whole number, 1 or more.
std::optional<qint64> divisorOf(QStringView text) {
    // Refusing 0 here is what keeps floorDivided() from dividing by zero.
    const std::optional<qint64> divisor = readInteger(text.toUtf8());
    return divisor && *divisor >= 1 ? divisor : std::nullopt;
}

// `seconds` in UTC, written by the letters of `format`: Y m d H M S, any other character kept.
QString formatted(qint64 seconds, QStringView format) {
    const QDateTime time = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
    const QDate date = time.date();
    const QTime clock = time.time();
    const auto padded = [](int number, int width) {
        return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
    };
    QString out;
    // Letters are replaced one by one wherever they stand, and case matters: "m" is the month, "M"
    // the minute. For 0 seconds, "Y-m-d:H" gives "1970-01-01:00".
    for (const QChar c : format) {
        switch (c.unicode()) {
        case 'Y':
            out += padded(date.year(), 4);
            break;
        case 'm':
            out += padded(date.month(), 2);
            break;
        case 'd':
            out += padded(date.day(), 2);
            break;
        case 'H':
            out += padded(clock.hour(), 2);
            break;
        case 'M':
            out += padded(clock.minute(), 2);
            break;
        case 'S':
            out += padded(clock.second(), 2);
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The value of "{name}", or none for a name that is not a placeholder.
std::optional<QString> braceValue(QStringView name, const Times &t, QStringView catchupId) {
    if (name == u"utc") return QString::number(t.start);
    if (name == u"utcend") return QString::number(t.stop);
    if (name == u"lutc") return QString::number(t.now);
    if (name == u"duration") return QString::number(t.stop - t.start);
    if (name == u"catchup-id") return catchupId.toString();
    // A single letter stands for that part of the start time, so {Y} is the same as {utc:Y}.
    if (name.size() == 1 && QStringView(u"YmdHMS").contains(name[0]))
        return formatted(t.start, name);
    // What is left has the form key:argument. The argument is a time format for "utc" and
    // "utcend", and a divisor for "duration" and "offset": a programme of 5400 seconds turns
    // {duration:60} into 90.
    const qsizetype colon = name.indexOf(u':');
    if (colon < 0) return std::nullopt;
    const QStringView key = name.first(colon);
    const QStringView argument = name.sliced(colon + 1);
    if (key == u"utc") return formatted(t.start, argument);
    if (key == u"utcend") return formatted(t.stop, argument);
    if (key != u"duration" && key != u"offset") return std::nullopt;
    const std::optional<qint64> divisor = divisorOf(argument);
    // With an unusable divisor the placeholder counts as unknown, and filled() leaves it in the
    // text.
    if (!divisor) return std::nullopt;
    const qint64 seconds = key == u"duration" ? t.stop - t.start : t.now - t.start;
    return QString::number(floorDivided(seconds, *divisor));
}

// The value of "${name}", or none.
std::optional<QString> dollarValue(QStringView name, const Times &t) {
    if (name == u"start") return QString::number(t.start);
    if (name == u"end") return QString::number(t.stop);
    if (name == u"now" || name == u"timestamp") return QString::number(t.now);
    if (name == u"duration") return QString::number(t.stop - t.start);
    if (name == u"offset") return QString::number(t.now - t.start);
    return std::nullopt;
}

// `text` with every placeholder replaced; what replaces one is not read again.
QString filled(QStringView text, const Times &t, QStringView catchupId) {
    QString out;
    out.reserve(text.size() + 32);
    qsizetype i = 0;
    while (i < text.size()) {
        // Both spellings are recognised here because they have different sets of names; `open`
        // below is the position of the brace in either case.
        const bool dollar = text[i] == u'$' && i + 1 < text.size() && text[i + 1] == u'{';
        if (dollar || text[i] == u'{') {
            const qsizetype open = dollar ? i + 1 : i;
            const qsizetype close = text.indexOf(u'}', open + 1);
            if (close >= 0) {
                const QStringView name = text.sliced(open + 1, close - open - 1);
                const std::optional<QString> value =
                    dollar ? dollarValue(name, t) : braceValue(name, t, catchupId);
                if (value) {
                    out += *value;
                    // Reading goes on after the closing brace in the source text, so braces inside
                    // a filled-in catchup id are never taken for placeholders.
                    i = close + 1;
                    continue;
                }
            }
        }
        // Without a value, just one character is copied and the search resumes at the next. A
        // placeholder further in is still found: "{a{utc}" keeps "{a" and fills in {utc}.
        out += text[i++];
    }
    return out;
}

// Where the query or fragment of an address starts, or its end.
qsizetype pathEnd(QStringView address) {
    for (qsizetype i = 0; i < address.size(); ++i)
        if (address[i] == u'?' || address[i] == u'#') return i;
    return address.size();
}

// Where the path of an address starts (after "scheme://authority"), or -1.
qsizetype pathStart(QStringView address) {
    const qsizetype scheme = address.indexOf(u"://");
    // An address that begins with "://" has no scheme and is refused, like one without "://".
    if (scheme <= 0) return -1;
    const qsizetype slash = address.indexOf(u'/', scheme + 3);
    return slash >= 0 && slash < pathEnd(address) ? slash : -1;
}

// The live address with "?utc=…&lutc=…" before its fragment ("&" when it has a query).
QString shifted(QStringView live, const Times &t) {
    // The fragment is set aside first, so that a "?" inside it isn't mistaken for a query and the
    // new parameters land before it.
    const qsizetype fragment = live.indexOf(u'#');
    const QStringView address = fragment < 0 ? live : live.first(fragment);
    QString out = address.toString();
    out += address.contains(u'?') ? u'&' : u'?';
    out += QStringLiteral("utc=") + QString::number(t.start) + QStringLiteral("&lutc=") +
           QString::number(t.now);
    if (fragment >= 0) out += live.sliced(fragment);
    return out;
}

// NAME.m3u8 as NAME-{utc}-{duration}.m3u8, mpegts or NAME.ts as timeshift_abs-{utc}.ts.
std::optional<QString> flussonic(QStringView live, const Times &t) {
    // Requiring a path makes sure the last slash found below is not one of the two after the
    // scheme.
    const qsizetype begin = pathStart(live);
    if (begin < 0) return std::nullopt;
    const qsizetype end = pathEnd(live);
    const qsizetype segment = live.first(end).lastIndexOf(u'/') + 1;
    const QStringView name = live.sliced(segment, end - segment);
    QString out = live.first(segment).toString();
    // With start 1000 and stop 4600, "index.m3u8" becomes "index-1000-3600.m3u8". The size test
    // refuses a bare ".m3u8", and the ending is copied from the name so that its case stays.
    if (name.endsWith(u".m3u8", Qt::CaseInsensitive) && name.size() > 5) {
        out += name.first(name.size() - 5);
        out += u'-' + QString::number(t.start) + u'-' + QString::number(t.stop - t.start);
        out += name.last(5);
    } else if (name == u"mpegts" ||
               (name.endsWith(u".ts", Qt::CaseInsensitive) && name.size() > 3)) {
        out += QStringLiteral("timeshift_abs-") + QString::number(t.start) + QStringLiteral(".ts");
    } else {
        return std::nullopt;
    }
    out += live.sliced(end);
    return out;
}

// BASE[/live]/USER/PASS/ID[.EXT] as BASE/timeshift/USER/PASS/MINUTES/YYYY-MM-DD:HH-MM/ID.EXT.
std::optional<QString> timeshift(QStringView live, const Times &t, const QTimeZone &zone) {
    const qsizetype begin = pathStart(live);
    if (begin < 0) return std::nullopt;
    const qsizetype end = pathEnd(live);
    // The segments are taken from the end, since the base in front can have any number of them.
    // Skipping the leading slash avoids an empty first segment.
    QList<QStringView> segments = live.sliced(begin + 1, end - begin - 1).split(u'/');
    if (segments.size() < 3) return std::nullopt;
    const QStringView file = segments.takeLast();
    const QStringView password = segments.takeLast();
    const QStringView user = segments.takeLast();
    const qsizetype dot = file.lastIndexOf(u'.');
    const QStringView id = dot < 0 ? file : file.first(dot);
    const QStringView extension = dot < 0 ? QStringView(u"ts") : file.sliced(dot + 1);
    // These checks tell an address of the expected form from any other that merely has three
    // segments. A file without a dot passes with "ts" as its extension.
    if (user.isEmpty() || password.isEmpty() || !isAsciiDigits(id.toLatin1()) ||
        !isAsciiAlphanumeric(extension.toLatin1()))
        return std::nullopt;
    // One "live" directly before the user name is dropped, as "timeshift" takes its place; other
    // base segments stay.
    if (!segments.isEmpty() && segments.last() == u"live") segments.removeLast();
    QString out = live.first(begin).toString();
    for (const QStringView segment : segments) {
        out += u'/';
        out += segment;
    }
    // Rounded up to whole minutes so that the end isn't cut off: 5400 seconds give 90, 5401 give
    // 91.
    const QString minutes = QString::number((t.stop - t.start + 59) / 60);
    const QString from =
        QDateTime::fromSecsSinceEpoch(t.start, zone).toString(QStringLiteral("yyyy-MM-dd:HH-mm"));
    for (const QStringView part :
         {QStringView(u"timeshift"), user, password, QStringView(minutes), QStringView(from)}) {
        out += u'/';
        out += part;
    }
    out += u'/';
    out += id;
    out += u'.';
    out += extension;
    out += live.sliced(end);
    return out;
}

} // namespace

ProviderException programmeNotInArchive() {
    return ProviderException(QStringLiteral("This programme is not available to watch again."));
}

// The reach is measured from the programme's start, and its limit is included: with 1 day, a start
// 86400 seconds ago is kept and one 86401 seconds ago is not. The days are widened before
// multiplying, as the product can exceed an int.
bool inArchive(const MediaItem &item, qint64 start, qint64 stop, qint64 now) {
    return item.catchupKind() != CatchupKind::none && start < stop && start < now &&
           now - start <= qint64(item.catchupDays()) * 86'400;
}

QString catchupAddress(const MediaItem &item, const QTimeZone &serverZone, qint64 start,
                       qint64 stop, QStringView catchupId, qint64 now) {
    if (!inArchive(item, start, stop, now)) throw programmeNotInArchive();
    // The correction is in minutes. It goes into the address only; the archive check above uses
    // the guide's uncorrected times.
    const qint64 correction = qint64(item.catchupCorrection()) * 60;
    const Times times{start + correction, stop + correction, now};
    const QString live = item.url();
    const QString source = item.catchupSource();
    std::optional<QString> address;
    switch (item.catchupKind()) {
    case CatchupKind::none:
        break;
    case CatchupKind::fullAddress:
        if (!source.isEmpty()) address = filled(source, times, catchupId);
        break;
    case CatchupKind::append:
        // Placeholders are filled in the template alone; the live address goes in front unchanged.
        if (!source.isEmpty()) address = live + filled(source, times, catchupId);
        break;
    case CatchupKind::shift:
        address = shifted(live, times);
        break;
    case CatchupKind::flussonic:
        address = flussonic(live, times);
        break;
    case CatchupKind::xc:
        address = timeshift(live, times, serverZone.isValid() ? serverZone : QTimeZone::utc());
        break;
    }
    if (!address) throw programmeNotInArchive();
    return *address;
}

} // namespace jel
