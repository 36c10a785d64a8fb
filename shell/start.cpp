/*
 * Shows the small welcome window and, at its timer's tick one second on, unloads it before the
 * desk opens, so the two do not stand on screen together.
 */
#include "start.h"

#include "desk.h"

Start::Start()
    : Form(Name, {.caption = "Welcome Kantel",
                  .left = 4125,
                  .top = 3645,
                  .width = 3150,
                  .height = 705,
                  .backColor = tk::White,
                  .border = tk::Border::FixedSingle,
                  .minButton = false,
                  .maxButton = false,
                  .icon = ":/icons/start.png"})
{
    Timer1.onTimer = [this] { Timer1_Timer(); };
}

void Start::Timer1_Timer()
{
    Unload();
    tk::Form::get<Desk>().Show(tk::Modality::Modeless);
}
