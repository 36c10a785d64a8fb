#pragma once

// The desk as a user opens a tool from it.

#include "shell/desk.h"
#include "tests/driver/driver.h"

namespace launcher {

// Shows the desk and reveals its tools group: call button, then Tools,
// each taken up at a tick of the desk's 10-ms timers.
inline Desk* showTools()
{
    driver::act([] { tk::Form::get<Desk>().Show(tk::Modality::Modeless); });
    Desk* desk = driver::form<Desk>();
    driver::click(&desk->Command8);
    driver::advance(10);
    driver::click(&desk->Command6);
    driver::advance(10);
    return desk;
}

// Shows the desk and reveals its games group: call button, then Games.
inline Desk* showGames()
{
    driver::act([] { tk::Form::get<Desk>().Show(tk::Modality::Modeless); });
    Desk* desk = driver::form<Desk>();
    driver::click(&desk->Command8);
    driver::advance(10);
    driver::click(&desk->Command7);
    driver::advance(10);
    return desk;
}

} // namespace launcher
