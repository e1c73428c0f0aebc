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
    : m_open([] { return std::make_unique<QSettings>(); })
    , m_settings(m_open()) {}

SettingsPreferenceStore::SettingsPreferenceStore(const QString &path)
    : m_open([path] { return std::make_unique<QSettings>(path, QSettings::IniFormat); })
    , m_settings(m_open()) {}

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
    const QVariant before = m_settings->value(key);
    const bool existed = m_settings->contains(key);
    m_settings->setValue(key, value);
    m_settings->sync();
    const QSettings::Status status = m_settings->status();
    if (status != QSettings::NoError) {
        // The value that could not be saved must not reach the file with a later write.
        if (existed)
            m_settings->setValue(key, before);
        else
            m_settings->remove(key);
        m_settings = m_open();
        throw StoreError(statusText(status));
    }
    co_return;
}

} // namespace jel
