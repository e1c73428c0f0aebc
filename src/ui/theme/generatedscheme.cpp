#include "ui/theme/generatedscheme.h"

#include "ui/theme/hct.h"
#include "ui/theme/tonalpalette.h"

#include <algorithm>
#include <array>
#include <cmath>

// Each role takes a tone from one of six palettes. The tone starts from a fixed value for light
// or dark schemes and is then moved, where needed, until it has the role's least contrast
// against the role it is drawn on and keeps its distance from a partner role. These are
// Material's 2021 rules at contrast level 0, where every contrast curve is at its normal value.
// Contrast between tones does not depend on hue, and at level 0 the starting tones already meet
// every rule; the rules are kept so that other levels only need their own ratios.

namespace jel {

namespace {

// --- Contrast of tones, by WCAG's ratio of relative luminances ---------------------------------

double ratioOfYs(double y1, double y2) {
    const double lighter = y1 > y2 ? y1 : y2;
    const double darker = lighter == y2 ? y1 : y2;
    return (lighter + 5.0) / (darker + 5.0);
}

double ratioOfTones(double a, double b) {
    return ratioOfYs(yFromLstar(std::clamp(a, 0.0, 100.0)), yFromLstar(std::clamp(b, 0.0, 100.0)));
}

// The darkest tone lighter than `tone` with `ratio` against it, or -1 if there is none. The
// 0.4 margins leave room for the rounding of the tone to a colour.
double lighterTone(double tone, double ratio) {
    if (tone < 0.0 || tone > 100.0) return -1.0;
    const double darkY = yFromLstar(tone);
    const double lightY = ratio * (darkY + 5.0) - 5.0;
    const double real = ratioOfYs(lightY, darkY);
    if (real < ratio && std::abs(real - ratio) > 0.04) return -1.0;
    const double result = lstarFromY(lightY) + 0.4;
    return result < 0 || result > 100 ? -1.0 : result;
}

// The lightest tone darker than `tone` with `ratio` against it, or -1 if there is none.
double darkerTone(double tone, double ratio) {
    if (tone < 0.0 || tone > 100.0) return -1.0;
    const double lightY = yFromLstar(tone);
    const double darkY = ((lightY + 5.0) / ratio) - 5.0;
    const double real = ratioOfYs(lightY, darkY);
    if (real < ratio && std::abs(real - ratio) > 0.04) return -1.0;
    const double result = lstarFromY(darkY) - 0.4;
    return result < 0 || result > 100 ? -1.0 : result;
}

// Tones are never negative, so std::round rounds halves up as the reference does.
bool prefersLightForeground(double tone) {
    return std::round(tone) < 60.0;
}

// The tone nearest `bgTone` with `ratio` against it, on the side that can reach the ratio.
double foregroundTone(double bgTone, double ratio) {
    const double lighterFound = lighterTone(bgTone, ratio);
    const double darkerFound = darkerTone(bgTone, ratio);
    const double lighter = lighterFound < 0.0 ? 100.0 : lighterFound;
    const double darker = darkerFound < 0.0 ? 0.0 : darkerFound;
    const double lighterRatio = ratioOfTones(lighter, bgTone);
    const double darkerRatio = ratioOfTones(darker, bgTone);
    if (prefersLightForeground(bgTone)) {
        // When neither side reaches the ratio and they are about as good, stay light rather
        // than flip to dark.
        const bool negligibleDifference = std::abs(lighterRatio - darkerRatio) < 0.1 &&
                                          lighterRatio < ratio && darkerRatio < ratio;
        return lighterRatio >= ratio || lighterRatio >= darkerRatio || negligibleDifference
                   ? lighter
                   : darker;
    }
    return darkerRatio >= ratio || darkerRatio >= lighterRatio ? darker : lighter;
}

// --- The roles ---------------------------------------------------------------------------------

enum class Source { Primary, Secondary, Tertiary, Neutral, NeutralVariant, Error };

// clang-format off
enum Role {
    Primary, OnPrimary, PrimaryContainer, OnPrimaryContainer,
    PrimaryFixed, PrimaryFixedDim, OnPrimaryFixed, OnPrimaryFixedVariant,
    Secondary, OnSecondary, SecondaryContainer, OnSecondaryContainer,
    SecondaryFixed, SecondaryFixedDim, OnSecondaryFixed, OnSecondaryFixedVariant,
    Tertiary, OnTertiary, TertiaryContainer, OnTertiaryContainer,
    TertiaryFixed, TertiaryFixedDim, OnTertiaryFixed, OnTertiaryFixedVariant,
    Error, OnError, ErrorContainer, OnErrorContainer,
    Surface, OnSurface, SurfaceDim, SurfaceBright,
    SurfaceContainerLowest, SurfaceContainerLow, SurfaceContainer,
    SurfaceContainerHigh, SurfaceContainerHighest,
    OnSurfaceVariant, Outline, OutlineVariant, Shadow, Scrim,
    InverseSurface, OnInverseSurface, InversePrimary, SurfaceTint,
    RoleCount,
    None,
    HighestSurface, // the surface furthest from the foregrounds: bright when dark, dim when light
};
// clang-format on

// Two roles whose tones stay `delta` apart; the nearer of the two stays closer to the surface.
enum class Polarity {
    Nearer,  // `a` is always the nearer: a container and its accent
    Lighter, // `a` is the lighter: nearer in light schemes, farther in dark ones
};

struct TonePair {
    Role a, b;
    Polarity polarity;
    bool stayTogether; // both leave the 50-59 band when either would sit in it
    double delta = 10.0;
};

constexpr TonePair primaryPair{PrimaryContainer, Primary, Polarity::Nearer, false};
constexpr TonePair secondaryPair{SecondaryContainer, Secondary, Polarity::Nearer, false};
constexpr TonePair tertiaryPair{TertiaryContainer, Tertiary, Polarity::Nearer, false};
constexpr TonePair errorPair{ErrorContainer, Error, Polarity::Nearer, false};
constexpr TonePair primaryFixedPair{PrimaryFixed, PrimaryFixedDim, Polarity::Lighter, true};
constexpr TonePair secondaryFixedPair{SecondaryFixed, SecondaryFixedDim, Polarity::Lighter, true};
constexpr TonePair tertiaryFixedPair{TertiaryFixed, TertiaryFixedDim, Polarity::Lighter, true};

struct RoleRule {
    Role role;
    std::uint32_t GeneratedScheme::*field;
    Source palette;
    double lightTone, darkTone; // before any adjustment
    bool isBackground;
    Role background;       // what the role must contrast with, or None
    double contrast;       // the least ratio against `background`
    Role secondBackground; // a second role it is drawn on, or None
    const TonePair *pair;
};

using S = GeneratedScheme;
using P = Source;

// A surface, or a colour with no contrast requirement.
constexpr RoleRule base(Role r, std::uint32_t S::*f, Source p, double light, double dark,
                        bool isBackground = true) {
    return {r, f, p, light, dark, isBackground, None, 0.0, None, nullptr};
}

// A colour drawn on `bg` (and `bg2`).
constexpr RoleRule on(Role r, std::uint32_t S::*f, Source p, double light, double dark, Role bg,
                      double contrast, Role bg2 = None) {
    return {r, f, p, light, dark, false, bg, contrast, bg2, nullptr};
}

// An accent or container: a background for its "on" colour, on the highest surface itself.
constexpr RoleRule paired(Role r, std::uint32_t S::*f, Source p, double light, double dark,
                          double contrast, const TonePair &pair) {
    return {r, f, p, light, dark, true, HighestSurface, contrast, None, &pair};
}

// clang-format off
constexpr std::array<RoleRule, RoleCount> rules = {{
    paired(Primary, &S::primary, P::Primary, 40, 80, 4.5, primaryPair),
    on(OnPrimary, &S::onPrimary, P::Primary, 100, 20, Primary, 7),
    paired(PrimaryContainer, &S::primaryContainer, P::Primary, 90, 30, 1, primaryPair),
    on(OnPrimaryContainer, &S::onPrimaryContainer, P::Primary, 30, 90, PrimaryContainer, 4.5),
    paired(PrimaryFixed, &S::primaryFixed, P::Primary, 90, 90, 1, primaryFixedPair),
    paired(PrimaryFixedDim, &S::primaryFixedDim, P::Primary, 80, 80, 1, primaryFixedPair),
    on(OnPrimaryFixed, &S::onPrimaryFixed, P::Primary, 10, 10, PrimaryFixedDim, 7, PrimaryFixed),
    on(OnPrimaryFixedVariant, &S::onPrimaryFixedVariant, P::Primary, 30, 30, PrimaryFixedDim, 4.5, PrimaryFixed),

    paired(Secondary, &S::secondary, P::Secondary, 40, 80, 4.5, secondaryPair),
    on(OnSecondary, &S::onSecondary, P::Secondary, 100, 20, Secondary, 7),
    paired(SecondaryContainer, &S::secondaryContainer, P::Secondary, 90, 30, 1, secondaryPair),
    on(OnSecondaryContainer, &S::onSecondaryContainer, P::Secondary, 30, 90, SecondaryContainer, 4.5),
    paired(SecondaryFixed, &S::secondaryFixed, P::Secondary, 90, 90, 1, secondaryFixedPair),
    paired(SecondaryFixedDim, &S::secondaryFixedDim, P::Secondary, 80, 80, 1, secondaryFixedPair),
    on(OnSecondaryFixed, &S::onSecondaryFixed, P::Secondary, 10, 10, SecondaryFixedDim, 7, SecondaryFixed),
    on(OnSecondaryFixedVariant, &S::onSecondaryFixedVariant, P::Secondary, 30, 30, SecondaryFixedDim, 4.5, SecondaryFixed),

    paired(Tertiary, &S::tertiary, P::Tertiary, 40, 80, 4.5, tertiaryPair),
    on(OnTertiary, &S::onTertiary, P::Tertiary, 100, 20, Tertiary, 7),
    paired(TertiaryContainer, &S::tertiaryContainer, P::Tertiary, 90, 30, 1, tertiaryPair),
    on(OnTertiaryContainer, &S::onTertiaryContainer, P::Tertiary, 30, 90, TertiaryContainer, 4.5),
    paired(TertiaryFixed, &S::tertiaryFixed, P::Tertiary, 90, 90, 1, tertiaryFixedPair),
    paired(TertiaryFixedDim, &S::tertiaryFixedDim, P::Tertiary, 80, 80, 1, tertiaryFixedPair),
    on(OnTertiaryFixed, &S::onTertiaryFixed, P::Tertiary, 10, 10, TertiaryFixedDim, 7, TertiaryFixed),
    on(OnTertiaryFixedVariant, &S::onTertiaryFixedVariant, P::Tertiary, 30, 30, TertiaryFixedDim, 4.5, TertiaryFixed),

    paired(Error, &S::error, P::Error, 40, 80, 4.5, errorPair),
    on(OnError, &S::onError, P::Error, 100, 20, Error, 7),
    paired(ErrorContainer, &S::errorContainer, P::Error, 90, 30, 1, errorPair),
    on(OnErrorContainer, &S::onErrorContainer, P::Error, 30, 90, ErrorContainer, 4.5),

    base(Surface, &S::surface, P::Neutral, 98, 6),
    on(OnSurface, &S::onSurface, P::Neutral, 10, 90, HighestSurface, 7),
    base(SurfaceDim, &S::surfaceDim, P::Neutral, 87, 6),
    base(SurfaceBright, &S::surfaceBright, P::Neutral, 98, 24),
    base(SurfaceContainerLowest, &S::surfaceContainerLowest, P::Neutral, 100, 4),
    base(SurfaceContainerLow, &S::surfaceContainerLow, P::Neutral, 96, 10),
    base(SurfaceContainer, &S::surfaceContainer, P::Neutral, 94, 12),
    base(SurfaceContainerHigh, &S::surfaceContainerHigh, P::Neutral, 92, 17),
    base(SurfaceContainerHighest, &S::surfaceContainerHighest, P::Neutral, 90, 22),
    on(OnSurfaceVariant, &S::onSurfaceVariant, P::NeutralVariant, 30, 80, HighestSurface, 4.5),
    on(Outline, &S::outline, P::NeutralVariant, 50, 60, HighestSurface, 3),
    on(OutlineVariant, &S::outlineVariant, P::NeutralVariant, 80, 30, HighestSurface, 1),
    base(Shadow, &S::shadow, P::Neutral, 0, 0, false),
    base(Scrim, &S::scrim, P::Neutral, 0, 0, false),
    base(InverseSurface, &S::inverseSurface, P::Neutral, 20, 90),
    on(OnInverseSurface, &S::onInverseSurface, P::Neutral, 95, 20, InverseSurface, 7),
    on(InversePrimary, &S::inversePrimary, P::Primary, 80, 40, InverseSurface, 4.5),
    base(SurfaceTint, &S::surfaceTint, P::Primary, 40, 80),
}};
// clang-format on

constexpr bool rulesInRoleOrder() {
    for (int i = 0; i < RoleCount; ++i) {
        if (rules[i].role != i) return false;
    }
    return true;
}
static_assert(rulesInRoleOrder());

// --- Solving tones -----------------------------------------------------------------------------

class ToneSolver {
public:
    explicit ToneSolver(bool dark)
        : m_dark(dark) {}

