/*
 * Keeps preferences and secrets in hash tables behind the asynchronous store interfaces. Both
 * kinds of write first wait in settle, which applies the test's delay, log and failure, and change
 * the table only if it returns normally.
 */
#include "memorystores.h"

#include "stores/storeerror.h"

#include <QCoroTimer>
#include <QTimer>

namespace jel::test {

namespace {

// The references stay valid across the wait because the awaiting write holds the key and value in
// its own frame.
QCoro::Task<> settle(const MemoryStoreBehaviour &behaviour, const QString &key,
                     const QVariant &value, QList<std::pair<QString, QVariant>> &writes,
                     int &pending) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(behaviour.writeDelay(key, value));
    ++pending;
    co_await timer;
    --pending;
    writes.append({key, value});
    // Asked after the delay and the log entry; the exception skips the caller's insert, so the old
    // value stays.
    if (behaviour.failWrite(key, value)) throw StoreError("the write failed");
}

} // namespace

QCoro::Task<QVariant> MemoryPreferenceStore::read(QString key) {
    if (behaviour.failRead(key)) throw StoreError("the read failed");
    co_return values.value(key);
}

QCoro::Task<> MemoryPreferenceStore::write(QString key, QVariant value) {
    co_await settle(behaviour, key, value, writes, pending);
    values.insert(key, value);
}

QCoro::Task<std::optional<QString>> MemorySecretStore::read(QString key) {
    if (behaviour.failRead(key)) throw StoreError("the read failed");
    const auto found = values.constFind(key);
    // A missing key is told apart from a stored empty string.
    if (found == values.cend()) co_return std::nullopt;
    co_return *found;
}

QCoro::Task<> MemorySecretStore::write(QString key, QString value) {
    co_await settle(behaviour, key, value, writes, pending);
    values.insert(key, value);
}

} // namespace jel::test
