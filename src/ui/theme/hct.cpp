#include "ui/theme/hct.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace jel {

namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

constexpr double pi = std::numbers::pi;

// Linear sRGB (0..100) to CIE XYZ under D65 (Y 0..100).
constexpr Mat3 xyzFromLinrgb = {{
    {0.41233895, 0.35762064, 0.18051042},
    {0.2126, 0.7152, 0.0722},
    {0.01932141, 0.11916382, 0.95034478},
}};
constexpr Vec3 whitePointD65 = {95.047, 100.0, 108.883};

// XYZ to CAM16's cone responses (the M16 matrix).
constexpr Mat3 coneFromXyz = {{
    {0.401288, 0.650173, -0.051461},
    {-0.250268, 1.204414, 0.045854},
    {-0.002079, 0.048952, 0.953127},
}};

// The solver works on cone responses already discounted for the illuminant and scaled by F_L,
// straight from linear sRGB; these are the reference's products of the matrices above with the
// default viewing conditions, kept as it rounded them.
constexpr Mat3 scaledDiscountFromLinrgb = {{
    {0.001200833568784504, 0.002389694492170889, 0.0002795742885861124},
    {0.0005891086651375999, 0.0029785502573438758, 0.0003270666104008398},
    {0.00010146692491640572, 0.0005364214359186694, 0.0032979401770712076},
}};
constexpr Mat3 linrgbFromScaledDiscount = {{
    {1373.2198709594231, -1100.4251190754821, -7.278681089101213},
    {-271.815969077903, 559.6580465940733, -32.46047482791194},
    {1.9622899599665666, -57.173814538844006, 308.7233197812385},
}};
constexpr Vec3 yFromLinrgb = {0.2126, 0.7152, 0.0722};

Vec3 multiply(const Vec3 &row, const Mat3 &m) {
    return {row[0] * m[0][0] + row[1] * m[0][1] + row[2] * m[0][2],
            row[0] * m[1][0] + row[1] * m[1][1] + row[2] * m[1][2],
            row[0] * m[2][0] + row[1] * m[2][1] + row[2] * m[2][2]};
}

double signum(double x) {
    return x < 0 ? -1.0 : x == 0 ? 0.0 : 1.0;
}

// JavaScript's Math.round: halves go up.
double roundHalfUp(double x) {
    const double down = std::floor(x);
    return x - down >= 0.5 ? down + 1.0 : down;
}

double sanitizeDegrees(double degrees) {
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360.0 : degrees;
}

double sanitizeRadians(double angle) {
    return std::fmod(angle + pi * 8, pi * 2);
}

double labF(double t) {
    constexpr double e = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    return t > e ? std::pow(t, 1.0 / 3.0) : (kappa * t + 16) / 116;
}

double labInvf(double ft) {
    constexpr double e = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    const double ft3 = ft * ft * ft;
    return ft3 > e ? ft3 : (116 * ft - 16) / kappa;
}

