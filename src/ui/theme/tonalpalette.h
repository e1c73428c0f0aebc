#pragma once

#include <cstdint>

namespace jel {

// The colours of one hue and chroma from black (tone 0) to white (tone 100). Where sRGB cannot
// reach the chroma at a tone, the colour has the most chroma it can.
class TonalPalette {
public:
    TonalPalette(double hue, double chroma)
        : m_hue(hue)
        , m_chroma(chroma) {}

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }

    // The colour at `tone` (0..100), as 0xAARRGGBB.
    std::uint32_t tone(double tone) const;

private:
    double m_hue;
    double m_chroma;
};

} // namespace jel
