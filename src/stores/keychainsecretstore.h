#pragma once

#include "secretstore.h"

namespace jel {

// The secret store in the operating system's keyring through QtKeychain: the Secret Service
// on Linux, the credential store on Windows. There is no fallback to an unencrypted file.
class KeychainSecretStore final : public SecretStore {
public:
    // Entries are kept under `service`, the application's name in the keyring.
    explicit KeychainSecretStore(QString service);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;

private:
    QString m_service;
};

} // namespace jel