// An sRGB channel (0..255, fractions allowed) to linear light (0..100).
double linearized(double component) {
    const double normalized = component / 255.0;
    return normalized <= 0.040449936 ? normalized / 12.92 * 100.0
                                     : std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

// Linear light (0..100) to an sRGB channel (0..255), unrounded.
double trueDelinearized(double linear) {
    const double normalized = linear / 100.0;
    const double encoded = normalized <= 0.0031308
                               ? normalized * 12.92
                               : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    return encoded * 255.0;
}

// Linear light (0..100) to a rounded 8-bit channel.
std::uint32_t channel(double linear) {
    const double rounded = roundHalfUp(trueDelinearized(linear));
    if (!(rounded > 0.0)) // also NaN
        return 0;
    return rounded < 255.0 ? static_cast<std::uint32_t>(rounded) : 255;
}

std::uint32_t argbFromLinrgb(const Vec3 &linrgb) {
    return 0xFF000000u | channel(linrgb[0]) << 16 | channel(linrgb[1]) << 8 | channel(linrgb[2]);
}

std::uint32_t argbFromLstar(double lstar) {
    const std::uint32_t grey = channel(yFromLstar(lstar));
    return 0xFF000000u | grey << 16 | grey << 8 | grey;
}

Vec3 linrgbOf(std::uint32_t argb) {
    return {linearized((argb >> 16) & 0xFF), linearized((argb >> 8) & 0xFF),
            linearized(argb & 0xFF)};
}

// CAM16's viewing-condition terms for sRGB on a display: D65 white, an adapting luminance of
// 200/π lux times the Y of L* 50, a mid-grey background, average surround, and no discounting
// of the illuminant (a display is its own light source).
struct ViewingConditions {
    double n, aw, nbb, ncb, c, nc, fl, z;
    Vec3 rgbD;
};

ViewingConditions makeViewingConditions() {
    const double adaptingLuminance = (200.0 / pi) * yFromLstar(50.0) / 100.0;
    const double backgroundLstar = 50.0;
    const double surround = 2.0;

    ViewingConditions vc{};
    const Vec3 white = multiply(whitePointD65, coneFromXyz);
    const double f = 0.8 + surround / 10.0;
    const auto lerp = [](double from, double to, double t) { return (1.0 - t) * from + t * to; };
    vc.c = f >= 0.9 ? lerp(0.59, 0.69, (f - 0.9) * 10.0) : lerp(0.525, 0.59, (f - 0.8) * 10.0);
    const double d = std::clamp(
        f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0)), 0.0, 1.0);
    vc.nc = f;
    for (int i = 0; i < 3; ++i)
        vc.rgbD[i] = d * (100.0 / white[i]) + 1.0 - d;
    const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
    const double k4 = k * k * k * k;
    const double k4F = 1.0 - k4;
    vc.fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
    vc.n = yFromLstar(backgroundLstar) / whitePointD65[1];
    vc.z = 1.48 + std::sqrt(vc.n);
    vc.nbb = 0.725 / std::pow(vc.n, 0.2);
    vc.ncb = vc.nbb;
    Vec3 rgbA;
    for (int i = 0; i < 3; ++i) {
        const double factor = std::pow((vc.fl * vc.rgbD[i] * white[i]) / 100.0, 0.42);
        rgbA[i] = (400.0 * factor) / (factor + 27.13);
    }
    vc.aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * vc.nbb;
    return vc;
}

const ViewingConditions &viewingConditions() {
    static const ViewingConditions vc = makeViewingConditions();
    return vc;
}

// CAM16 hue (degrees) and chroma of an sRGB colour.
struct HueChroma {
    double hue;
    double chroma;
};

HueChroma cam16(std::uint32_t argb) {
    const ViewingConditions &vc = viewingConditions();
    const Vec3 cone = multiply(multiply(linrgbOf(argb), xyzFromLinrgb), coneFromXyz);
    Vec3 adapted;
    for (int i = 0; i < 3; ++i) {
        const double discounted = vc.rgbD[i] * cone[i];
        const double af = std::pow((vc.fl * std::abs(discounted)) / 100.0, 0.42);
        adapted[i] = (signum(discounted) * 400.0 * af) / (af + 27.13);
    }
    const auto [rA, gA, bA] = adapted;
    const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0; // redness-greenness
    const double b = (rA + gA - 2.0 * bA) / 9.0;           // yellowness-blueness
    const double u = (20.0 * rA + 20.0 * gA + 21.0 * bA) / 20.0;
    const double p2 = (40.0 * rA + 20.0 * gA + bA) / 20.0;
    const double hue = sanitizeDegrees((std::atan2(b, a) * 180.0) / pi);
    const double j = 100.0 * std::pow(p2 * vc.nbb / vc.aw, vc.c * vc.z);
    const double huePrime = hue < 20.14 ? hue + 360 : hue;
    const double eHue = 0.25 * (std::cos((huePrime * pi) / 180.0 + 2.0) + 3.8);
    const double p1 = (50000.0 / 13.0) * eHue * vc.nc * vc.ncb;
    const double t = (p1 * std::sqrt(a * a + b * b)) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    return {hue, alpha * std::sqrt(j / 100.0)};
}

// --- Solving (hue, chroma, tone) back to sRGB -------------------------------------------------

// The linear values at which an 8-bit channel steps from i to i + 1. Bisecting between these
// planes instead of continuous values stops the search as soon as the 8-bit answer is fixed.
const std::array<double, 255> &criticalPlanes() {
    static const std::array<double, 255> planes = [] {
        std::array<double, 255> result{};
        for (int i = 0; i < 255; ++i)
            result[i] = linearized(i + 0.5);
        return result;
    }();
    return planes;
}

