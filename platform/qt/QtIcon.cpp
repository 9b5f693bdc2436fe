/*
 * Turns the images of a resource icon into Qt images, either the one that suits a size or all of
 * them together in a QIcon.
 */
#include "platform/qt/QtIcon.h"

#include "platform/resources/Resources.h"

namespace {
// The top byte is forced to 0xFF, as Format_RGB32 expects.
QImage ImageOf(const IconImage& image)
{
    QImage result(image.size, image.size, QImage::Format_RGB32);
    for (int y = 0; y < image.size; ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < image.size; ++x)
            line[x] = 0xFF000000u | image.pixels[y * image.size + x];
    }
    return result;
}
}  // namespace

QImage QtIconImage(HICON icon, int size)
{
    if (!icon || icon->imageCount == 0)
        return {};
    // The fallback: with sizes 16, 32 and 48, asking for 20 finds 32, while 64 keeps this 48.
    const IconImage* best = &icon->images[icon->imageCount - 1];
    for (int i = 0; i < icon->imageCount; ++i)  // smallest first
        if (icon->images[i].size >= size) {
            best = &icon->images[i];
            break;
        }
    return ImageOf(*best);
}

QIcon QtIcon(HICON icon)
{
    QIcon result;
    if (icon)
        for (int i = 0; i < icon->imageCount; ++i)
            result.addPixmap(QPixmap::fromImage(ImageOf(icon->images[i])));
    return result;
}