    double tone(Role role) const {
        const RoleRule &rule = rules[role];
        return rule.pair ? pairTone(rule, *rule.pair) : singleTone(rule);
    }

private:
    Role resolve(Role role) const {
        if (role == HighestSurface) return m_dark ? SurfaceBright : SurfaceDim;
        return role;
    }

    double initialTone(Role role) const {
        return m_dark ? rules[role].darkTone : rules[role].lightTone;
    }

    double pairTone(const RoleRule &rule, const TonePair &pair) const {
        const bool aIsNearer = pair.polarity == Polarity::Nearer || !m_dark;
        const Role nearer = aIsNearer ? pair.a : pair.b;
        const Role farther = aIsNearer ? pair.b : pair.a;
        // Dark schemes spread tones upward from the surface, light ones downward.
        const double direction = m_dark ? 1.0 : -1.0;
        const double delta = pair.delta;
        double nTone = initialTone(nearer);
        double fTone = initialTone(farther);

        // First each tone gets its own contrast with the surface, if it lacks it.
        if (rule.background != None && rules[nearer].background != None &&
            rules[farther].background != None) {
            const double bgTone = tone(resolve(rule.background));
            if (ratioOfTones(bgTone, nTone) < rules[nearer].contrast)
                nTone = foregroundTone(bgTone, rules[nearer].contrast);
            if (ratioOfTones(bgTone, fTone) < rules[farther].contrast)
                fTone = foregroundTone(bgTone, rules[farther].contrast);
        }
        // Then the farther one moves out to the distance; if it hits the end of the range, the
        // nearer one moves in.
        if ((fTone - nTone) * direction < delta) {
            fTone = std::clamp(nTone + delta * direction, 0.0, 100.0);
            if ((fTone - nTone) * direction < delta)
                nTone = std::clamp(fTone - delta * direction, 0.0, 100.0);
        }
        // Tones 50 to 59 are too close to the middle to take either a light or a dark "on"
        // colour well.
        const auto leaveMiddle = [&] {
            if (direction > 0) {
                nTone = 60;
                fTone = std::max(fTone, nTone + delta * direction);
            } else {
                nTone = 49;
                fTone = std::min(fTone, nTone + delta * direction);
            }
        };
        if (50 <= nTone && nTone < 60) {
            leaveMiddle();
        } else if (50 <= fTone && fTone < 60) {
            if (pair.stayTogether)
                leaveMiddle();
            else
                fTone = direction > 0 ? 60 : 49;
        }
        return rule.role == nearer ? nTone : fTone;
    }