double chromaticAdaptation(double component) {
    const double af = std::pow(std::abs(component), 0.42);
    return signum(component) * 400.0 * af / (af + 27.13);
}

double inverseChromaticAdaptation(double adapted) {
    const double adaptedAbs = std::abs(adapted);
    const double base = std::max(0.0, 27.13 * adaptedAbs / (400.0 - adaptedAbs));
    return signum(adapted) * std::pow(base, 1.0 / 0.42);
}

// CAM16 hue, in radians, of a linear sRGB colour.
double hueOf(const Vec3 &linrgb) {
    const Vec3 scaled = multiply(linrgb, scaledDiscountFromLinrgb);
    const double rA = chromaticAdaptation(scaled[0]);
    const double gA = chromaticAdaptation(scaled[1]);
    const double bA = chromaticAdaptation(scaled[2]);
    const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0;
    const double b = (rA + gA - 2.0 * bA) / 9.0;
    return std::atan2(b, a);
}

bool areInCyclicOrder(double a, double b, double c) {
    return sanitizeRadians(b - a) < sanitizeRadians(c - a);
}

// The point on the segment from `source` to `target` whose `axis` coordinate is `coordinate`.
Vec3 setCoordinate(const Vec3 &source, double coordinate, const Vec3 &target, int axis) {
    const double t = (coordinate - source[axis]) / (target[axis] - source[axis]);
    return {source[0] + (target[0] - source[0]) * t, source[1] + (target[1] - source[1]) * t,
            source[2] + (target[2] - source[2]) * t};
}

// Where the plane of luminance `y` crosses the n-th of the RGB cube's 12 edges, if it does.
std::optional<Vec3> nthVertex(double y, int n) {
    const auto [kR, kG, kB] = yFromLinrgb;
    const double coordA = n % 4 <= 1 ? 0.0 : 100.0;
    const double coordB = n % 2 == 0 ? 0.0 : 100.0;
    const auto bounded = [](double x) { return 0.0 <= x && x <= 100.0; };
    if (n < 4) {
        const double r = (y - coordA * kG - coordB * kB) / kR;
        return bounded(r) ? std::optional<Vec3>({r, coordA, coordB}) : std::nullopt;
    }
    if (n < 8) {
        const double g = (y - coordB * kR - coordA * kB) / kG;
        return bounded(g) ? std::optional<Vec3>({coordB, g, coordA}) : std::nullopt;
    }
    const double b = (y - coordA * kR - coordB * kG) / kB;
    return bounded(b) ? std::optional<Vec3>({coordA, coordB, b}) : std::nullopt;
}

// The two vertices of the polygon where the luminance plane cuts the cube whose hues enclose
// `targetHue`.
std::array<Vec3, 2> bisectToSegment(double y, double targetHue) {
    Vec3 left{-1.0, -1.0, -1.0};
    Vec3 right = left;
    double leftHue = 0.0;
    double rightHue = 0.0;
    bool initialized = false;
    bool uncut = true;
    for (int n = 0; n < 12; ++n) {
        const std::optional<Vec3> mid = nthVertex(y, n);
        if (!mid) continue;
        const double midHue = hueOf(*mid);
        if (!initialized) {
            left = right = *mid;
            leftHue = rightHue = midHue;
            initialized = true;
            continue;
        }
        if (uncut || areInCyclicOrder(leftHue, midHue, rightHue)) {
            uncut = false;
            if (areInCyclicOrder(leftHue, targetHue, midHue)) {
                right = *mid;
                rightHue = midHue;
            } else {
                left = *mid;
                leftHue = midHue;
            }
        }
    }
    return {left, right};
}

