#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>
#include <utility>

namespace jel {

// Where an https stream leads. The engine follows redirects on its own and would follow one
// from https to plain http, sending the account's name and password in the clear; so before
// the engine opens an https address, the player asks for it itself under the downloads' rule
// (never from https to http), stops at the first answer that is not a redirect, and hands the
// engine that address with its own redirects turned off.
struct RedirectCheck {
    // The address the redirects end at, or the one asked for when the server could not be
    // asked (the engine then fails or succeeds on its own terms).
    QUrl address;
    // A redirect led from https to plain http.
    bool downgraded = false;
};

// `headers` go with the request as with the stream's; `caFile`, when not empty, is the only
// certificate authority trusted (tests). Never fails.
QCoro::Task<RedirectCheck> checkRedirects(QUrl address, QList<std::pair<QString, QString>> headers,
                                          QString caFile, std::chrono::milliseconds timeout);

} // namespace jel
