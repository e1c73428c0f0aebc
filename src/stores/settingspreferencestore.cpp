#include "settingspreferencestore.h"

#include "storeerror.h"

namespace jel {

namespace {

const char *statusText(QSettings::Status status) {
    return status == QSettings::AccessError ? "the preferences cannot be accessed"
                                            : "the preferences are malformed";
}

} // namespace

SettingsPreferenceStore::SettingsPreferenceStore()
    : m_settings(std::make_unique<QSettings>()) {}

SettingsPreferenceStore::SettingsPreferenceStore(const QString &path)
    : m_settings(std::make_unique<QSettings>(path, QSettings::IniFormat)) {}

QCoro::Task<QVariant> SettingsPreferenceStore::read(QString key) {
    if (m_settings->status() != QSettings::NoError)
        throw StoreError(statusText(m_settings->status()));
    if (!m_settings->contains(key)) co_return QVariant();
    QVariant value = m_settings->value(key);
    // An empty list comes back from a text file as an invalid value under a present key.
    if (!value.isValid()) co_return QStringList();
    co_return value;
}

QCoro::Task<> SettingsPreferenceStore::write(QString key, QVariant value) {
    m_settings->setValue(key, value);
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        throw StoreError(statusText(m_settings->status()));
    co_return;
}

} // namespace jel
