/*
 * Reads a value from a store and turns it into the type asked for. The typed readers share one
 * course: an invalid QVariant means nothing was stored and yields nullopt, a fitting value is
 * converted, and the rest throws wrongType, which names the key but not the value. asTexts does
 * the conversion for readTexts and reports a misfit as nullopt instead of throwing.
 */
#include "preferencestore.h"

#include "storeerror.h"

namespace jel {

namespace {

StoreError wrongType(const QString &key) {
    return StoreError("the preference " + key.toStdString() + " holds a value of another type");
}

} // namespace

QCoro::Task<std::optional<qint64>> readInteger(PreferenceStore &store, QString key) {
    const QVariant value = co_await store.read(key);
    if (!value.isValid()) co_return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        co_return value.toLongLong();
    // The whole text must be a number: "42" gives 42, while "4x" clears ok and falls to the throw.
    case QMetaType::QString: {
        bool ok = false;
        const qint64 number = value.toString().toLongLong(&ok);
        if (ok) co_return number;
        break;
    }
    default:
        break;
    }
    throw wrongType(key);
}

QCoro::Task<std::optional<bool>> readBoolean(PreferenceStore &store, QString key) {
    const QVariant value = co_await store.read(key);
    if (!value.isValid()) co_return std::nullopt;
    if (value.typeId() == QMetaType::Bool) co_return value.toBool();
    // Only these exact lower-case spellings count; "True" or "1" throws.
    if (value.typeId() == QMetaType::QString) {
        if (value.toString() == u"true") co_return true;
        if (value.toString() == u"false") co_return false;
    }
    throw wrongType(key);
}

QCoro::Task<std::optional<QString>> readText(PreferenceStore &store, QString key) {
    const QVariant value = co_await store.read(key);
    if (!value.isValid()) co_return std::nullopt;
    // No conversion here: a stored integer throws instead of being read as its digits.
    if (value.typeId() != QMetaType::QString) throw wrongType(key);
    co_return value.toString();
}

QCoro::Task<std::optional<QStringList>> readTexts(PreferenceStore &store, QString key) {
    const QVariant value = co_await store.read(key);
    if (!value.isValid()) co_return std::nullopt;
    if (auto texts = asTexts(value)) co_return texts;
    throw wrongType(key);
}

std::optional<QStringList> asTexts(const QVariant &value) {
    // Text files keep no types: a list of one text reads back as that text.
    if (value.typeId() == QMetaType::QStringList) return value.toStringList();
    if (value.typeId() == QMetaType::QString) return QStringList{value.toString()};
    return std::nullopt;
}

} // namespace jel
