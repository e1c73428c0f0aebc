#pragma once

#include "secretstore.h"

namespace jel {

// The secret store in the operating system's keyring through QtKeychain: the Secret Service
// on Linux, the credential store on Windows. There is no fallback to an unencrypted file.
class KeychainSecretStore final : public SecretStore {
public:
    // How the keyring keeps entries.
    struct Layout {
        // The keyring names an entry after its key alone and ignores the service (Windows'
        // credential store). Entries are then named "service/key", a name of the player's
        // own that no other program shares; an entry saved under the bare key by an earlier
        // version is still read until the first write.
        bool keyNamesEntry = false;
        // The most bytes of UTF-8 one entry holds, or 0 for no limit. A longer value is split
        // over entries of its own, which the entry under the key lists.
        qsizetype entryLimit = 0;

        // The layout of this platform's keyring.
        static Layout native();
    };

    // Entries are kept under `service`, the application's name in the keyring.
    explicit KeychainSecretStore(QString service, Layout layout = Layout::native());

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;

private:
    [[nodiscard]] QString entryName(const QString &key) const;
    // One entry as stored, nothing when there is none.
    QCoro::Task<std::optional<QString>> readEntry(QString name) const;
    QCoro::Task<> writeEntry(QString name, QString value) const;
    QCoro::Task<> deleteEntry(QString name) const;

    QString m_service;
    Layout m_layout;
};

} // namespace jel
