// What the screen holds once a control changes: the window's picture on
// the screen, as it was painted piece by piece, must be the window as it
// would paint now. A setter that forgets its repaint leaves the old
// picture there.

#include "tests/driver/driver.h"
#include "toolkit/commandbutton.h"
#include "toolkit/form.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/picturebox.h"

#include <functional>

using namespace driver;

namespace {

// Checks that changing a control, or the window itself, reaches the screen without any further
// prompting. The window Shown carries the controls, and the table of Change entries at the end
// supplies one change per test. Each test gives the window its starting content, shows it and
// grabs the screen, then applies the change and grabs again. The second grab must differ from the
// first and equal painted(window), the picture of a full new paint.
class Shown : public tk::Form {
public:
    static constexpr char Name[] = "shown";
    Shown()
        : Form(Name, {.caption = "Shown", .width = 6000, .height = 3000, .backColor = tk::White})
    {
    }
    tk::Label label{this,
                    {.caption = "12:34:56",
                     .left = 120,
                     .top = 120,
                     .width = 1500,
                     .height = 375,
                     .foreColor = tk::Black,
                     .backColor = tk::White}};
    // With no background of its own this label lets the form's white show through, so a new
    // caption has to bring back what lies behind the old letters as well as draw the new ones.
    tk::Label clear{this,
                    {.caption = "design",
                     .left = 120,
                     .top = 600,
                     .width = 1500,
                     .height = 375,
                     .foreColor = tk::Black,
                     .transparent = true}};
    tk::CommandButton button{
        this, {.caption = "press", .left = 1800, .top = 120, .width = 1215, .height = 375}};
    tk::Image image{this, {.left = 1800, .top = 720}};
    tk::PictureBox box{this,
                       {.left = 220,
                        .top = 8,
                        .width = 100,
                        .height = 100,
                        .backColor = tk::White,
                        .scaleMode = tk::ScaleMode::Pixel},
                       {.autoRedraw = true}};
};

// The fill is needed because a QImage made from a size starts with undefined pixels.
QImage square(QColor colour)
{
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

struct Change {
    const char* name;
    std::function<void(Shown&)> apply;
};

void PrintTo(const Change& change, std::ostream* out)
{
    *out << change.name;
}

class Screen : public UserTest, public ::testing::WithParamInterface<Change> {};

TEST_P(Screen, AChangeShowsOnTheScreenAsTheWindowWouldPaintIt)
{
    act([] {
        Shown& window = tk::Form::get<Shown>();
        // Gives the later changes something to replace: the blue square can turn red, and Cls has
        // a line to wipe out.
        window.image.setPicture(square(Qt::blue));
        window.box.Line(10, 10, 50, 50, tk::Black);
        window.Show(tk::Modality::Modeless);
    });
    Shown* window = form<Shown>();
    const QImage before = grab(window);
    // Stops the test here if the first picture is already wrong, since the comparison after the
    // change would then prove nothing.
    ASSERT_EQ(before, painted(window));

    act([window] { GetParam().apply(*window); });
    const QImage after = grab(window);
    // Needed beside the next check: a setter that did nothing at all would leave screen and new
    // paint equal, and only this line would fail.
    EXPECT_NE(after, before) << "the screen still shows the window as it was";
    EXPECT_EQ(after, painted(window));
}

// Every entry must alter visible pixels or the inequality check fails. The point at (80, 20), for
// example, lies off the diagonal already drawn from (10, 10) to (50, 50).
INSTANTIATE_TEST_SUITE_P(
    Controls, Screen,
    ::testing::Values(
        Change{"a_labels_caption", [](Shown& w) { w.label.setCaption("23:45:01"); }},
        Change{"a_labels_colour", [](Shown& w) { w.label.setForeColor(tk::rgb(255, 0, 0)); }},
        Change{"a_transparent_labels_caption", [](Shown& w) { w.clear.setCaption("other"); }},
        Change{"a_buttons_caption", [](Shown& w) { w.button.setCaption("let go"); }},
        Change{"an_images_picture", [](Shown& w) { w.image.setPicture(square(Qt::red)); }},
        Change{"a_point_drawn_in_a_box", [](Shown& w) { w.box.PSet(80, 20, tk::Black); }},
        Change{"a_line_drawn_in_a_box", [](Shown& w) { w.box.Line(0, 90, 99, 90, tk::Black); }},
        Change{"a_box_cleared", [](Shown& w) { w.box.Cls(); }},
        Change{"a_boxs_background", [](Shown& w) { w.box.setBackColor(tk::rgb(0, 128, 0)); }},
        Change{"a_boxs_picture", [](Shown& w) { w.box.setPicture(square(Qt::red)); }},
        Change{"a_control_moved", [](Shown& w) { w.button.Move(1800, 1800, 1215, 375); }},
        Change{"a_control_hidden", [](Shown& w) { w.label.setVisible(false); }},
        Change{"the_windows_background", [](Shown& w) { w.setBackColor(tk::rgb(0, 0, 128)); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
