/*
 * Declares a window whose only motion is one label driven by two timers that hand over to each
 * other. Each tick moves Label1 by 170 twips, and the tick that reaches a turning point switches
 * its own timer off and the other on. The two clickable labels both unload the window, and Label2
 * then shows Typega.
 */
#pragma once

#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/line.h"
#include "toolkit/timer.h"

// The typing game's title window: "type game" swings between two rules;
// "TYPE GAME" starts a game, "END TYPE" closes.
class Typef : public tk::Form {
public:
    static constexpr char Name[] = "typef";
    Typef();

    // Read by tests.
    tk::Line Line2{this, {.x1 = 0, .y1 = 360, .x2 = 7680, .y2 = 360, .color = 0xC0FFC0}};
    tk::Line Line1{this, {.x1 = 0, .y1 = 1560, .x2 = 7680, .y2 = 1560, .color = 0xFFFFC0}};

    // Its left edge is the whole state of the swing. Three steps take it from 1920 to 2430, then
    // 14 steps lead back to exactly 50, and from there each sweep is 14 steps, or 2.8 seconds.
    tk::Label Label1{this,
                     {.caption = "type game",
                      .left = 1920,
                      .top = 360,
                      .width = 4215,
                      .height = 1215,
                      .font = {"Impact", 48},
                      .foreColor = 0xFFC0C0,
                      .transparent = true}};
    tk::Label Label2{this,
                     {.caption = "TYPE GAME",
                      .left = 2880,
                      .top = 2040,
                      .width = 2775,
                      .height = 495,
                      .font = {"Arial Black", 20.25},
                      .foreColor = 0xFFC0FF,
                      .transparent = true}};
    tk::Label Label4{this,
                     {.caption = "END TYPE",
                      .left = 3000,
                      .top = 3120,
                      .width = 2415,
                      .height = 495,
                      .font = {"Arial Black", 20.25},
                      .foreColor = tk::White,
                      .transparent = true}};

private:
    void Label2_Click();
    void Label4_Click();
    void Timer1_Timer();
    void Timer2_Timer();

    // Exactly one of the two runs: Timer1 slides right, Timer2 left.
    tk::Timer Timer1{this, 200, true};
    tk::Timer Timer2{this, 200, false};
};
