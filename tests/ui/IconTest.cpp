// Icon 128 and its desktop copies: the committed files are what the design exports today, the
// SVG draws what the PNG shows, and the program's 32 × 32 true-colour icon is the same picture.
#include "platform/resources/Resources.h"
#include "res/resource.h"
#include "tests/support/TempTree.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

const std::string kResFolder = QUENVIK_RES_DIR;

// Reads in binary so that the SVG comparison is byte for byte. A file that cannot be opened gives
// an empty string.
std::string Contents(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One common pixel format lets == compare decoded pixels, whatever format each PNG was stored in.
// An unreadable file gives a null image of size 0 × 0.
QImage Loaded(const std::string& file) { return QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_ARGB32); }

// The mean difference of two images of one size, over all channels, in 0..255.
double MeanDifference(const QImage& a, const QImage& b)
{
    // The loops take their bounds from the first image, so the second must be at least as large.
    double total = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) +
                     std::abs(qAlpha(p) - qAlpha(q));
        }
    // Four channels per pixel: if alpha alone differs, by 12 everywhere, the mean is 12 / 4 = 3.0.
    // Two opaque images add nothing for alpha but are still divided by four.
    return total / (4.0 * a.width() * a.height());
}

QImage OnGrey(const QImage& image)
{
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(QColor(0xC0, 0xC0, 0xC0));
    // The painter is a temporary, so painting has ended before the image is returned.
    QPainter(&flat).drawImage(0, 0, image);
    return flat;
}

TEST(IconTest, TheCommittedDesktopFilesAreWhatTheDesignExports)
{
    TempTree fresh;
    // The single quotes keep a path with spaces as one shell argument.
    const std::string command = std::string("'") + QUENVIK_ICON_EXPORT + "' '" + fresh.Root() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(Contents(kResFolder + "/quenvik.svg"), Contents(fresh.Path("quenvik.svg")))
        << "run scripts/export-icon.sh and commit the result";
    for (int size : {48, 32}) {
        const std::string name = "quenvik-" + std::to_string(size) + ".png";
        const QImage committed = Loaded(kResFolder + "/" + name);
        // Two null images compare equal, so this size check is what catches a PNG missing on both
        // sides.
        EXPECT_EQ(committed.size(), QSize(size, size)) << name;
        EXPECT_TRUE(committed == Loaded(fresh.Path(name))) << name << ": run scripts/export-icon.sh";
    }
}

TEST(IconTest, TheSvgDrawsWhatThePngShows)
{
    const QImage png = Loaded(kResFolder + "/quenvik-48.png");
    QImage svg(48, 48, QImage::Format_ARGB32);
    // A new QImage holds uninitialised memory, and the renderer leaves undrawn pixels as they are.
    svg.fill(Qt::transparent);
    QSvgRenderer renderer(QString::fromStdString(kResFolder + "/quenvik.svg"));
    ASSERT_TRUE(renderer.isValid());
    QPainter painter(&svg);
    renderer.render(&painter);
    painter.end();
    // The corners and the centre hole are empty in both; the rest differs only at smoothed edges.
    for (const QImage* image : {&png, static_cast<const QImage*>(&svg)}) {
        EXPECT_EQ(qAlpha(image->pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image->pixel(47, 47)), 0);
        EXPECT_EQ(qAlpha(image->pixel(24, 24)), 255);  // the face
    }
    EXPECT_LT(MeanDifference(png, svg), 3.0);
}

TEST(IconTest, TheProgramsIconIsThirtyTwoPixelsOfTrueColourShowingTheSamePicture)
{
    const IconResource* icon = AfxFindIcon(IDR_MAINFRAME);
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->imageCount, 1);
    ASSERT_EQ(icon->images[0].size, 32);
    QImage program(32, 32, QImage::Format_RGB32);
    for (int i = 0; i < 32 * 32; ++i) {
        const std::uint32_t rgb = icon->images[0].pixels[i];
        // Checked before the next line sets the top byte to opaque, which would hide a stray value
        // there.
        ASSERT_EQ(rgb & 0xFF000000u, 0u) << "pixel " << i << " is not plain 24-bit colour";
        // Pixels run row by row from the top: index 33 is x 1, y 1.
        program.setPixel(i % 32, i / 32, 0xFF000000u | rgb);
    }
    // The program's icon has no alpha, so the desktop picture is flattened first and then scaled
    // from 48 to 32.
    const QImage desktop =
        OnGrey(Loaded(kResFolder + "/quenvik-48.png")).scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(MeanDifference(program, desktop), 4.0);
}

}  // namespace
