#include "m3uparser.h"

#include "m3uattributes.h"
#include "m3ucatchup.h"
#include "m3ukind.h"
#include "models/errors.h"
#include "models/httpaddress.h"
#include "models/largepages.h"
#include "models/text.h"
#include "providermessages.h"
#include "seenids.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace jel {

namespace {

const char manifestMessage[] = "This is a video stream manifest. Add a channel playlist instead.";
const char emptyMessage[] = "No playable channels were found in this playlist.";

// Where the next line starts, given where this one ends (at CR LF, LF, CR or the end).
qsizetype afterLineEnd(QByteArrayView text, qsizetype end) {
    return end + (text.size() - end >= 2 && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
}

// Cuts the text into up to `parts` pieces that can be read on their own: each cut follows a
// stream-line candidate, where every pending directive has just been reset. Only the guide
// text, duplicates and numbered names then depend on earlier pieces, and the merge settles them.
std::vector<QByteArrayView> splitAtStreamLines(QByteArrayView text, qsizetype parts) {
    const auto isLineEnd = [](char c) { return c == '\n' || c == '\r'; };
    std::vector<QByteArrayView> pieces;
    qsizetype begin = 0;
    for (qsizetype k = 1; k < parts; ++k) {
        // From the first line that starts after the even share, on to the next stream line.
        qsizetype pos = std::max(begin, text.size() * k / parts);
        while (pos < text.size() && !isLineEnd(text[pos]))
            ++pos;
        while (pos < text.size()) {
            qsizetype end = pos;
            while (end < text.size() && !isLineEnd(text[end]))
                ++end;
            const QByteArrayView line = trimmed(text.sliced(pos, end - pos));
            pos = end < text.size() ? afterLineEnd(text, end) : end;
            if (!line.isEmpty() && line[0] != '#') break;
        }
        if (pos >= text.size()) break;
        pieces.push_back(text.sliced(begin, pos - begin));
        begin = pos;
    }
    pieces.push_back(text.sliced(begin));
    return pieces;
}

// What the directives before a stream line said about it.
struct Pending {
    std::optional<QByteArrayView> tvgName, tvgLogo, tvgId;
    std::optional<int> number; // tvg-chno
    QByteArrayView group;
    QByteArrayView title;
    std::optional<QByteArrayView> userAgent, referer;
    bool refererFirst = false; // header insertion order
    CatchupAttributes catchup;
};

// The archive defaults of an #EXTM3U line: its catchup attributes but the older form's.
CatchupAttributes headerCatchup(QByteArrayView line) {
    CatchupAttributes defaults;
    forEachAttribute(line,
                     [&](QByteArrayView key, QByteArrayView value) { defaults.take(key, value); });
    defaults.timeshift.reset();
    defaults.recordDays.reset();
    return defaults;
}

// The archive defaults of a playlist whose first line is its #EXTM3U line.
CatchupAttributes firstHeaderCatchup(QByteArrayView text) {
    if (text.startsWith("\xEF\xBB\xBF")) text = text.sliced(3);
    qsizetype end = 0;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r')
        ++end;
    const QByteArrayView line = trimmed(text.first(end));
    return hasPrefix(line, "#EXTM3U") ? headerCatchup(line) : CatchupAttributes();
}

// The entries the readers of one playlist have taken so far, told in batches, so that a
// playlist of millions of tiny entries stops early whichever pieces hold them. Pieces may
// repeat each other's entries, which only the merge drops: together they may take twice the
// limit before they stop, and the merge counts exactly.
class EntryCount {
public:
    explicit EntryCount(qsizetype limit)
        : m_limit(limit) {}
    [[nodiscard]] qsizetype limit() const { return m_limit; }
    void add(qsizetype entries) {
        if (m_taken.fetch_add(entries, std::memory_order_relaxed) + entries > 2 * m_limit)
            throw tooManyPlaylistEntries(m_limit);
    }

private:
    std::atomic<qsizetype> m_taken{0};
    const qsizetype m_limit;
};

class M3uReader {
public:
    // `expectedEntries` sizes the entry list and the duplicate set; `catchup` holds the archive
    // defaults of the #EXTM3U line before the text.
    M3uReader(QByteArrayView text, qsizetype expectedEntries, const HmacKey &idKey,
              EntryCount &count, const CatchupAttributes &catchup = {})
        : m_text(text)
        , m_catchup(catchup)
        , m_seen(m_items, expectedEntries)
        , m_sha(idKey)
        , m_count(count) {
        m_items.reserve(expectedEntries);
        adviseLargePages(m_items.data(), size_t(m_items.capacity()) * sizeof(MediaItem));
    }

    void readAll() {
        qsizetype pos = m_text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        while (pos < m_text.size()) {
            const qsizetype end = lineEnd(pos);
            const QByteArrayView line = trimmed(m_text.sliced(pos, end - pos));
            pos = afterLineEnd(m_text, end);
            if (!line.isEmpty()) readLine(line);
        }
        m_count.add(std::exchange(m_uncounted, 0));
    }

    // The archive defaults after the text: those it started with, or its last #EXTM3U line's.
    [[nodiscard]] const CatchupAttributes &catchupDefaults() const { return m_catchup; }

    // Appends what `later` read from the text that follows this reader's: its entries that are
    // new here (the first occurrence wins), with numbered names counted across both, and its
    // guide text when it had a header line.
    void absorb(M3uReader &&later) {
        if (later.m_sawHeader) {
            m_guide = later.m_guide;
            m_sawHeader = true;
        }
        auto numbered = later.m_numbered.cbegin();
        for (qsizetype i = 0; i < later.m_items.size(); ++i) {
            const bool wasNumbered = numbered != later.m_numbered.cend() && *numbered == i;
            if (wasNumbered) ++numbered;
            MediaItem &item = later.m_items[i];
            if (!m_seen.insert(item.digest(), quint32(m_items.size()))) continue;
            if (!wasNumbered) {
                m_items.append(std::move(item));
                continue;
            }
            const QByteArray name = numberedName();
            MediaItem::Fields fields = item.fields();
            fields.name = name;
            m_items.emplaceBack(fields, &m_arena);
        }
        if (m_items.size() > m_count.limit()) throw tooManyPlaylistEntries(m_count.limit());
    }

    Catalogue finish() {
        if (m_items.isEmpty()) throw FormatError(QString::fromLatin1(emptyMessage));
        Catalogue catalogue;
        const qsizetype comma = m_guide.indexOf(',');
        catalogue.guideUrl = QString::fromUtf8(trimmed(comma < 0 ? m_guide : m_guide.first(comma)));
        if (comma >= 0)
            for (const QByteArray &address : m_guide.sliced(comma + 1).toByteArray().split(',')) {
                const QByteArrayView kept = trimmed(address);
                if (kept.isEmpty()) continue;
                if (catalogue.moreGuideUrls.size() + 1 < Catalogue::maxGuideAddresses)
                    catalogue.moreGuideUrls.append(QString::fromUtf8(kept));
                else
                    ++catalogue.guideUrlsLeftOut;
            }
        if (m_items.capacity() > m_items.size() + m_items.size() / 4 + 1024) m_items.squeeze();
        catalogue.items = std::make_shared<const QList<MediaItem>>(std::move(m_items));
        return catalogue;
    }

private:
    // Lines end at CR LF, LF or CR. The next CR and LF are remembered, so a file that has no
    // CR at all is not searched for one at every line.
    qsizetype lineEnd(qsizetype pos) {
        const auto next = [this, pos](qsizetype &cached, char c) {
            if (cached < pos) {
                const char *begin = m_text.data() + pos;
                const auto *found =
                    static_cast<const char *>(memchr(begin, c, size_t(m_text.size() - pos)));
                cached = found ? pos + (found - begin) : m_text.size();
            }
            return cached;
        };
        return std::min(next(m_nextLf, '\n'), next(m_nextCr, '\r'));
    }

    void readLine(QByteArrayView line) {
        if (line[0] != '#') return readStreamLine(line);
        if (hasPrefix(line, "#EXT-X-TARGETDURATION") || hasPrefix(line, "#EXT-X-STREAM-INF"))
            throw FormatError(QString::fromLatin1(manifestMessage));
        if (hasPrefix(line, "#EXTM3U")) {
            std::optional<QByteArrayView> xTvgUrl, urlTvg;
            forEachAttribute(line, [&](QByteArrayView key, QByteArrayView value) {
                if (equalsIgnoringAsciiCase(key, "x-tvg-url"))
                    xTvgUrl = value;
                else if (equalsIgnoringAsciiCase(key, "url-tvg"))
                    urlTvg = value;
            });
            m_guide = xTvgUrl.value_or(urlTvg.value_or(QByteArrayView("")));
            m_sawHeader = true;
            m_catchup = headerCatchup(line);
        } else if (hasPrefix(line, "#EXTINF:")) {
            readInfo(line);
        } else if (hasPrefix(line, "#EXTGRP:")) {
            m_pending.group = trimmed(line.sliced(8));
        } else if (hasPrefix(line, "#EXTVLCOPT:")) {
            readPlayerOption(line.sliced(11));
        }
    }

    void readInfo(QByteArrayView line) {
        m_pending = Pending{};
        std::optional<QByteArrayView> groupTitle;
        forEachAttribute(line, [&](QByteArrayView key, QByteArrayView value) {
            if (equalsIgnoringAsciiCase(key, "tvg-name"))
                m_pending.tvgName = value;
            else if (equalsIgnoringAsciiCase(key, "tvg-logo"))
                m_pending.tvgLogo = value;
            else if (equalsIgnoringAsciiCase(key, "tvg-id"))
                m_pending.tvgId = value;
            else if (equalsIgnoringAsciiCase(key, "tvg-chno"))
                m_pending.number = readChannelNumber(value);
            else if (equalsIgnoringAsciiCase(key, "group-title"))
                groupTitle = value;
            else
                m_pending.catchup.take(key, value);
        });
        m_pending.group = groupTitle.value_or(QByteArrayView("Uncategorized"));
        const qsizetype separator = _titleSeparator(line);
        m_pending.title = separator < 0 ? QByteArrayView() : trimmed(line.sliced(separator + 1));
    }

    void readPlayerOption(QByteArrayView option) {
        const qsizetype eq = option.indexOf('=');
        if (eq <= 0) return;
        const QByteArrayView name = option.first(eq);
        const QByteArrayView value = option.sliced(eq + 1);
        if (name == "http-user-agent") {
            m_pending.userAgent = value;
        } else if (name == "http-referrer") {
            if (!m_pending.userAgent && !m_pending.referer) m_pending.refererFirst = true;
            m_pending.referer = value;
        }
    }

    void readStreamLine(QByteArrayView line) {
        const Pending pending = std::exchange(m_pending, Pending{});
        const auto address = parseHttpAddress(line);
        if (!address) return;
        const Digest id = m_sha.digest(line);
        m_seen.prefetch(id);
        const ContentKind kind = m_classifier.classify(address->path, pending.group);
        if (!m_seen.insert(id, quint32(m_items.size()))) return;

        QByteArray numbered;
        QByteArrayView name = pending.title;
        if (name.isEmpty()) {
            if (pending.tvgName) {
                name = *pending.tvgName;
            } else {
                m_numbered.push_back(m_items.size());
                numbered = numberedName();
                name = numbered;
            }
        }
        MediaItem::Fields fields;
        fields.id = id;
        fields.name = name;
        fields.url = line;
        fields.kind = kind;
        fields.group = pending.group.isEmpty() ? uncategorized() : sharedGroup(pending.group);
        fields.logo = pending.tvgLogo.value_or(QByteArrayView());
        fields.epgId = pending.tvgId.value_or(QByteArrayView());
        fields.guideName = pending.tvgName.value_or(QByteArrayView());
        fields.number = pending.number;
        if (pending.userAgent || pending.referer) fields.headers = sharedHeaders(pending);
        const M3uCatchup catchup = M3uCatchup::of(pending.catchup, m_catchup);
        fields.catchupKind = catchup.kind;
        fields.catchupDays = catchup.days;
        fields.catchupSource = catchup.source;
        fields.catchupCorrection = catchup.correction;
        m_items.emplaceBack(fields, &m_arena);
        if (m_items.size() > m_count.limit()) throw tooManyPlaylistEntries(m_count.limit());
        if (++m_uncounted == countedEvery) m_count.add(std::exchange(m_uncounted, 0));
    }

    static constexpr qsizetype countedEvery = 4096;

    // The name of an entry without title: its number among the accepted entries.
    QByteArray numberedName() const { return "Channel " + QByteArray::number(m_items.size() + 1); }

    // Group names repeat across thousands of entries: each distinct one is held once.
    QString sharedGroup(QByteArrayView group) {
        if (group != m_lastGroupText) {
            auto it = m_groups.constFind(group);
            if (it == m_groups.cend()) it = m_groups.insert(group, QString::fromUtf8(group));
            m_lastGroupText = group;
            m_lastGroup = *it;
        }
        return m_lastGroup;
    }

    HttpHeaders sharedHeaders(const Pending &p) {
        HttpHeaders headers;
        const auto add = [&](const char *name, const std::optional<QByteArrayView> &value) {
            if (value) headers.append({QString::fromLatin1(name), QString::fromUtf8(*value)});
        };
        if (p.refererFirst) {
            add("Referer", p.referer);
            add("User-Agent", p.userAgent);
        } else {
            add("User-Agent", p.userAgent);
            add("Referer", p.referer);
        }
        for (const HttpHeaders &known : m_headerSets) {
            if (known == headers) return known;
        }
        if (m_headerSets.size() < 64) m_headerSets.append(headers);
        return headers;
    }

    QByteArrayView m_text;
    qsizetype m_nextLf = -1;
    qsizetype m_nextCr = -1;
    Pending m_pending;
    QByteArrayView m_guide;
    bool m_sawHeader = false;
    CatchupAttributes m_catchup; // the archive defaults of the last #EXTM3U line
    QList<MediaItem> m_items;
    SeenIds m_seen;
    std::vector<qsizetype> m_numbered; // entries named by number, in order
    Sha256 m_sha;
    KindClassifier m_classifier;
    TextArena m_arena;
    QHash<QByteArrayView, QString> m_groups;
    QByteArrayView m_lastGroupText;
    QString m_lastGroup;
    QList<HttpHeaders> m_headerSets;
    EntryCount &m_count;
    qsizetype m_uncounted = 0; // entries not yet told to m_count
};

} // namespace

Catalogue parseM3u(QByteArrayView text, const HmacKey &idKey, qsizetype maxItems) {
    // Large playlists are read on several cores; below a few megabytes a thread costs more
    // than it saves.
    constexpr qsizetype bytesPerPart = qsizetype(4) << 20;
    const auto cores = qsizetype(std::max(1u, std::thread::hardware_concurrency()));
    return parseM3uInParts(
        text, std::clamp<qsizetype>(text.size() / bytesPerPart, 1, std::min<qsizetype>(cores, 4)),
        idKey, maxItems);
}

Catalogue parseM3uInParts(QByteArrayView text, qsizetype parts, const HmacKey &idKey,
                          qsizetype maxItems) {
    const std::vector<QByteArrayView> pieces = splitAtStreamLines(text, parts);
    // Entries of real playlists take 150 to 300 bytes: reserve for a typical size, so most
    // lists never move, and grow when entries are shorter.
    const auto expected = [](QByteArrayView piece) { return piece.size() / 192 + 16; };
    EntryCount count(maxItems);
    M3uReader first(pieces.front(), expected(text), idKey, count);
    // A later piece starts with the archive defaults of the playlist's first line, nearly
    // always its only #EXTM3U line; one that should have started with others is read again.
    const CatchupAttributes assumed = firstHeaderCatchup(text);
    std::vector<std::unique_ptr<M3uReader>> later;
    for (size_t i = 1; i < pieces.size(); ++i)
        later.push_back(
            std::make_unique<M3uReader>(pieces[i], expected(pieces[i]), idKey, count, assumed));

    std::vector<std::exception_ptr> failures(pieces.size());
    const auto read = [&](M3uReader &reader, size_t piece) {
        try {
            reader.readAll();
        } catch (...) {
            failures[piece] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    for (size_t i = 0; i < later.size(); ++i) {
        try {
            threads.emplace_back(read, std::ref(*later[i]), i + 1);
        } catch (const std::system_error &) {
            read(*later[i], i + 1); // no thread to be had: read it here
        }
    }
    read(first, 0);
    for (std::thread &thread : threads)
        thread.join();
    for (const std::exception_ptr &failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
    EntryCount again(maxItems);
    CatchupAttributes defaults = first.catchupDefaults();
    for (size_t i = 0; i < later.size(); ++i) {
        if (defaults != assumed) {
            later[i] = std::make_unique<M3uReader>(pieces[i + 1], expected(pieces[i + 1]), idKey,
                                                   again, defaults);
            later[i]->readAll();
        }
        defaults = later[i]->catchupDefaults();
    }
    for (const auto &reader : later)
        first.absorb(std::move(*reader));
    return first.finish();
}

QHash<QString, QString> attributes(QByteArrayView line) {
    QHash<QString, QString> result;
    forEachAttribute(line, [&](QByteArrayView key, QByteArrayView value) {
        result.insert(QString::fromLatin1(key).toLower(), QString::fromUtf8(value));
    });
    return result;
}

qsizetype _titleSeparator(QByteArrayView line) {
    const char *begin = line.data();
    const char *end = begin + line.size();
    for (const char *p = begin; p < end; ++p) {
        if (*p == ',') return p - begin;
        if (*p == '"' || *p == '\'') {
            // Inside quotes only the same quote character matters.
            p = static_cast<const char *>(memchr(p + 1, *p, size_t(end - p - 1)));
            if (!p) return -1;
        }
    }
    return -1;
}

} // namespace jel
