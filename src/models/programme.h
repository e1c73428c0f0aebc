#pragma once

#include "textarena.h"

#include <QByteArrayView>
#include <QString>
#include <array>
#include <memory>

namespace jel {

// How a guide numbers an episode, in the forms the player can show.
enum class EpisodeSystem : quint8 {
    none,
    xmltvNs,  // "season.episode.part", counted from 0, each part may carry "/total"
    onscreen, // as the broadcaster writes it, e.g. "S01E05"
};

// One programme of a guide. A week of a large guide holds millions of them: the times are
// plain fields and the texts one UTF-8 run, in the guide's arena when the parser has one.
class Programme {
public:
    // Everything a guide tells of a programme beside its channel and times; UTF-8, copied.
    struct Texts {
        QByteArrayView title;
        QByteArrayView subTitle;
        QByteArrayView description;
        QByteArrayView category;
        QByteArrayView episode;
        EpisodeSystem episodeSystem = EpisodeSystem::none;
        QByteArrayView catchupId;
    };

    Programme()
        : Programme({}, {}, 0, 0) {}
    Programme(QString channel, const QString &title, qint64 start, qint64 stop);
    Programme(QString channel, qint64 start, qint64 stop, const Texts &texts,
              TextArena *arena = nullptr);

    QString channel; // guide channel id, never empty
    qint64 start = 0;
    qint64 stop = 0;

    [[nodiscard]] QString title() const { return text(Title); }
    [[nodiscard]] QString subTitle() const { return text(SubTitle); }
    [[nodiscard]] QString description() const { return text(Description); }
    [[nodiscard]] QString category() const { return text(Category); }
    // The episode as the guide writes it, in `episodeSystem()`'s form.
    [[nodiscard]] QString episode() const { return text(Episode); }
    [[nodiscard]] EpisodeSystem episodeSystem() const { return m_episodeSystem; }
    // What the provider's archive calls this programme, if the guide says.
    [[nodiscard]] QString catchupId() const { return text(CatchupId); }
    // Everything this programme holds, with views into its own texts: valid while it lives.
    [[nodiscard]] Texts texts() const;

    friend bool operator==(const Programme &a, const Programme &b);

private:
    enum Text { Title, SubTitle, Description, Category, Episode, CatchupId, TextCount };

    [[nodiscard]] QByteArrayView utf8(Text field) const;
    [[nodiscard]] QString text(Text field) const { return QString::fromUtf8(utf8(field)); }

    std::shared_ptr<const char> m_texts;
    std::array<quint32, TextCount> m_ends{};
    EpisodeSystem m_episodeSystem = EpisodeSystem::none;
};

// The episode as a viewer reads it: "S1 E5", "S2", "E5", or the on-screen text as it stands;
// "" when there is none or it cannot be read.
[[nodiscard]] QString episodeLabel(const Programme &programme);

} // namespace jel

Q_DECLARE_TYPEINFO(jel::Programme, Q_RELOCATABLE_TYPE);