    double singleTone(const RoleRule &rule) const {
        double answer = initialTone(rule.role);
        if (rule.background == None) return answer;
        const double bgTone = tone(resolve(rule.background));
        const double ratio = rule.contrast;
        if (ratioOfTones(bgTone, answer) < ratio) answer = foregroundTone(bgTone, ratio);
        if (rule.isBackground && 50 <= answer && answer < 60)
            answer = ratioOfTones(49, bgTone) >= ratio ? 49 : 60;
        if (rule.secondBackground == None) return answer;

        // Drawn on two backgrounds: it needs the ratio against both.
        const double bgTone1 = bgTone;
        const double bgTone2 = tone(resolve(rule.secondBackground));
        const double upper = std::max(bgTone1, bgTone2);
        const double lower = std::min(bgTone1, bgTone2);
        if (ratioOfTones(upper, answer) >= ratio && ratioOfTones(lower, answer) >= ratio)
            return answer;
        const double lightOption = lighterTone(upper, ratio);
        const double darkOption = darkerTone(lower, ratio);
        if (prefersLightForeground(bgTone1) || prefersLightForeground(bgTone2))
            return lightOption < 0 ? 100 : lightOption;
        if (lightOption != -1 && darkOption == -1) return lightOption;
        return darkOption < 0 ? 0 : darkOption;
    }

    bool m_dark;
};

double sanitizeDegrees(double degrees) {
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360.0 : degrees;
}

} // namespace

GeneratedScheme tonalSpotScheme(std::uint32_t seed, bool dark) {
    const Hct source = Hct::fromArgb(seed);
    const double hue = source.hue();
    // Calm accents at the seed's hue, a tertiary a sixth of the way round, near-grey neutrals
    // tinted by the seed, and a fixed red for errors.
    const std::array<TonalPalette, 6> palettes = {
        TonalPalette(hue, 36.0),                         // primary
        TonalPalette(hue, 16.0),                         // secondary
        TonalPalette(sanitizeDegrees(hue + 60.0), 24.0), // tertiary
        TonalPalette(hue, 6.0),                          // neutral
        TonalPalette(hue, 8.0),                          // neutral variant
        TonalPalette(25.0, 84.0),                        // error
    };
    const ToneSolver solver(dark);
    GeneratedScheme scheme{};
    for (const RoleRule &rule : rules) {
        const TonalPalette &palette = palettes[static_cast<int>(rule.palette)];
        scheme.*rule.field = palette.tone(solver.tone(rule.role));
    }
    return scheme;
}

} // namespace jel
