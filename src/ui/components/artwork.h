#pragma once

#include "models/kinds.h"

#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace jel {

// The address of an item's artwork, or an empty address when the placeholder shows instead:
// only http and https artwork is ever requested.
[[nodiscard]] QUrl posterAddress(const QString &logo);
// The placeholder says "Artwork unavailable" only for a movie or series without any logo,
// in an area big enough to hold the words under the icon.
[[nodiscard]] bool showsUnavailableCaption(ContentKind kind, const QString &logo, qreal width,
                                           qreal height);
// A rating with exactly one decimal: 8 shows as 8.0.
[[nodiscard]] QString ratingText(double rating);
// The watched share drawn as a bar, or none when nothing was watched yet.
[[nodiscard]] std::optional<double> progressBarValue(std::optional<double> progress);

// The rules of the artwork and cards, for the QML components.
class Artwork : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QUrl address(const QString &logo) { return posterAddress(logo); }
    Q_INVOKABLE static QUrl fileAddress(const QString &path) { return QUrl::fromLocalFile(path); }
    // `kind` is "live", "movie" or "series".
    Q_INVOKABLE static bool unavailableCaption(const QString &kind, const QString &logo,
                                               qreal width, qreal height);
    // Empty when the item shows no rating badge: live items and items without a rating.
    Q_INVOKABLE static QString ratingBadge(const QString &kind, const QVariant &rating);
    // The bar's value from 0 to 1, or a negative number when no bar shows.
    Q_INVOKABLE static double progressBar(const QVariant &progress);
};

} // namespace jel
