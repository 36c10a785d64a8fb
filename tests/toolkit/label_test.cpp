/*
 * Shows a bordered, transparent label on windows of several background colours and checks in a
 * screenshot that its border can be seen on each side. The colour reaches the window through a
 * static member, read when the window is constructed.
 */
#include "tests/driver/driver.h"
#include "tests/driver/pixels.h"
#include "toolkit/form.h"
#include "toolkit/label.h"

using namespace driver;

namespace {

// A window of a chosen colour with a transparent label in a single border.
class Framed : public tk::Form {
public:
    static constexpr char Name[] = "framed";
    // Has to be set before the window is loaded, since the default constructor takes no colour.
    static inline tk::Color ground = tk::White;
    Framed()
        : Form(Name, {.caption = "Framed", .width = 3000, .height = 1500, .backColor = ground})
    {
    }
    tk::Label box{this,
                  {.caption = "12:34:56",
                   .left = 480,
                   .top = 480,
                   .width = 1335,
                   .height = 375,
                   .transparent = true,
                   .border = true}};
};

class Labels : public UserTest {};

TEST_F(Labels, ASingleBorderShowsOnEverySideOnAnyBackground)
{
    for (tk::Color ground : {tk::White, tk::Black, tk::ButtonFace, tk::rgb(128, 128, 128)}) {
        SCOPED_TRACE(QString::number(ground, 16).toStdString());
        act([ground] {
            Framed::ground = ground;
            tk::Form::get<Framed>().Show(tk::Modality::Modeless);
        });
        Framed* window = form<Framed>();
        const QImage shot = grab(window);
        const QRect box = gui([=] { return window->box.widget()->geometry(); });
        EXPECT_EQ(unseenSides(shot, box, tk::toQColor(ground), 2), "");
        // Without this, the next pass would get the same window back, still in the previous
        // colour.
        act([=] { window->Unload(); });
    }
}

} // namespace
