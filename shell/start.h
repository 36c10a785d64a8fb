#pragma once

#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/timer.h"

// The splash: shown at start, it gives way to the desk after a second.
class Start : public tk::Form {
public:
    static constexpr char Name[] = "start";
    Start();

    // Read by tests.
    tk::Label Label1{this,
                     {.caption = "Kantel",
                      .left = 360,
                      .top = -120,
                      .width = 3135,
                      .height = 855,
                      .font = {"Impact", 36},
                      .foreColor = 0xC0E0FF,
                      .transparent = true}};

private:
    void Timer1_Timer();

    tk::Timer Timer1{this, 1000, true};
};
