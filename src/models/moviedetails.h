#pragma once

#include <QString>
#include <optional>

namespace jel {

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

    [[nodiscard]] bool isEmpty() const { return *this == MovieDetails{}; }
    friend bool operator==(const MovieDetails &, const MovieDetails &) = default;
};

} // namespace jel
