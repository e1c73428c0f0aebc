#pragma once

#include "models/playlistsource.h"
#include "state/appstate.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace jel {

// The entries of the dialog that connects a new playlist: their checks, and the submission
// through the application state, which loads, saves and activates the playlist.
class AddSourceForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(jel::AppState *app MEMBER m_app NOTIFY changed)
    // A provider account rather than an M3U playlist address.
    Q_PROPERTY(bool xtream MEMBER m_xtream NOTIFY changed)
    Q_PROPERTY(QString name MEMBER m_name NOTIFY changed)
    Q_PROPERTY(QString address MEMBER m_address NOTIFY changed)
    Q_PROPERTY(QString username MEMBER m_username NOTIFY changed)
    Q_PROPERTY(QString password MEMBER m_password NOTIFY changed)
    Q_PROPERTY(QString guide MEMBER m_guide NOTIFY changed)
    Q_PROPERTY(QString addressLabel READ addressLabel NOTIFY changed)
    Q_PROPERTY(QString nameError READ nameError NOTIFY changed)
    Q_PROPERTY(QString addressError READ addressError NOTIFY changed)
    Q_PROPERTY(QString usernameError READ usernameError NOTIFY changed)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY changed)
    Q_PROPERTY(QString guideError READ guideError NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString failure READ failure NOTIFY changed)

public:
    explicit AddSourceForm(QObject *parent = nullptr);

    [[nodiscard]] QString addressLabel() const;
    [[nodiscard]] QString nameError() const { return m_errors.name; }
    [[nodiscard]] QString addressError() const { return m_errors.address; }
    [[nodiscard]] QString usernameError() const { return m_errors.username; }
    [[nodiscard]] QString passwordError() const { return m_errors.password; }
    [[nodiscard]] QString guideError() const { return m_errors.guide; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] QString failure() const { return m_failure; }

    // Checks the entries shown and, when they pass, connects the playlist; once at a time.
    Q_INVOKABLE void submit();
    // The playlist the entries describe, trimmed as it is saved.
    [[nodiscard]] PlaylistSource source() const;

Q_SIGNALS:
    void changed();
    // The playlist was connected (or another load was already running): the dialog closes.
    void finished();

private:
    struct Errors {
        QString name, address, username, password, guide;
        [[nodiscard]] bool any() const;
    };
    [[nodiscard]] Errors check() const;
    static QCoro::Task<> connectSource(QPointer<AddSourceForm> form, QPointer<AppState> app,
                                       PlaylistSource source);

    QPointer<AppState> m_app;
    bool m_xtream = false;
    QString m_name, m_address, m_username, m_password, m_guide;
    Errors m_errors;
    bool m_busy = false;
    QString m_failure;
};

} // namespace jel
