#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace jel {

// The per-user store of typed values by key: integers, booleans, texts and lists of texts.
// Every operation completes or fails with StoreError.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    // The value stored under `key`; an invalid QVariant when the key was never written. A store
    // may hand back another representation of the value written (a text for an integer); the
    // typed readers below take both.
    virtual QCoro::Task<QVariant> read(QString key) = 0;
    // Stores an int, qint64, bool, QString or QStringList, replacing what was there.
    virtual QCoro::Task<> write(QString key, QVariant value) = 0;
};

// Typed reads: nothing when the key was never written; StoreError when the value stored is not
// of the type asked for.
QCoro::Task<std::optional<qint64>> readInteger(PreferenceStore &store, QString key);
QCoro::Task<std::optional<bool>> readBoolean(PreferenceStore &store, QString key);
QCoro::Task<std::optional<QString>> readText(PreferenceStore &store, QString key);
QCoro::Task<std::optional<QStringList>> readTexts(PreferenceStore &store, QString key);
// A value read from a store as a list of texts; nothing when it is none.
[[nodiscard]] std::optional<QStringList> asTexts(const QVariant &value);

} // namespace jel