// The most chromatic colour of luminance `y` at `targetHue`: bisects the enclosing segment of
// the cube's surface, one axis at a time, over the critical planes.
Vec3 bisectToLimit(double y, double targetHue) {
    auto [left, right] = bisectToSegment(y, targetHue);
    double leftHue = hueOf(left);
    // The planes just below and above an unrounded channel value.
    const auto below = [](double x) { return static_cast<int>(std::floor(x - 0.5)); };
    const auto above = [](double x) { return static_cast<int>(std::ceil(x - 0.5)); };
    for (int axis = 0; axis < 3; ++axis) {
        if (left[axis] == right[axis]) continue;
        int lPlane, rPlane;
        if (left[axis] < right[axis]) {
            lPlane = below(trueDelinearized(left[axis]));
            rPlane = above(trueDelinearized(right[axis]));
        } else {
            lPlane = above(trueDelinearized(left[axis]));
            rPlane = below(trueDelinearized(right[axis]));
        }
        for (int i = 0; i < 8 && std::abs(rPlane - lPlane) > 1; ++i) {
            const int mPlane = static_cast<int>(std::floor((lPlane + rPlane) / 2.0));
            const Vec3 mid = setCoordinate(left, criticalPlanes()[mPlane], right, axis);
            const double midHue = hueOf(mid);
            if (areInCyclicOrder(leftHue, targetHue, midHue)) {
                right = mid;
                rPlane = mPlane;
            } else {
                left = mid;
                leftHue = midHue;
                lPlane = mPlane;
            }
        }
    }
    return {(left[0] + right[0]) / 2, (left[1] + right[1]) / 2, (left[2] + right[2]) / 2};
}

// Inverts CAM16 at the requested hue and chroma, iterating on J (Newton's method) until the
// luminance matches `y`. Fails when the colour lies outside sRGB.
std::optional<std::uint32_t> findResultByJ(double hueRadians, double chroma, double y) {
    const ViewingConditions &vc = viewingConditions();
    double j = std::sqrt(y) * 11.0; // a close first guess
    const double tInnerCoeff = 1 / std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    const double eHue = 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double hSin = std::sin(hueRadians);
    const double hCos = std::cos(hueRadians);
    for (int round = 0; round < 5; ++round) {
        const double jNormalized = j / 100.0;
        const double alpha = chroma == 0.0 || j == 0.0 ? 0.0 : chroma / std::sqrt(jNormalized);
        const double t = std::pow(alpha * tInnerCoeff, 1.0 / 0.9);
        const double ac = vc.aw * std::pow(jNormalized, 1.0 / vc.c / vc.z);
        const double p2 = ac / vc.nbb;
        const double gamma =
            23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11 * t * hCos + 108.0 * t * hSin);
        const double a = gamma * hCos;
        const double b = gamma * hSin;
        const double rA = (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0;
        const double gA = (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0;
        const double bA = (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0;
        const Vec3 linrgb =
            multiply({inverseChromaticAdaptation(rA), inverseChromaticAdaptation(gA),
                      inverseChromaticAdaptation(bA)},
                     linrgbFromScaledDiscount);
        if (linrgb[0] < 0 || linrgb[1] < 0 || linrgb[2] < 0) return std::nullopt;
        const double fnj =
            yFromLinrgb[0] * linrgb[0] + yFromLinrgb[1] * linrgb[1] + yFromLinrgb[2] * linrgb[2];
        if (fnj <= 0) return std::nullopt;
        if (round == 4 || std::abs(fnj - y) < 0.002) {
            if (linrgb[0] > 100.01 || linrgb[1] > 100.01 || linrgb[2] > 100.01) return std::nullopt;
            return argbFromLinrgb(linrgb);
        }
        // Luminance grows roughly with J², so 2·f(J)/J stands in for the derivative.
        j = j - (fnj - y) * j / (2 * fnj);
    }
    return std::nullopt;
}

} // namespace

double yFromLstar(double lstar) {
    return 100.0 * labInvf((lstar + 16.0) / 116.0);
}

double lstarFromY(double y) {
    return labF(y / 100.0) * 116.0 - 16.0;
}

double lstarFromArgb(std::uint32_t argb) {
    const double y = multiply(linrgbOf(argb), xyzFromLinrgb)[1];
    return 116.0 * labF(y / 100.0) - 16.0;
}

std::uint32_t solveHct(double hue, double chroma, double tone) {
    // Greys, and the ends of the tone range where no chroma is possible.
    if (chroma < 0.0001 || tone < 0.0001 || tone > 99.9999) return argbFromLstar(tone);
    const double hueRadians = sanitizeDegrees(hue) / 180 * pi;
    const double y = yFromLstar(tone);
    if (const std::optional<std::uint32_t> exact = findResultByJ(hueRadians, chroma, y))
        return *exact;
    return argbFromLinrgb(bisectToLimit(y, hueRadians));
}

Hct Hct::fromArgb(std::uint32_t argb) {
    const HueChroma cam = cam16(argb);
    return Hct(0xFF000000u | argb, cam.hue, cam.chroma, lstarFromArgb(argb));
}

} // namespace jel
