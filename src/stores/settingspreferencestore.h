#pragma once

#include "preferencestore.h"

#include <QSettings>
#include <functional>
#include <memory>

namespace jel {

// The preference store on QSettings in the platform's native form (the registry on Windows, a
// text file on Linux). Every write is flushed at once and judged by its own outcome: QSettings
// keeps the first failure it meets for good, so after one the settings are opened afresh.
class SettingsPreferenceStore final : public PreferenceStore {
public:
    // The user's store of the application (organisation and application names of the process).
    SettingsPreferenceStore();
    // A store kept in the text file at `path`.
    explicit SettingsPreferenceStore(const QString &path);

    QCoro::Task<QVariant> read(QString key) override;
    QCoro::Task<> write(QString key, QVariant value) override;

private:
    std::function<std::unique_ptr<QSettings>()> m_open;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace jel
