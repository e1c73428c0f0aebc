#include "ui/theme/tonalpalette.h"

#include "ui/theme/hct.h"

#include <initializer_list>

namespace jel {

namespace {

// Each channel of the mean of two colours, halves rounded up.
std::uint32_t average(std::uint32_t a, std::uint32_t b) {
    std::uint32_t result = 0xFF000000u;
    for (int shift : {16, 8, 0}) {
        const std::uint32_t sum = ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF);
        result |= ((sum + 1) / 2) << shift;
    }
    return result;
}

} // namespace

std::uint32_t TonalPalette::tone(double tone) const {
    // Material's palettes take a yellow's tone 99 as the midpoint of its tone 98 and white, not
    // as the solver's colour; matching schemes need the same.
    const bool yellow = m_hue >= 105 && m_hue < 125;
    if (tone == 99 && yellow) return average(this->tone(98), this->tone(100));
    return solveHct(m_hue, m_chroma, tone);
}

} // namespace jel
