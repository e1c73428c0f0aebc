#pragma once

#include "stores/preferencestore.h"
#include "stores/secretstore.h"

#include <QHash>
#include <QList>
#include <QVariant>
#include <chrono>
#include <functional>
#include <utility>

namespace jel::test {

// Preference and secret stores in memory that can be told to fail or to be slow, and that
// log every write they complete, in order.
struct MemoryStoreBehaviour {
    // Fail the read of, or a write to, a key (StoreError).
    std::function<bool(const QString &key)> failRead = [](const QString &) { return false; };
    std::function<bool(const QString &key, const QVariant &value)> failWrite =
        [](const QString &, const QVariant &) { return false; };
    // How long a write takes before it ends; by default none, but it still ends later, on the
    // event loop, as a real store's write does.
    std::function<std::chrono::milliseconds(const QString &key, const QVariant &value)> writeDelay =
        [](const QString &, const QVariant &) { return std::chrono::milliseconds(0); };
};

class MemoryPreferenceStore final : public PreferenceStore {
public:
    QHash<QString, QVariant> values;
    QList<std::pair<QString, QVariant>> writes; // completed writes, failed ones included
    int pending = 0;                            // writes begun and not yet ended
    MemoryStoreBehaviour behaviour;

    QCoro::Task<QVariant> read(QString key) override;
    QCoro::Task<> write(QString key, QVariant value) override;
};

class MemorySecretStore final : public SecretStore {
public:
    QHash<QString, QString> values;
    QList<std::pair<QString, QVariant>> writes;
    int pending = 0;
    MemoryStoreBehaviour behaviour;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
};

} // namespace jel::test
