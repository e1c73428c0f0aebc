#pragma once

#include <cstdint>

namespace jel {

// Every colour role of a scheme generated from one seed colour, as 0xAARRGGBB.
struct GeneratedScheme {
    std::uint32_t primary, onPrimary, primaryContainer, onPrimaryContainer;
    std::uint32_t primaryFixed, primaryFixedDim, onPrimaryFixed, onPrimaryFixedVariant;
    std::uint32_t secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    std::uint32_t secondaryFixed, secondaryFixedDim, onSecondaryFixed, onSecondaryFixedVariant;
    std::uint32_t tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    std::uint32_t tertiaryFixed, tertiaryFixedDim, onTertiaryFixed, onTertiaryFixedVariant;
    std::uint32_t error, onError, errorContainer, onErrorContainer;
    std::uint32_t surface, onSurface, surfaceDim, surfaceBright;
    std::uint32_t surfaceContainerLowest, surfaceContainerLow, surfaceContainer;
    std::uint32_t surfaceContainerHigh, surfaceContainerHighest;
    std::uint32_t onSurfaceVariant, outline, outlineVariant, shadow, scrim;
    std::uint32_t inverseSurface, onInverseSurface, inversePrimary, surfaceTint;
};

// The "tonal spot" scheme at standard contrast (level 0) for a seed, light or dark: Material's
// default dynamic scheme, with calm accents of the seed's hue.
GeneratedScheme tonalSpotScheme(std::uint32_t seed, bool dark);

} // namespace jel
