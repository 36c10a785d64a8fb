#include "typef.h"

#include "typega.h"

Typef::Typef()
    : Form(Name, {.caption = "KEYFEVER ver1.0",
                  .left = 2445,
                  .top = 2220,
                  .width = 7695,
                  .height = 4425,
                  .backColor = tk::Black,
                  .border = tk::Border::FixedSingle,
                  .controlBox = false,
                  .minButton = false,
                  .maxButton = false,
                  .icon = ":/icons/typing_t.png"})
{
    Label2.onClick = [this] { Label2_Click(); };
    Label4.onClick = [this] { Label4_Click(); };
    Timer1.onTimer = [this] { Timer1_Timer(); };
    Timer2.onTimer = [this] { Timer2_Timer(); };
}

// The title goes first, so that the end of the game leads to the desk.
void Typef::Label2_Click()
{
    Unload();
    tk::Form::get<Typega>().Show();
}

void Typef::Label4_Click()
{
    Unload();
}

// The turn comes at the first place past 2350: from 1920 that is 2430.
void Typef::Timer1_Timer()
{
    Label1.setLeft(Label1.Left() + 170);
    if (Label1.Left() >= 2350) {
        Timer1.setEnabled(false);
        Timer2.setEnabled(true);
    }
}

void Typef::Timer2_Timer()
{
    Label1.setLeft(Label1.Left() - 170);
    if (Label1.Left() <= 50) {
        Timer2.setEnabled(false);
        Timer1.setEnabled(true);
    }
}
