#pragma once

#include "toolkit/commandbutton.h"
#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/line.h"

// The command list: the executor's words, in the window's default font, in
// a left column and what they do in a right one. The hidden word is not on
// it.
class Cml : public tk::Form {
public:
    static constexpr char Name[] = "cml";
    Cml();

    // Read by tests. The lines lie behind the labels; "shutdown " and
    // "Kantelを終了する" let Line2 show through them.
    tk::Line Line1{this, {.x1 = 2040, .y1 = 0, .x2 = 2040, .y2 = 3240}};
    tk::Line Line2{this, {.x1 = 0, .y1 = 360, .x2 = 4680, .y2 = 360}};
    tk::Line Line3{this, {.x1 = 0, .y1 = 2040, .x2 = 2040, .y2 = 2040}};
    tk::Line Line4{this, {.x1 = 2040, .y1 = 2040, .x2 = 4680, .y2 = 2040}};

    tk::Label Label1{this,
                     {.caption = "shutdown ",
                      .left = 720,
                      .top = 120,
                      .width = 735,
                      .height = 255,
                      .transparent = true}};
    tk::Label Label3{this,
                     {.caption = "Kantelを終了する",
                      .left = 2520,
                      .top = 120,
                      .width = 1575,
                      .height = 255,
                      .transparent = true}};
    tk::Label Label2{
        this, {.caption = "paint tool", .left = 600, .top = 480, .width = 735, .height = 255}};
    tk::Label Label5{this,
                     {.caption = "diviri!!", .left = 720, .top = 720, .width = 615, .height = 255}};
    tk::Label Label6{this,
                     {.caption = "waver", .left = 720, .top = 960, .width = 495, .height = 255}};
    tk::Label Label7{this,
                     {.caption = "viewer", .left = 720, .top = 1200, .width = 495, .height = 255}};
    tk::Label Label8{
        this, {.caption = "v-avezud", .left = 720, .top = 1440, .width = 735, .height = 255}};
    tk::Label Label9{
        this, {.caption = "type game", .left = 600, .top = 1680, .width = 855, .height = 255}};
    tk::Label Label4{this,
                     {.caption = "それぞれのtoolを起動",
                      .left = 2640,
                      .top = 960,
                      .width = 1815,
                      .height = 255,
                      .transparent = true}};
    tk::CommandButton Command1{
        this, {.caption = "end", .left = 2520, .top = 1560, .width = 1815, .height = 255}};

private:
    void Command1_Click();
};
