#pragma once

#include "stores/preferencestore.h"

#include <QCoroTask>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace jel {

// Keeps the map form of AppearanceSettings in the preference store, under "appearance", as a
// list of four texts: theme, background, image path ("" for none) and dim.
class PreferencesAppearanceStore {
public:
    explicit PreferencesAppearanceStore(std::shared_ptr<PreferenceStore> preferences);

    // The stored map form; nothing when nothing usable is stored (no value, not a list of
    // texts, or not exactly four of them). Fails with StoreError when the preference store
    // fails or the stored dim is not a number.
    QCoro::Task<std::optional<QVariantMap>> read();
    // Replaces the stored record with `map`; fails with StoreError when the preference store
    // does.
    QCoro::Task<> write(QVariantMap map);

    // The dim as stored: the shortest decimal that reads back as the same value.
    [[nodiscard]] static QString dimText(double dim);
    // Reads a stored dim: a decimal number or "NaN"/"Infinity" with an optional sign, with
    // white space around it; nothing for any other text.
    [[nodiscard]] static std::optional<double> readDim(const QString &text);

    static inline const QString key = QStringLiteral("appearance");

private:
    std::shared_ptr<PreferenceStore> m_preferences;
};

} // namespace jel
