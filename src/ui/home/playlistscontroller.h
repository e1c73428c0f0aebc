#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace jel {

class AppState;
class HomeShell;

// The rules of the playlists page: the saved playlists as cards, switching, refreshing and
// removing with its confirmation, and the TV layout. Failures of a switch or a removal become
// notices of the shell, also when the page has been left meanwhile.
class PlaylistsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(jel::HomeShell *shell READ shell WRITE setShell NOTIFY changed)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY cardsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool canRefresh READ canRefresh NOTIFY changed)
    Q_PROPERTY(bool canRemove READ canRemove NOTIFY changed)
    Q_PROPERTY(bool tvMode READ tvMode NOTIFY changed)
    Q_PROPERTY(bool confirmingRemoval READ confirmingRemoval NOTIFY changed)
    Q_PROPERTY(QString removalQuestion READ removalQuestion NOTIFY changed)
    Q_PROPERTY(QString privacyNote READ privacyNote CONSTANT)
    Q_PROPERTY(QString guideLine READ guideLine NOTIFY changed)
    Q_PROPERTY(QString guideNote READ guideNote NOTIFY changed)

public:
    explicit PlaylistsController(QObject *parent = nullptr);

    [[nodiscard]] HomeShell *shell() const { return m_shell; }
    void setShell(HomeShell *shell);

    // One card per saved playlist, in the saved order: its name, its kind in words and
    // whether it is the active one. Announced only when they change, so the cards (and the
    // keyboard focus on one) stay through the state's other notifications.
    [[nodiscard]] const QVariantList &cards() const { return m_cards; }
    // A playlist is loading: the cards and the buttons that start a load are disabled.
    [[nodiscard]] bool busy() const;
    [[nodiscard]] bool canRefresh() const;
    // "Remove active playlist" is there only while a playlist is active.
    [[nodiscard]] bool canRemove() const;
    [[nodiscard]] bool tvMode() const;
    [[nodiscard]] bool confirmingRemoval() const { return m_confirming; }
    [[nodiscard]] QString removalQuestion() const;
    [[nodiscard]] static QString privacyNote();
    // What the active playlist's guide covers, such as "Guide: 412 of 9 943 channels" (those
    // with a programme on now or later), "Guide ends 11 January 2020" when all its programmes
    // have ended, or "Guide: loading" while it loads; "" without a guide or live channels.
    [[nodiscard]] QString guideLine() const;
    // What the active playlist's guide left out, such as "Only the first 8 guide addresses
    // are used."; "" when it left out nothing.
    [[nodiscard]] QString guideNote() const;

    // Makes the playlist of card `index` active; the active one's card changes nothing.
    Q_INVOKABLE void select(int index);
    Q_INVOKABLE void refresh();
    // Switches the TV layout at once and stores it; always possible.
    Q_INVOKABLE void setTvMode(bool on);
    // Asks whether to remove the active playlist; the answer comes through answerRemoval.
    Q_INVOKABLE void askToRemove();
    // The confirmation closed: with "Remove" the active playlist goes; any other way, nothing.
    Q_INVOKABLE void answerRemoval(bool remove);

Q_SIGNALS:
    void changed();
    void cardsChanged();

private:
    [[nodiscard]] AppState *app() const;
    void update();

    QPointer<HomeShell> m_shell;
    QVariantList m_cards;
    bool m_confirming = false;
};

} // namespace jel
