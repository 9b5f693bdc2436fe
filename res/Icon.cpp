// Icon 128: the disc with the check mark (res/IconDesign.h), 32 × 32 in true colour, rendered
// when the program is compiled so it needs no file.
#include "platform/resources/Resources.h"
#include "res/IconDesign.h"
#include "res/resource.h"

namespace {
constexpr std::uint32_t kBackground = 0xC0C0C0;  // dialog grey, where the design leaves the square empty

constexpr auto kPixels32 = quenvik::icon::OnBackground(quenvik::icon::Render<32>(), kBackground);
const IconImage kImages[] = {{32, kPixels32.data()}};
}  // namespace

extern const IconResource g_iconTable[] = {{IDR_MAINFRAME, kImages, 1}};
extern const std::size_t g_iconTableSize = 1;
