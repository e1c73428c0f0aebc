/*
 * Checks what was typed into the form, turns it into a playlist source and hands that to the
 * application state. submit() stops at the first check that finds errors; otherwise it marks the
 * form busy and starts connectSource(), which ends in finished or in a failure message that frees
 * the form for another try.
 */
#include "addsourceform.h"

#include "models/networkuri.h"
#include "state/appstate.h"

namespace jel {

namespace {

// networkUri() reports a bad address by throwing; only that outcome is used, its result is
// dropped.
bool isNetworkAddress(const QString &text) {
    try {
        (void)networkUri(text);
        return true;
    } catch (...) {
        return false;
    }
}

const QString invalidAddress = QStringLiteral("Enter a valid HTTP or HTTPS URL");

} // namespace

AddSourceForm::AddSourceForm(QObject *parent)
    : QObject(parent) {}

QString AddSourceForm::addressLabel() const {
    return m_xtream ? QStringLiteral("Server base URL") : QStringLiteral("M3U playlist URL");
}

bool AddSourceForm::Errors::any() const {
    return !name.isEmpty() || !address.isEmpty() || !username.isEmpty() || !password.isEmpty() ||
           !guide.isEmpty();
}

// The username and password count only for an Xtream account, and the guide address only when one
// is given. The password is not trimmed, here or in source(), since spaces may belong to it.
AddSourceForm::Errors AddSourceForm::check() const {
    Errors errors;
    if (m_name.trimmed().isEmpty()) errors.name = QStringLiteral("Give your playlist a name");
    if (!isNetworkAddress(m_address)) errors.address = invalidAddress;
    if (m_xtream && m_username.trimmed().isEmpty())
        errors.username = QStringLiteral("Enter your username");
    if (m_xtream && m_password.isEmpty()) errors.password = QStringLiteral("Enter your password");
    if (!m_guide.trimmed().isEmpty() && !isNetworkAddress(m_guide)) errors.guide = invalidAddress;
    return errors;
}

PlaylistSource AddSourceForm::source() const {
    return {m_name.trimmed(),    m_xtream ? SourceKind::xtream : SourceKind::m3u,
            m_address.trimmed(), m_username.trimmed(),
            m_password,          m_guide.trimmed()};
}

void AddSourceForm::submit() {
    if (m_busy || !m_app) return;
    m_errors = check();
    if (m_errors.any()) {
        Q_EMIT changed();
        return;
    }
    // Set before the coroutine starts: it runs at once up to its first suspension, and a failure
    // there already resets the flag.
    m_busy = true;
    m_failure.clear();
    Q_EMIT changed();
    connectSource(this, m_app, source());
}

QCoro::Task<> AddSourceForm::connectSource(QPointer<AddSourceForm> form, QPointer<AppState> app,
                                           PlaylistSource source) {
    try {
        co_await app->addSource(std::move(source));
        if (form) Q_EMIT form->finished();
    } catch (...) {
        // The form may have been closed during the connection; the state's work goes on without
        // it, and there is nobody left to tell.
        if (!form) co_return;
        form->m_failure = AppState::message(std::current_exception());
        form->m_busy = false;
        Q_EMIT form->changed();
    }
}

} // namespace jel
