#include "keychainsecretstore.h"

#include "platform/secretservice.h"
#include "storeerror.h"

#include <QCoroFuture>
#include <QPromise>
#include <memory>
#include <qt6keychain/keychain.h>

namespace jel {

namespace {

StoreError failure(const QKeychain::Job &job) {
    return StoreError("the keyring failed: " + job.errorString().toStdString());
}

// Starts `job` and waits for it to end. The job may end inside start(), so the wait is set up
// before.
QCoro::Task<> finished(QKeychain::Job &job) {
    QPromise<void> ended;
    ended.start();
    QFuture<void> done = ended.future();
    QObject::connect(&job, &QKeychain::Job::finished, [&ended] { ended.finish(); });
    job.start();
    co_await done;
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service)
    : m_service(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainSecretStore::read(QString key) {
    const auto job = std::make_unique<QKeychain::ReadPasswordJob>(m_service);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    co_await finished(*job);
    if (job->error() == QKeychain::NoError) co_return job->textData();
    // A locked or unreachable keyring can look like a missing entry: only a keyring that is
    // known to be open may answer "nothing saved".
    if (job->error() == QKeychain::EntryNotFound && co_await secretServiceOpen()) co_return {};
    throw failure(*job);
}

QCoro::Task<> KeychainSecretStore::write(QString key, QString value) {
    const auto job = std::make_unique<QKeychain::WritePasswordJob>(m_service);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    job->setTextData(value);
    co_await finished(*job);
    if (job->error() != QKeychain::NoError) throw failure(*job);
}

} // namespace jel
