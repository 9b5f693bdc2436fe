// Icon 128: a grey disc with a green check mark, 32 × 32, drawn here so it needs no file.
#include "platform/Resources.h"
#include "res/resource.h"

#include <array>

namespace {
constexpr std::uint32_t kBackground = 0xC0C0C0;  // dialog grey, shown where nothing is drawn

constexpr std::array<std::uint32_t, 32 * 32> DrawIcon()
{
    std::array<std::uint32_t, 32 * 32> px{};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int dx = 2 * x - 31, dy = 2 * y - 31;  // doubled, centred on (15.5, 15.5)
            const int r2 = dx * dx + dy * dy;
            std::uint32_t c = kBackground;
            if (r2 <= 30 * 30)
                c = 0x3A5F8F;  // disc rim
            if (r2 <= 27 * 27)
                c = 0xDCE6F0 - static_cast<std::uint32_t>((dx + dy + 60) / 8) * 0x030303;  // silver face
            if (r2 <= 7 * 7)
                c = 0x3A5F8F;  // hub
            if (r2 <= 4 * 4)
                c = kBackground;  // hole
            // Check mark: two thick strokes, (8,17)->(13,23) and (13,23)->(25,9).
            auto nearSegment = [](int px2, int py2, int ax, int ay, int bx, int by) {
                const long vx = bx - ax, vy = by - ay, wx = px2 - 2 * ax, wy = py2 - 2 * ay;
                const long len2 = 4 * (vx * vx + vy * vy);
                long t = 2 * (wx * vx + wy * vy);
                if (t < 0) t = 0;
                if (t > len2) t = len2;
                const long ex = wx * len2 - 2 * vx * t, ey = wy * len2 - 2 * vy * t;
                return ex * ex + ey * ey <= 9L * len2 * len2;  // within 1.5 px
            };
            const int X = 2 * x + 1, Y = 2 * y + 1;
            if (nearSegment(X, Y, 8, 17, 13, 23) || nearSegment(X, Y, 13, 23, 25, 9))
                c = 0x1E8C32;
            px[static_cast<std::size_t>(y * 32 + x)] = c;
        }
    return px;
}

constexpr auto kPixels32 = DrawIcon();
const IconImage kImages[] = {{32, kPixels32.data()}};
}  // namespace

extern const IconResource g_iconTable[] = {{IDR_MAINFRAME, kImages, 1}};
extern const std::size_t g_iconTableSize = 1;
