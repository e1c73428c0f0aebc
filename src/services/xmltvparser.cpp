#include "xmltvparser.h"

#include "models/errors.h"
#include "models/text.h"
#include "xmlscanner.h"

#include <QHash>
#include <algorithm>
#include <array>

namespace jel {

namespace {

// A declaration anywhere in the text, in any letter case, refuses the guide. Upper-casing can
// also make these words out of other letters: dotless i becomes "I", and y with ring above
// becomes "Y" and a combining ring (which can only end the word, as in ENTITY).
bool hasDeclaration(QByteArrayView text) {
    const auto matchesUpper = [](QByteArrayView at, QByteArrayView word) {
        qsizetype i = 0;
        for (qsizetype k = 0; k < word.size(); ++k) {
            const char w = word[k];
            const bool last = k == word.size() - 1;
            if (i < at.size() && asciiLower(at[i]) == asciiLower(w)) {
                ++i;
            } else if (w == 'I' && at.sliced(i).startsWith("\xC4\xB1")) {
                i += 2;
            } else if (w == 'Y' && last && at.sliced(i).startsWith("\xE1\xBA\x99")) {
                i += 3;
            } else {
                return false;
            }
        }
        return true;
    };
    for (qsizetype p = text.indexOf("<!"); p >= 0; p = text.indexOf("<!", p + 2)) {
        const QByteArrayView rest = text.sliced(p + 2);
        if (matchesUpper(rest, "DOCTYPE") || matchesUpper(rest, "ENTITY")) return true;
    }
    return false;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d) {
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + qint64(doe) - 719468;
}

unsigned daysInMonth(int year, unsigned month) {
    static constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// The texts of a programme that are kept: the first of each, as direct children.
enum Field { Title, SubTitle, Description, Category, Episode, FieldCount };

std::optional<Field> fieldNamed(QByteArrayView name) {
    if (name == "title") return Title;
    if (name == "sub-title") return SubTitle;
    if (name == "desc") return Description;
    if (name == "category") return Category;
    if (name == "episode-num") return Episode;
    return std::nullopt;
}

// The episode numbering an `episode-num` uses; absent means on-screen.
EpisodeSystem episodeSystem(QByteArrayView system) {
    if (system.isNull() || system == "onscreen") return EpisodeSystem::onscreen;
    if (system == "xmltv_ns") return EpisodeSystem::xmltvNs;
    return EpisodeSystem::none;
}

class GuideHandler : public XmlScanner::Handler {
public:
    explicit GuideHandler(qsizetype documentSize)
        : m_textBudget(documentSize) {}

    QList<Programme> programmes;
    QList<XmltvChannelName> names;

    void startElement(QByteArrayView name, const XmlScanner::Attributes &attributes) override {
        ++m_depth;
        if (name == "channel" && m_channelDepth < 0) {
            for (const auto &a : attributes)
                if (a.name == "id") m_channelId = QString::fromUtf8(decoded(a.rawValue));
            m_channelDepth = m_depth;
        } else if (name == "display-name" && m_channelDepth == m_depth - 1 && m_nameDepth < 0) {
            m_nameDepth = m_depth;
            m_nameText.clear();
        }
        if (!m_frames.empty() && m_frames.back().depth == m_depth - 1) {
            if (const auto field = fieldNamed(name)) startField(*field, attributes);
        }
        // Only programmes that will be kept get a frame: a skipped one has no texts to read, and
        // a text inside it is not a direct child of any programme that has a frame.
        if (name == "programme") {
            if (auto frame = open(attributes)) m_frames.push_back(std::move(*frame));
        }
    }

    void endElement() override {
        if (m_nameDepth == m_depth) {
            if (!m_channelId.isEmpty())
                names.append({m_channelId, QString::fromUtf8(m_nameText).trimmed()});
            m_nameDepth = -1;
        } else if (m_channelDepth == m_depth) {
            m_channelDepth = -1;
            m_channelId.clear();
        }
        if (!m_reading.empty() && m_reading.back().depth == m_depth) {
            const Reading reading = m_reading.back();
            // Texts nested in texts repeat their text; a guide built to make that explode is
            // refused instead of exhausting memory.
            m_textBudget -= m_text.size() - reading.start;
            if (m_textBudget < 0)
                throw FormatError(QStringLiteral("This guide could not be read."));
            m_frames[reading.frame].texts[reading.field] = {reading.start, m_text.size()};
            m_reading.pop_back();
        }
        if (!m_frames.empty() && m_frames.back().depth == m_depth) {
            close(m_frames.back());
            m_frames.pop_back();
            if (m_frames.empty()) m_text.clear();
        }
        --m_depth;
    }

    void text(QByteArrayView raw, bool cdata) override {
        if (m_nameDepth >= 0) {
            if (cdata)
                appendLineEnds(m_nameText, raw);
            else
                appendDecoded(m_nameText, raw);
        }
        if (m_reading.empty()) return;
        // One copy serves every text being read: each is a range of it, nested ones too, until
        // the outermost programme is kept.
        if (cdata)
            appendLineEnds(m_text, raw);
        else
            appendDecoded(m_text, raw);
    }

private:
    // A programme being read that will be kept.
    struct Frame {
        int depth = 0;
        QString channel;
        qint64 start = 0;
        qint64 stop = 0;
        QByteArray catchupId;
        quint8 seen = 0; // a bit per field whose first element was met
        EpisodeSystem episodeSystem = EpisodeSystem::none;
        std::array<std::pair<qsizetype, qsizetype>, FieldCount> texts{}; // ranges of m_text
    };
    // A text of a programme being read.
    struct Reading {
        size_t frame;
        Field field;
        int depth;       // of its element
        qsizetype start; // where it begins in m_text
    };

    void startField(Field field, const XmlScanner::Attributes &attributes) {
        Frame &frame = m_frames.back();
        if (frame.seen & (1 << field)) return;
        if (field == Episode) {
            // Only the numberings the player can show count as the programme's episode.
            QByteArrayView system;
            for (const auto &a : attributes)
                if (a.name == "system") system = decoded(a.rawValue);
            frame.episodeSystem = episodeSystem(system);
            if (frame.episodeSystem == EpisodeSystem::none) return;
        }
        frame.seen |= quint8(1 << field);
        m_reading.push_back({m_frames.size() - 1, field, m_depth, m_text.size()});
    }

    void close(const Frame &frame) {
        const auto text = [&](Field field) {
            const auto [from, to] = frame.texts[field];
            return QByteArrayView(m_text).sliced(from, to - from);
        };
        Programme::Texts texts;
        texts.title = frame.seen & (1 << Title) ? text(Title) : "Untitled programme";
        texts.subTitle = text(SubTitle);
        texts.description = text(Description);
        texts.category = text(Category);
        texts.episode = text(Episode);
        texts.episodeSystem = frame.episodeSystem;
        texts.catchupId = frame.catchupId;
        programmes.append(Programme(frame.channel, frame.start, frame.stop, texts, &m_arena));
    }

    std::optional<Frame> open(const XmlScanner::Attributes &attributes) {
        std::optional<QByteArrayView> start, stop, channel, catchupId;
        for (const auto &a : attributes) {
            if (a.name == "start")
                start = a.rawValue;
            else if (a.name == "stop")
                stop = a.rawValue;
            else if (a.name == "channel")
                channel = a.rawValue;
            else if (a.name == "catchup-id")
                catchupId = a.rawValue;
        }
        const auto startTime = start ? xmltvTime(decoded(*start)) : std::nullopt;
        const auto stopTime = stop ? xmltvTime(decoded(*stop)) : std::nullopt;
        if (!startTime || !stopTime || *startTime >= *stopTime || !channel || channel->isEmpty())
            return std::nullopt;
        Frame frame;
        frame.depth = m_depth;
        frame.start = *startTime;
        frame.stop = *stopTime;
        frame.channel = sharedChannel(decoded(*channel));
        if (catchupId) frame.catchupId = decoded(*catchupId).toByteArray();
        return frame;
    }

    QByteArrayView decoded(QByteArrayView raw) {
        if (findChar(raw, '&') < 0 && findChar(raw, '\r') < 0) return raw;
        m_scratch.clear();
        appendDecoded(m_scratch, raw);
        return m_scratch;
    }

    // A guide repeats each channel id for every programme: hold each once.
    QString sharedChannel(QByteArrayView id) {
        auto it = m_channels.constFind(QByteArray::fromRawData(id.data(), id.size()));
        if (it == m_channels.cend())
            it = m_channels.insert(id.toByteArray(), QString::fromUtf8(id));
        return *it;
    }

    int m_depth = 0;
    std::vector<Frame> m_frames;    // open programmes that are kept, innermost last
    std::vector<Reading> m_reading; // texts being read, innermost last
    QByteArray m_text;              // the texts of the programmes being read
    qsizetype m_textBudget;
    TextArena m_arena;
    QHash<QByteArray, QString> m_channels;
    QByteArray m_scratch;
    // The channel element being read, and its display name.
    int m_channelDepth = -1;
    QString m_channelId;
    int m_nameDepth = -1;
    QByteArray m_nameText;
};

} // namespace

XmltvGuide parseXmltvGuide(QByteArrayView text) {
    if (hasDeclaration(text))
        throw FormatError(QStringLiteral("This guide contains unsupported XML declarations."));
    GuideHandler handler(text.size());
    XmlScanner::scan(text, handler);
    std::stable_sort(handler.programmes.begin(), handler.programmes.end(),
                     [](const Programme &a, const Programme &b) { return a.start < b.start; });
    return {std::move(handler.programmes), std::move(handler.names)};
}

QList<Programme> parseXmltv(QByteArrayView text) {
    return parseXmltvGuide(text).programmes;
}

std::optional<qint64> xmltvTime(QByteArrayView raw) {
    // ^(\d{4})(\d{2})(\d{2})(\d{2})(\d{2})(\d{2})(?:\s*([+-])(\d{2})(\d{2}))?$ after trimming
    const QByteArrayView text = trimmed(raw);
    const auto digits = [&](qsizetype from, qsizetype count) -> int {
        if (from + count > text.size()) return -1;
        int value = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const int year = digits(0, 4), month = digits(4, 2), day = digits(6, 2);
    const int hour = digits(8, 2), minute = digits(10, 2), second = digits(12, 2);
    if (year < 0 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59 || unsigned(day) > daysInMonth(year, month))
        return std::nullopt;
    qint64 offset = 0;
    if (text.size() > 14) {
        qsizetype p = 14;
        while (const qsizetype n = patternSpaceAt(text, p))
            p += n;
        if (p >= text.size() || (text[p] != '+' && text[p] != '-') || text.size() != p + 5)
            return std::nullopt;
        const int offsetHours = digits(p + 1, 2), offsetMinutes = digits(p + 3, 2);
        if (offsetHours < 0 || offsetHours > 23 || offsetMinutes < 0 || offsetMinutes > 59)
            return std::nullopt;
        offset = (offsetHours * 60 + offsetMinutes) * 60 * (text[p] == '-' ? -1 : 1);
    }
    return daysFromCivil(year, unsigned(month), unsigned(day)) * 86400 + hour * 3600 + minute * 60 +
           second - offset;
}

} // namespace jel
