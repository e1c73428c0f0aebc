#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

namespace jel {

// The per-user store of texts that are encrypted at rest. Every operation completes or fails
// with StoreError; a store that cannot be reached fails rather than reading as empty.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The text under `key`; nothing when it was never written.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    // Stores `value` under `key`, replacing the old text.
    virtual QCoro::Task<> write(QString key, QString value) = 0;
};

} // namespace jel
