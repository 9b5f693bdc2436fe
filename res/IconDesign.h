#pragma once
// The design of icon 128: a silver disc with a blue rim, a blue hub around the centre hole and
// a green check mark, on a square of 32 units. The program renders it at 32 × 32 when it is
// compiled (res/Icon.cpp); the desktop files are exported from the same figures
// (res/IconExport.cpp).
#include <array>
#include <cstdint>

namespace quenvik::icon {

constexpr double kCentre = 16.0;
constexpr double kRimRadius = 15.0;
constexpr double kFaceRadius = 13.5;
constexpr double kHubRadius = 3.5;
constexpr double kHoleRadius = 2.0;
constexpr std::uint32_t kBlue = 0x3A5F8F;   // rim and hub
constexpr std::uint32_t kGreen = 0x1E8C32;  // check mark

// The check mark: a stroke with round ends through these points, set off from the disc by a
// light edge.
constexpr double kCheck[3][2] = {{8.0, 17.0}, {13.0, 23.0}, {25.0, 9.0}};
constexpr double kCheckHalfWidth = 1.5;
constexpr double kEdgeHalfWidth = 2.25;
constexpr std::uint32_t kEdge = 0xF4F8FC;

// The face runs from light at the top left to darker at the bottom right: each channel is
// kFaceChannels[i] - kFaceSlope * (s + kFaceOffset), s = (x - centre) + (y - centre).
constexpr std::uint32_t kFaceChannels = 0xDCE6F0;
constexpr double kFaceSlope = 0.75;
constexpr double kFaceOffset = 30.0;

constexpr double Channel(std::uint32_t rgb, int shift) { return static_cast<double>((rgb >> shift) & 0xFF); }

constexpr std::uint32_t FaceColour(double x, double y)
{
    const double drop = kFaceSlope * ((x - kCentre) + (y - kCentre) + kFaceOffset);
    std::uint32_t rgb = 0;
    for (int shift = 16; shift >= 0; shift -= 8)
        rgb |= static_cast<std::uint32_t>(Channel(kFaceChannels, shift) - drop + 0.5) << shift;
    return rgb;
}

// Whether a point lies within `halfWidth` of the check mark's line.
constexpr bool NearCheckMark(double x, double y, double halfWidth)
{
    for (int i = 0; i < 2; ++i) {
        const double ax = kCheck[i][0], ay = kCheck[i][1];
        const double vx = kCheck[i + 1][0] - ax, vy = kCheck[i + 1][1] - ay;
        double t = ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy);
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        const double ex = x - (ax + t * vx), ey = y - (ay + t * vy);
        if (ex * ex + ey * ey <= halfWidth * halfWidth)
            return true;
    }
    return false;
}

// The colour at a point of the square as 0xRRGGBB, or -1 where the design leaves it empty.
constexpr std::int64_t ColourAt(double x, double y)
{
    if (NearCheckMark(x, y, kCheckHalfWidth))
        return kGreen;
    if (NearCheckMark(x, y, kEdgeHalfWidth))
        return kEdge;
    const double r2 = (x - kCentre) * (x - kCentre) + (y - kCentre) * (y - kCentre);
    if (r2 > kRimRadius * kRimRadius || r2 <= kHoleRadius * kHoleRadius)
        return -1;
    if (r2 <= kHubRadius * kHubRadius || r2 > kFaceRadius * kFaceRadius)
        return kBlue;
    return FaceColour(x, y);
}

// The design at `size` × `size` pixels as 0xAARRGGBB (not premultiplied), each pixel the
// average of 4 × 4 samples; alpha tells how much of the pixel the design covers.
template <int size>
constexpr std::array<std::uint32_t, static_cast<std::size_t>(size * size)> Render()
{
    constexpr int kSamples = 4;
    std::array<std::uint32_t, static_cast<std::size_t>(size * size)> pixels{};
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            std::uint32_t sum[3] = {0, 0, 0};
            std::uint32_t covered = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double x = (px + (sx + 0.5) / kSamples) * 32.0 / size;
                    const double y = (py + (sy + 0.5) / kSamples) * 32.0 / size;
                    const std::int64_t colour = ColourAt(x, y);
                    if (colour < 0)
                        continue;
                    ++covered;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += static_cast<std::uint32_t>(colour >> (16 - 8 * c)) & 0xFF;
                }
            std::uint32_t argb = 0;
            if (covered) {
                argb = (covered * 255 + kSamples * kSamples / 2) / (kSamples * kSamples) << 24;
                for (int c = 0; c < 3; ++c)
                    argb |= ((sum[c] + covered / 2) / covered) << (16 - 8 * c);
            }
            pixels[static_cast<std::size_t>(py * size + px)] = argb;
        }
    return pixels;
}

// The pixels laid on an opaque background, as 0xRRGGBB (a true-colour icon has no alpha).
template <std::size_t count>
constexpr std::array<std::uint32_t, count> OnBackground(const std::array<std::uint32_t, count>& argb,
                                                       std::uint32_t background)
{
    std::array<std::uint32_t, count> rgb{};
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t alpha = argb[i] >> 24;
        std::uint32_t out = 0;
        for (int shift = 16; shift >= 0; shift -= 8) {
            const std::uint32_t front = (argb[i] >> shift) & 0xFF, back = (background >> shift) & 0xFF;
            out |= ((front * alpha + back * (255 - alpha) + 127) / 255) << shift;
        }
        rgb[i] = out;
    }
    return rgb;
}

}  // namespace quenvik::icon
