/*
 * Decides which artwork address, caption, rating and progress bar a card gets. The free functions
 * hold the rules on typed values; the Artwork methods convert what QML passes, then apply them,
 * turning a missing result into an empty string, false or -1.
 */
#include "artwork.h"

#include <cmath>

namespace jel {

namespace {

std::optional<double> number(const QVariant &value) {
    bool ok = false;
    const double result = value.toDouble(&ok);
    // A null value counts as no number, whatever the conversion reported.
    if (!value.isValid() || value.isNull() || !ok) return std::nullopt;
    return result;
}

} // namespace

QUrl posterAddress(const QString &logo) {
    if (logo.isEmpty()) return {};
    const QUrl address(logo);
    if (!address.isValid()) return {};
    // QUrl keeps schemes in lower case, so HTTPS and https are the same here.
    const QString scheme = address.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return {};
    // A relative "logo.png" already failed for lack of a scheme; this refuses an address without a
    // server.
    if (address.host().isEmpty()) return {};
    return address;
}

bool showsUnavailableCaption(ContentKind kind, const QString &logo, qreal width, qreal height) {
    return kind != ContentKind::live && logo.isEmpty() && width >= 120 && height >= 160;
}

QString ratingText(double rating) {
    // Halves round up, as people expect: 8.25 shows as 8.3 (plain formatting would give 8.2).
    return QString::number(std::floor(rating * 10 + 0.5) / 10, 'f', 1);
}

std::optional<double> progressBarValue(std::optional<double> progress) {
    // Written as a negated comparison so that NaN is refused too.
    if (!progress || !(*progress > 0)) return std::nullopt;
    return std::min(*progress, 1.0);
}

bool Artwork::unavailableCaption(const QString &kind, const QString &logo, qreal width,
                                 qreal height) {
    // An unknown kind gets no caption.
    const auto contentKind = contentKindFromName(kind);
    return contentKind && showsUnavailableCaption(*contentKind, logo, width, height);
}

QString Artwork::ratingBadge(const QString &kind, const QVariant &rating) {
    const auto value = number(rating);
    if (!value || kind == QLatin1String("live")) return {};
    return ratingText(*value);
}

double Artwork::progressBar(const QVariant &progress) {
    return progressBarValue(number(progress)).value_or(-1);
}

} // namespace jel
