#pragma once

#include "fullpage.h"
#include "models/mediaitem.h"
#include "models/moviedetails.h"
#include "models/watchprogress.h"
#include "oneshottimer.h"
#include "pagehost.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>

namespace jel {

class AppState;

// The movie details page: what the catalogue says of a movie at once, what its provider says
// once asked, and playing, resuming, starting over and the favourite mark. The description
// is asked for once when the page opens, and again only on "Retry information"; everything
// else is worked out from the state whenever it notifies.
class MovieDetailsPage : public FullPage {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened for a movie of the catalogue.")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString caption READ caption CONSTANT)
    Q_PROPERTY(QString artwork READ artwork NOTIFY changed)
    Q_PROPERTY(QStringList facts READ facts NOTIFY changed)
    Q_PROPERTY(bool pending READ pending NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString about READ about NOTIFY changed)
    Q_PROPERTY(QString director READ director NOTIFY changed)
    Q_PROPERTY(QString cast READ cast NOTIFY changed)
    Q_PROPERTY(bool resumable READ resumable NOTIFY changed)
    Q_PROPERTY(QString playLabel READ playLabel NOTIFY changed)
    Q_PROPERTY(bool favorite READ favorite NOTIFY changed)
    Q_PROPERTY(QString favoriteLabel READ favoriteLabel NOTIFY changed)
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString remaining READ remaining NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)

public:
    static constexpr qreal sideBySideWidth = 700;
    static constexpr qreal wideMarginWidth = 650;

    // Starts asking for the details.
    MovieDetailsPage(AppState *app, MediaItem item, PageHost *host, QObject *parent = nullptr);
    ~MovieDetailsPage() override;

    // The artwork beside the text from this width on, above it below.
    Q_INVOKABLE static bool sideBySide(qreal width) { return width >= sideBySideWidth; }
    Q_INVOKABLE static int margin(qreal width) { return width >= wideMarginWidth ? 40 : 20; }

    [[nodiscard]] const MediaItem &item() const { return m_item; }
    // The details shown: the provider's once they came, else the empty details.
    [[nodiscard]] const MovieDetails &details() const { return m_details; }
    // The catalogue entry as the poster shows it, with the provider's image when it has one.
    [[nodiscard]] MediaItem artworkEntry() const;

    [[nodiscard]] QString title() const { return m_item.name(); }
    [[nodiscard]] QString caption() const;
    [[nodiscard]] QString artwork() const { return artworkEntry().logo(); }
    [[nodiscard]] QStringList facts() const;
    // The latest request has not answered yet.
    [[nodiscard]] bool pending() const { return m_pending; }
    // The last answer was a failure; it stays while a retry is pending.
    [[nodiscard]] bool failed() const { return m_failed; }
    // The text under "About this movie" once there is an answer; empty while pending.
    [[nodiscard]] QString about() const;
    [[nodiscard]] QString director() const;
    [[nodiscard]] QString cast() const;
    [[nodiscard]] bool resumable() const { return stored() && stored()->resumable(); }
    [[nodiscard]] QString playLabel() const;
    [[nodiscard]] bool favorite() const;
    [[nodiscard]] QString favoriteLabel() const;
    [[nodiscard]] bool showsProgress() const { return barProgress().has_value(); }
    [[nodiscard]] double progress() const;
    [[nodiscard]] QString remaining() const;
    [[nodiscard]] QString notice() const { return m_notice; }

    // "Retry information": a new request replaces the one shown.
    Q_INVOKABLE void retry() { load(); }
    // Plays the movie on its own, from the stored position unless `resume` is false.
    Q_INVOKABLE void play(bool resume = true);
    Q_INVOKABLE void toggleFavorite();

Q_SIGNALS:
    void changed();

private:
    [[nodiscard]] std::optional<WatchProgress> stored() const;
    // The stored position when the bar shows it: resumable, with a known length.
    [[nodiscard]] std::optional<WatchProgress> barProgress() const;
    void load();
    QCoro::Task<> fetch(quint64 request);
    QCoro::Task<> watch(bool resume);
    QCoro::Task<> mark();

    QPointer<AppState> m_app;
    MediaItem m_item;
    QPointer<PageHost> m_host;
    MovieDetails m_details;
    quint64 m_request = 0;
    bool m_pending = false;
    bool m_failed = false;
    QString m_notice;
    std::unique_ptr<OneShotTimer> m_noticeTimer = eventLoopTimer();
};

} // namespace jel
