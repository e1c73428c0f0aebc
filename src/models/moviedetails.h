#pragma once

#include <QString>
#include <optional>

namespace jel {

class JsonValue;
class MediaItem;

// Details of a movie or series. The empty value stands for "no details".
struct MovieDetails {
    QString plot;
    QString genre;
    QString director;
    QString cast;
    QString runtime; // "95 min", the provider's own wording, or ""
    QString image;
    std::optional<int> year;
    std::optional<double> rating; // 0–10

    // The details in a provider's movie information answer ("get_vod_info"), with the item's
    // year and rating where the answer has none. Defined with the provider service.
    [[nodiscard]] static MovieDetails fromProvider(const JsonValue &answer, const MediaItem &item);

    [[nodiscard]] bool isEmpty() const { return *this == MovieDetails{}; }
    friend bool operator==(const MovieDetails &, const MovieDetails &) = default;
};

} // namespace jel
