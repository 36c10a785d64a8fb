/*
 * Runs one round of a click counter in a window with two faces: first two buttons, then a count
 * above a clickable bar. The start handler swaps the faces and enables the timer, whose handler
 * stops it, announces the end and unloads the form.
 */
#pragma once

#include "toolkit/commandbutton.h"
#include "toolkit/form.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/timer.h"

// "Diviri!!", the click game: after the instruction box every click on the
// bar adds one to the count, for twenty seconds.
class At : public tk::Form {
public:
    static constexpr char Name[] = "at";
    At();

    // Read by tests.
    tk::CommandButton st{
        this, {.caption = "start", .left = 240, .top = 120, .width = 1815, .height = 495}};
    tk::CommandButton Command1{
        this, {.caption = "End", .left = 240, .top = 720, .width = 1815, .height = 495}};
    // The caption is the count's only store here, so it starts as the number 0.
    tk::Label Label1{this,
                     {.caption = "0",
                      .left = 120,
                      .top = 120,
                      .width = 2055,
                      .height = 735,
                      .font = {"Impact", 26.25},
                      .backColor = tk::White,
                      .alignment = tk::Align::Center,
                      .border = true,
                      .visible = false}};
    // Spans 960 to 1260 down, across Command1's 720 to 1215, so the two take turns being visible.
    tk::Image Image1{this,
                     {.left = 360,
                      .top = 960,
                      .width = 1500,
                      .height = 300,
                      .visible = false,
                      .picture = ":/clickgame/button.png"}};

private:
    void st_Click();
    void Command1_Click();
    void Image1_Click();
    void Timer1_Timer();

    // Created disabled, so time spent before or in the instruction box costs nothing of the 20000
    // ms.
    tk::Timer Timer1{this, 20000, false};
};
