#include "preferencesappearancestore.h"

#include "appearancesettings.h"
#include "models/errors.h"
#include "stores/storeerror.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace jel {

namespace {

// The stored value as a list of texts, or nothing when it is something else.
std::optional<QStringList> textsIn(const QVariant &value) {
    if (value.typeId() == QMetaType::QStringList) return value.toStringList();
    // Some stores hand back a list of variants for a list of texts.
    if (value.typeId() == QMetaType::QVariantList) {
        QStringList texts;
        for (const QVariant &item : value.toList()) {
            if (item.typeId() != QMetaType::QString) return std::nullopt;
            texts.append(item.toString());
        }
        return texts;
    }
    return std::nullopt;
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

PreferencesAppearanceStore::PreferencesAppearanceStore(std::shared_ptr<PreferenceStore> preferences)
    : m_preferences(std::move(preferences)) {}

QCoro::Task<std::optional<QVariantMap>> PreferencesAppearanceStore::read() {
    // The handle is held by the frame so the preference store outlives a store destroyed
    // while this waits.
    const std::shared_ptr<PreferenceStore> preferences = m_preferences;
    QCoro::Task<QVariant> reading = preferences->read(key);
    const QVariant stored = co_await std::move(reading);
    const std::optional<QStringList> texts = textsIn(stored);
    if (!texts || texts->size() != 4) co_return std::nullopt;
    const std::optional<double> dim = readDim(texts->at(3));
    // Read, but not understood.
    if (!dim) throw FormatError(QStringLiteral("The stored overlay is not a number."));
    QVariantMap map{
        {QStringLiteral("theme"), texts->at(0)},
        {QStringLiteral("background"), texts->at(1)},
        {QStringLiteral("imagePath"), texts->at(2).isEmpty() ? QVariant() : texts->at(2)},
        {QStringLiteral("dim"), *dim},
    };
    co_return map;
}

QCoro::Task<> PreferencesAppearanceStore::write(QVariantMap map) {
    const std::shared_ptr<PreferenceStore> preferences = m_preferences;
    const QVariant imagePath = map.value(QStringLiteral("imagePath"));
    bool isNumber = false;
    double dim = map.value(QStringLiteral("dim")).toDouble(&isNumber);
    if (!isNumber) dim = defaultDim;
    const QStringList texts{
        map.value(QStringLiteral("theme")).toString(),
        map.value(QStringLiteral("background")).toString(),
        imagePath.typeId() == QMetaType::QString ? imagePath.toString() : QString(),
        dimText(dim),
    };
    QCoro::Task<> writing = preferences->write(key, texts);
    co_await std::move(writing);
}

QString PreferencesAppearanceStore::dimText(double dim) {
    // Spelled so that readDim takes them back.
    if (std::isnan(dim)) return QStringLiteral("NaN");
    if (std::isinf(dim)) return dim > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    return QString::number(dim, 'g', QLocale::FloatingPointShortest);
}

std::optional<double> PreferencesAppearanceStore::readDim(const QString &text) {
    QString rest = text.trimmed();
    bool negative = false;
    if (rest.startsWith(u'+') || rest.startsWith(u'-')) {
        negative = rest.front() == u'-';
        rest.remove(0, 1);
    }
    const double sign = negative ? -1.0 : 1.0;
    if (rest == u"NaN") return std::numeric_limits<double>::quiet_NaN();
    if (rest == u"Infinity") return sign * std::numeric_limits<double>::infinity();
    // from_chars alone would also take "inf", "nan" and a second sign.
    if (rest.isEmpty() || !(isAsciiDigit(rest.front()) || rest.front() == u'.')) {
        return std::nullopt;
    }
    const QByteArray latin = rest.toLatin1();
    const char *begin = latin.constData();
    const char *end = begin + latin.size();
    double value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::general);
    if (stop != end) return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // A well-formed number beyond the range of doubles: huge unless its exponent is
        // negative.
        const qsizetype exponent = std::max(latin.indexOf('e'), latin.indexOf('E'));
        const bool tiny =
            exponent >= 0 && exponent + 1 < latin.size() && latin[exponent + 1] == '-';
        return sign * (tiny ? 0.0 : std::numeric_limits<double>::infinity());
    }
    if (error != std::errc()) return std::nullopt;
    return sign * value;
}

} // namespace jel
