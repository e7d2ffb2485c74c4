// How colours look to someone with one of the three dichromacies: Machado, Oliveira and
// Fernandes (2009), full severity, on linear RGB. For the tests of the colour-blind safe palette.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>

namespace dichromacy {

using Mat = std::array<std::array<double, 3>, 3>;

inline const Mat kProtanopia = {
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
inline const Mat kDeuteranopia = {
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
inline const Mat kTritanopia = {
    {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};

inline double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
inline double ToGamma(double c) { return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055; }

// An sRGB colour (each channel 0 to 1) as seen through m, in linear RGB.
inline std::array<double, 3> Seen(const Mat& m, double r, double g, double b) {
    const double lin[3] = {ToLinear(r), ToLinear(g), ToLinear(b)};
    std::array<double, 3> s{};
    for (size_t i = 0; i < 3; ++i)
        s[i] = std::clamp(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2], 0.0, 1.0);
    return s;
}

}  // namespace dichromacy
