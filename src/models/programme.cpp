/*
 * Stores a guide programme with its texts joined in one run, and turns its episode text into a
 * short label. The constructor copies the texts and records their ends; utf8 and texts give views
 * into the run that stay valid only as long as it does. episodeLabel picks the parser by episode
 * system, and both parsers build labels through seasonAndEpisode, which takes numbers counted from
 * 1 and treats 0 as unknown.
 */
#include "programme.h"

#include <QRegularExpression>
#include <cstring>

namespace jel {

namespace {

Programme::Texts titled(QByteArrayView title) {
    Programme::Texts texts;
    texts.title = title;
    return texts;
}

} // namespace

// The temporary UTF-8 title lives until the delegated constructor returns, by which time its bytes
// have been copied.
Programme::Programme(QString channel_, const QString &title, qint64 start_, qint64 stop_)
    : Programme(std::move(channel_), start_, stop_, titled(title.toUtf8())) {}

Programme::Programme(QString channel_, qint64 start_, qint64 stop_, const Texts &t,
                     TextArena *arena)
    : channel(std::move(channel_))
    , start(start_)
    , stop(stop_)
    , m_episodeSystem(t.episode.isEmpty() ? EpisodeSystem::none : t.episodeSystem) {
    // The order has to match the Text enumerators, because utf8 finds a field by its index in
    // m_ends.
    const std::array<QByteArrayView, TextCount> texts = {t.title,    t.subTitle, t.description,
                                                         t.category, t.episode,  t.catchupId};
    qsizetype total = 0;
    for (int i = 0; i < TextCount; ++i) {
        total += texts[size_t(i)].size();
        m_ends[size_t(i)] = quint32(total);
    }
    std::shared_ptr<char> run = arena ? arena->allocate(total) : TextArena::single(total);
    char *out = run.get();
    for (const auto &text : texts) {
        // Skips empty views, whose data pointer may be null and so must not reach memcpy.
        if (!text.isEmpty()) memcpy(out, text.data(), size_t(text.size()));
        out += text.size();
    }
    m_texts = std::move(run);
}

QByteArrayView Programme::utf8(Text field) const {
    const quint32 begin = field == 0 ? 0 : m_ends[size_t(field) - 1];
    return QByteArrayView(m_texts.get() + begin, m_ends[size_t(field)] - begin);
}

Programme::Texts Programme::texts() const {
    return {utf8(Title),   utf8(SubTitle),  utf8(Description), utf8(Category),
            utf8(Episode), m_episodeSystem, utf8(CatchupId)};
}

bool operator==(const Programme &a, const Programme &b) {
    if (a.channel != b.channel || a.start != b.start || a.stop != b.stop ||
        a.m_episodeSystem != b.m_episodeSystem)
        return false;
    // Compares field by field, so the same bytes divided differently between two texts do not
    // count as equal.
    for (int i = 0; i < Programme::TextCount; ++i)
        if (a.utf8(Programme::Text(i)) != b.utf8(Programme::Text(i))) return false;
    return true;
}

namespace {

// Leaves out a number that is 0: season 2 and episode 5 give "S2 E5", season 0 and episode 5 give
// "E5", and two zeros give an empty label.
QString seasonAndEpisode(int season, int episode) {
    QStringList parts;
    if (season > 0) parts << QStringLiteral("S%1").arg(season);
    if (episode > 0) parts << QStringLiteral("E%1").arg(episode);
    return parts.join(u' ');
}

// "season.episode.part", each counted from 0 and each may be empty or carry "/total".
QString fromXmltvNs(const QString &text) {
    const QStringList parts = text.split(u'.');
    // Both dots are required, even when the part after the second is empty. The third part is not
    // used in the label.
    if (parts.size() != 3) return {};
    int numbers[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        // Cuts off the total, so "0/12" reads as 0. An empty part is skipped and leaves its number
        // at 0, meaning unknown.
        const QString number = parts[i].section(u'/', 0, 0).trimmed();
        if (number.isEmpty()) continue;
        bool ok = false;
        const int value = number.toInt(&ok);
        if (!ok || value < 0 || value >= 100'000) return {};
        // Shifts to counting from 1: "1.4." becomes "S2 E5", and ".3." becomes "E4".
        numbers[i] = value + 1;
    }
    return seasonAndEpisode(numbers[0], numbers[1]);
}

QString fromOnscreen(const QString &text) {
    static const QRegularExpression marked(
        QStringLiteral(
            R"(^(?:S(?:eason)?\s*(\d{1,5}))?[\s._-]*(?:E(?:p(?:isode)?)?\.?\s*(\d{1,5}))?$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression crossed(QStringLiteral(R"(^(\d{1,5})\s*x\s*(\d{1,5})$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString simplified = text.simplified();
    // Tries the marked form before the crossed one: "Season 2 Episode 5" fits the first, "2x05"
    // only the second, and both give "S2 E5".
    for (const QRegularExpression *form : {&marked, &crossed}) {
        const QRegularExpressionMatch match = form->match(simplified);
        // Every piece of the marked pattern is optional, so it also matches empty text; at least
        // one number must have been captured. A number not captured converts to 0 and is left out
        // of the label.
        if (match.hasMatch() && (match.hasCaptured(1) || match.hasCaptured(2))) {
            const QString label =
                seasonAndEpisode(match.captured(1).toInt(), match.captured(2).toInt());
            if (!label.isEmpty()) return label;
        }
    }
    // Text in neither form, or with only zeros such as "S0 E0", is shown as the provider wrote it,
    // apart from collapsed white space.
    return simplified;
}

} // namespace

QString episodeLabel(const Programme &programme) {
    switch (programme.episodeSystem()) {
    case EpisodeSystem::xmltvNs:
        return fromXmltvNs(programme.episode());
    case EpisodeSystem::onscreen:
        return fromOnscreen(programme.episode());
    case EpisodeSystem::none:
        break;
    }
    return {};
}

} // namespace jel
