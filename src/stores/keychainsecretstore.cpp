#include "keychainsecretstore.h"

#include "platform/secretservice.h"
#include "storeerror.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QPromise>
#include <memory>
#include <qt6keychain/keychain.h>

namespace jel {

namespace {

// The entry under the key of a value split over several: the marker, a stamp that names the
// parts of this write, and their number ("\u0001parts 1718000000000 3"). Stored values are
// texts that never start with a control character.
const QString splitMarker = QStringLiteral("\u0001parts ");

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

QString partName(const QString &name, const QString &stamp, qsizetype index) {
    return name + u'.' + stamp + u'.' + QString::number(index);
}

// The parts a split entry lists: their stamp and number; nothing for a value stored whole.
std::optional<std::pair<QString, qsizetype>> splitOf(const QString &entry) {
    if (!entry.startsWith(splitMarker)) return std::nullopt;
    const QStringList fields = entry.sliced(splitMarker.size()).split(u' ');
    bool counted = false;
    const qsizetype count = fields.value(1).toLongLong(&counted);
    if (fields.size() != 2 || !counted || count < 1)
        throw StoreError("a split keyring entry lists no parts");
    return std::pair{fields.at(0), count};
}

// `value` cut into pieces of at most `limit` bytes of UTF-8, never inside a character.
QStringList pieces(const QString &value, qsizetype limit) {
    QStringList out;
    QString piece;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < value.size();) {
        const qsizetype length = value.at(i).isHighSurrogate() && i + 1 < value.size() ? 2 : 1;
        const QStringView character(value.constData() + i, length);
        const qsizetype size = character.toUtf8().size();
        if (bytes + size > limit && !piece.isEmpty()) {
            out.append(std::exchange(piece, {}));
            bytes = 0;
        }
        piece += character;
        bytes += size;
        i += length;
    }
    if (!piece.isEmpty()) out.append(piece);
    return out;
}

} // namespace

KeychainSecretStore::Layout KeychainSecretStore::Layout::native() {
#ifdef Q_OS_WIN
    // Windows names credentials after their target alone, and holds at most 2 560 bytes in
    // one (CRED_MAX_CREDENTIAL_BLOB_SIZE).
    return {true, 2560};
#else
    return {};
#endif
}

KeychainSecretStore::KeychainSecretStore(QString service, Layout layout)
    : m_service(std::move(service))
    , m_layout(layout) {}

QString KeychainSecretStore::entryName(const QString &key) const {
    return m_layout.keyNamesEntry ? m_service + u'/' + key : key;
}

QCoro::Task<std::optional<QString>> KeychainSecretStore::readEntry(QString name) const {
    const auto job = std::make_unique<QKeychain::ReadPasswordJob>(m_service);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(name);
    co_await finished(*job);
    if (job->error() == QKeychain::NoError) co_return job->textData();
    // A locked or unreachable keyring can look like a missing entry: only a keyring that is
    // known to be open may answer "nothing saved".
    if (job->error() != QKeychain::EntryNotFound) throw failure(*job);
    QCoro::Task<bool> asking = secretServiceOpen();
    if (co_await std::move(asking)) co_return {};
    throw failure(*job);
}

QCoro::Task<> KeychainSecretStore::writeEntry(QString name, QString value) const {
    const auto job = std::make_unique<QKeychain::WritePasswordJob>(m_service);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(name);
    job->setTextData(value);
    co_await finished(*job);
    if (job->error() != QKeychain::NoError) throw failure(*job);
}

QCoro::Task<> KeychainSecretStore::deleteEntry(QString name) const {
    const auto job = std::make_unique<QKeychain::DeletePasswordJob>(m_service);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(name);
    co_await finished(*job);
}

QCoro::Task<std::optional<QString>> KeychainSecretStore::read(QString key) {
    const QString name = entryName(key);
    QCoro::Task<std::optional<QString>> reading = readEntry(name);
    std::optional<QString> entry = co_await std::move(reading);
    if (!entry && name != key) {
        QCoro::Task<std::optional<QString>> legacy = readEntry(key); // an earlier version's
        entry = co_await std::move(legacy);
    }
    if (!entry) co_return std::nullopt;
    const auto split = splitOf(*entry);
    if (!split) co_return entry;
    QString value;
    for (qsizetype i = 0; i < split->second; ++i) {
        QCoro::Task<std::optional<QString>> piece = readEntry(partName(name, split->first, i));
        const std::optional<QString> part = co_await std::move(piece);
        if (!part) throw StoreError("a part of a split keyring entry is missing");
        value += *part;
    }
    co_return value;
}

QCoro::Task<> KeychainSecretStore::write(QString key, QString value) {
    const QString name = entryName(key);
    if (m_layout.entryLimit <= 0) {
        QCoro::Task<> writing = writeEntry(name, value);
        co_await std::move(writing);
        co_return;
    }
    // The parts of the value written before go once the new value is in place.
    std::optional<std::pair<QString, qsizetype>> replaced;
    try {
        QCoro::Task<std::optional<QString>> reading = readEntry(name);
        if (const std::optional<QString> before = co_await std::move(reading))
            replaced = splitOf(*before);
    } catch (const StoreError &) {
        // Nothing known to replace; the write itself tells whether the keyring works.
    }
    if (value.toUtf8().size() <= m_layout.entryLimit) {
        QCoro::Task<> writing = writeEntry(name, value);
        co_await std::move(writing);
    } else {
        // New parts under a stamp of their own, then the entry that lists them: a write cut
        // short leaves the value before it whole.
        qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (replaced && replaced->first == QString::number(now)) ++now;
        const QString stamp = QString::number(now);
        const QStringList parts = pieces(value, m_layout.entryLimit);
        for (qsizetype i = 0; i < parts.size(); ++i) {
            QCoro::Task<> writing = writeEntry(partName(name, stamp, i), parts.at(i));
            co_await std::move(writing);
        }
        QCoro::Task<> listing =
            writeEntry(name, splitMarker + stamp + u' ' + QString::number(parts.size()));
        co_await std::move(listing);
    }
    if (!replaced) co_return;
    for (qsizetype i = 0; i < replaced->second; ++i) {
        QCoro::Task<> deleting = deleteEntry(partName(name, replaced->first, i));
        co_await std::move(deleting);
    }
}

} // namespace jel
