#pragma once

#include "librarybrowser.h"
#include "models/programme.h"
#include "programmetimes.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace jel {

// One live channel list of the library: which channel is selected and what its details pane
// shows. The selection follows its channel through the lists the browser shows, until the view
// starts it over.
class LiveChannels : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(jel::LibraryBrowser *browser READ browser WRITE setBrowser NOTIFY changed)
    Q_PROPERTY(bool twentyFourHour READ twentyFourHour WRITE setTwentyFourHour NOTIFY changed)
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString group READ group NOTIFY changed)
    Q_PROPERTY(QString logo READ logo NOTIFY changed)
    Q_PROPERTY(bool favorite READ favorite NOTIFY changed)
    Q_PROPERTY(QVariantList programmes READ programmes NOTIFY programmesChanged)
    // The selected channel's archive keeps the programme on now: it can start over.
    Q_PROPERTY(bool restartable READ restartable NOTIFY programmesChanged)
    Q_PROPERTY(QString guideNotice READ guideNotice NOTIFY changed)

public:
    static constexpr qreal paneLayoutWidth = 670;
    static constexpr qreal barLayoutHeight = 240;

    explicit LiveChannels(QObject *parent = nullptr);

    [[nodiscard]] LibraryBrowser *browser() const { return m_browser; }
    void setBrowser(LibraryBrowser *browser);
    [[nodiscard]] bool twentyFourHour() const { return m_twentyFourHour; }
    void setTwentyFourHour(bool value);

    // The first channel with the selected id, or the first channel when none has it.
    [[nodiscard]] int selectedRow() const { return m_row; }
    [[nodiscard]] QString name() const;
    [[nodiscard]] QString group() const;
    [[nodiscard]] QString logo() const;
    [[nodiscard]] bool favorite() const;
    // What is on the selected channel: each entry has its "label" ("ON NOW" or "UP NEXT"),
    // "title", "times" and "progress" (0 to 1, or -1 for none). Told apart from the rest, and
    // only when it changes, because the details make their programme entries anew for it.
    [[nodiscard]] const QVariantList &programmes() const { return m_programmes; }
    [[nodiscard]] QString guideNotice() const;
    [[nodiscard]] bool restartable() const { return m_restartable; }

    Q_INVOKABLE void select(int row);
    // Forgets the selected channel: the first row is selected.
    Q_INVOKABLE void forgetSelection();
    // Plays the selected channel's programme on now from its start, from the archive.
    Q_INVOKABLE void startOver();
    // Plays the row's channel with the whole list to step through.
    Q_INVOKABLE void watch(int row);
    Q_INVOKABLE void toggleFavorite();

    // "pane" (list and details side by side), "bar" (list over a watch bar) or "list".
    Q_INVOKABLE static QString layout(qreal width, qreal height);
    Q_INVOKABLE static qreal paneWidth(qreal width);

    [[nodiscard]] static QVariantList describe(const QList<Programme> &programmes,
                                               const QDateTime &now, bool twentyFourHour);

Q_SIGNALS:
    void changed();
    void programmesChanged();
    // Playback has closed and the channel it played last is selected: the view takes the
    // viewer to its row.
    void watchEnded();

private:
    [[nodiscard]] const MediaItem *selected() const;
    void follow();
    // Everything about the selected channel may have changed.
    void announce();
    void selectWatched(const MediaItem &item);
    // The row of the channel, or -1.
    [[nodiscard]] int rowOf(const Digest &channel) const;
    void updateProgrammes();

    QPointer<LibraryBrowser> m_browser;
    std::optional<Digest> m_selected;
    int m_row = 0;
    bool m_twentyFourHour = systemTwentyFourHour();
    QVariantList m_programmes;
    bool m_restartable = false;
};

} // namespace jel
