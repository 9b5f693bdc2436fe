// Writes the desktop's copies of icon 128 from its design: quenvik-48.png and quenvik-32.png
// (transparent where the design is empty) and quenvik.svg (the same figures as vector graphics).
// Usage: quenvik_icon_export <folder>
#include "res/IconDesign.h"

#include <QImage>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace {
using namespace quenvik::icon;

std::string Hex(std::uint32_t rgb)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", rgb);
    return text;
}

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A full circle as a path: two half arcs.
std::string Circle(double radius)
{
    const std::string r = Number(radius);
    // Appended to a string of its own: GCC 12 takes "literal" + std::string&& for an overlapping
    // copy (-Wrestrict) in a Release build.
    std::string path = "M";
    path += Number(kCentre - radius) + "," + Number(kCentre) + "a" + r + "," + r + " 0 1,0 " + Number(2 * radius) +
            ",0a" + r + "," + r + " 0 1,0 " + Number(-2 * radius) + ",0Z";
    return path;
}

std::string Svg(int size)
{
    // The face's shading is linear along the diagonal; its ends lie beyond the face.
    constexpr double kFrom = 6.0, kTo = 26.0;
    std::string points;
    for (const auto& p : kCheck) {
        if (!points.empty())
            points += ' ';
        points += Number(p[0]) + "," + Number(p[1]);
    }
    const std::string px = std::to_string(size);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + px + "\" height=\"" + px +
           "\" viewBox=\"0 0 32 32\">\n"
           "  <title>Quenvik</title>\n"
           "  <defs>\n"
           "    <linearGradient id=\"face\" gradientUnits=\"userSpaceOnUse\" x1=\"" + Number(kFrom) + "\" y1=\"" +
           Number(kFrom) + "\" x2=\"" + Number(kTo) + "\" y2=\"" + Number(kTo) + "\">\n"
           "      <stop offset=\"0\" stop-color=\"" + Hex(FaceColour(kFrom, kFrom)) + "\"/>\n"
           "      <stop offset=\"1\" stop-color=\"" + Hex(FaceColour(kTo, kTo)) + "\"/>\n"
           "    </linearGradient>\n"
           "  </defs>\n"
           "  <path fill=\"" + Hex(kBlue) + "\" fill-rule=\"evenodd\" d=\"" + Circle(kRimRadius) + Circle(kHoleRadius) +
           "\"/>\n"
           "  <path fill=\"url(#face)\" fill-rule=\"evenodd\" d=\"" + Circle(kFaceRadius) + Circle(kHubRadius) +
           "\"/>\n"
           "  <polyline fill=\"none\" stroke=\"" + Hex(kEdge) + "\" stroke-width=\"" + Number(2 * kEdgeHalfWidth) +
           "\" stroke-linecap=\"round\" stroke-linejoin=\"round\" points=\"" + points + "\"/>\n"
           "  <polyline fill=\"none\" stroke=\"" + Hex(kGreen) + "\" stroke-width=\"" + Number(2 * kCheckHalfWidth) +
           "\" stroke-linecap=\"round\" stroke-linejoin=\"round\" points=\"" + points + "\"/>\n"
           "</svg>\n";
}

template <int Size>
QImage Png()
{
    static constexpr auto kPixels = Render<Size>();
    QImage image(Size, Size, QImage::Format_ARGB32);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
            image.setPixel(x, y, kPixels[static_cast<std::size_t>(y * Size + x)]);
    return image;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    std::ofstream svg(folder + "/quenvik.svg", std::ios::binary);
    svg << Svg(48);
    svg.close();
    const bool pngWritten = Png<48>().save(QString::fromStdString(folder + "/quenvik-48.png"), "PNG") &&
                            Png<32>().save(QString::fromStdString(folder + "/quenvik-32.png"), "PNG");
    if (!svg || !pngWritten) {
        std::fprintf(stderr, "%s: cannot write the icon files into %s\n", argv[0], folder.c_str());
        return 1;
    }
    return 0;
}
