/*
 * Draws part of a generated picture into a tk::PictureBox inside driver::gui, then inspects the
 * returned image pixel by pixel outside it.
 */
#include "tests/driver/driver.h"
#include "toolkit/picturebox.h"

#include <QWidget>

using namespace driver;

namespace {

class PictureBoxes : public UserTest {};

TEST_F(PictureBoxes, PaintPictureCopiesInTheBoxsScale)
{
    // A red picture with a green square of 10 x 10 pixels at (5, 5),
    // copied into a box that measures in pixels.
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int y = 5; y < 15; ++y) {
        for (int x = 5; x < 15; ++x)
            picture.setPixel(x, y, 0xFF00FF00);
    }
    const QImage image = gui([&] {
        QWidget parent;
        tk::PictureBox box(
            &parent,
            {.width = 60, .height = 60, .backColor = tk::White, .scaleMode = tk::ScaleMode::Pixel},
            {.autoRedraw = true});
        // Target corner (30, 40), size 10 x 10, source corner (5, 5): exactly the green square,
        // without its red surroundings.
        box.PaintPicture(picture, 30, 40, 10, 10, 5, 5);
        return box.Image();
    });
    ASSERT_EQ(image.size(), QSize(60, 60));
    int green = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x)
            green += image.pixel(x, y) == 0xFF00FF00;
    }
    // The count of 10 x 10 rules out scaling or stray green, and the pixels below pin the
    // position: columns 30 to 39 are green, 29 and 40 stay white.
    EXPECT_EQ(green, 100);
    EXPECT_EQ(image.pixel(30, 40), 0xFF00FF00u);
    EXPECT_EQ(image.pixel(39, 49), 0xFF00FF00u);
    EXPECT_EQ(image.pixel(40, 49), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(29, 40), 0xFFFFFFFFu);
}

} // namespace
