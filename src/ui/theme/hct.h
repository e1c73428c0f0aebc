#pragma once

#include <cstdint>

// HCT: the hue and chroma of CAM16 with the tone (L*) of CIELAB, as Material's colour utilities
// define it. Colours are 0xAARRGGBB; alpha is ignored on the way in and opaque on the way out.
// Every formula keeps the reference's operation order so that results match it to the last bit
// before rounding to 8-bit channels.

namespace jel {

// CIE relative luminance Y (0..100) of a CIELAB lightness L* (0..100), and back.
double yFromLstar(double lstar);
double lstarFromY(double y);

// The L* of an sRGB colour.
double lstarFromArgb(std::uint32_t argb);

// The sRGB colour with the given hue (degrees) and tone, and the highest chroma not above
// `chroma` that sRGB can show at that hue and tone.
std::uint32_t solveHct(double hue, double chroma, double tone);

class Hct {
public:
    static Hct fromArgb(std::uint32_t argb);
    // The colour solveHct() finds, described by its own hue, chroma and tone.
    static Hct from(double hue, double chroma, double tone) {
        return fromArgb(solveHct(hue, chroma, tone));
    }

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    double tone() const { return m_tone; }
    std::uint32_t argb() const { return m_argb; }

private:
    Hct(std::uint32_t argb, double hue, double chroma, double tone)
        : m_argb(argb)
        , m_hue(hue)
        , m_chroma(chroma)
        , m_tone(tone) {}

    std::uint32_t m_argb;
    double m_hue;
    double m_chroma;
    double m_tone;
};

} // namespace jel
