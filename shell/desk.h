/*
 * Builds the desk's window from member initializers: constructing the class creates the controls
 * and timers, and the constructor body then wires them. The order of declaration therefore carries
 * meaning, since later controls lie in front of earlier ones and timers due together tick in the
 * order made. State lives in the captions of hidden labels, which click handlers and timers raise
 * or reset and polling timers read. The grouped buttons are made hidden, to match counters that
 * start at 1.
 */
#pragma once

#include "toolkit/commandbutton.h"
#include "toolkit/form.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/line.h"
#include "toolkit/timer.h"

// The desk: one borderless window over the whole screen, with the clock,
// the launcher and the decorations. Click handlers only raise or reset the
// three counters tl, tl2 and calls; the 10-ms timers show and hide the
// groups from them. The decorations run on timers of their own: the banner
// along the bar, the falling figure, and the title whose text the counter
// th chooses.
class Desk : public tk::Form {
public:
    static constexpr char Name[] = "desk";
    // Its body runs after the members below are made, so it can wire them and lift Command8 over
    // the rest.
    Desk();

    // Read by tests and by the windows that the launcher opens.
    tk::CommandButton Command8{this,
                               {.caption = "call button",
                                .left = 10680,
                                .top = 360,
                                .width = 1215,
                                .height = 495,
                                .font = {"Lucida Console", 8.25}}};

private:
    // Overrides a hook of the form, so the constructor does not wire it, in contrast with the
    // handlers below.
    void Form_MouseDown(int button, int shift, double x, double y) override;
    void Command1_Click();
    void Command2_Click();
    // Opens a game, though its number stands among the tools; its button shows and hides with
    // type1.
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Command8_Click();
    void Label2_Click();
    void type1_Click();
    void cm_Click();
    // lb and Label3 cover the same box and have the same effect, so it does not matter which one
    // takes the click.
    void lb_Click();
    void Label3_Click();
    void ResetToolsAndGames();
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void call_Timer();
    void bers_Timer();
    void bersc_Timer();
    // obj_Timer starts a fall, objs_Timer moves the figure and ends it; the one that hands over
    // switches its own timer off, so between ticks one of the two is running.
    void obj_Timer();
    void objs_Timer();
    void tht_Timer();
    void thch_Timer();
    void oto_Timer();

    // Lines and labels lie behind the buttons.
    tk::Line Line1{this, {.x1 = 360, .y1 = 8160, .x2 = 360, .y2 = 9000, .color = 0x80FF80}};
    // With Line1 they cross into a frame around the date and the clock, from 360 to 3480 across
    // and 8280 to 8880 down; timer ends inside it at 2040 + 1335 = 3375.
    tk::Line Line2{this, {.x1 = 120, .y1 = 8280, .x2 = 3720, .y2 = 8280, .color = 0x80C0FF}};
    tk::Line Line3{this, {.x1 = 3480, .y1 = 8160, .x2 = 3480, .y2 = 9000, .color = 0xFFC0C0}};
    tk::Line Line4{this, {.x1 = 120, .y1 = 8880, .x2 = 3720, .y2 = 8880, .color = 0xC0C0FF}};

public:
    tk::Label Label2{this,
                     {.caption = "beta",
                      .left = 11280,
                      .top = 0,
                      .width = 615,
                      .height = 255,
                      .font = {"Lucida Console", 12},
                      .transparent = true}};
    // Neither this label nor timer has a caption here: both boxes stand empty until Timer1 first
    // ticks.
    tk::Label datel{this,
                    {.left = 480,
                     .top = 8400,
                     .width = 1335,
                     .height = 375,
                     .font = {"Impact", 14.25},
                     .alignment = tk::Align::Center,
                     .transparent = true,
                     .border = true}};
    tk::Label timer{this,
                    {.left = 2040,
                     .top = 8400,
                     .width = 1335,
                     .height = 375,
                     .font = {"Impact", 14.25},
                     .alignment = tk::Align::Center,
                     .transparent = true,
                     .border = true}};
    // Counts for the tools: 1 is hidden, 2 shown, 3 folds back. It must start at 1, as the buttons
    // it governs are made hidden.
    tk::Label tl{this,
                 {.caption = "1",
                  .left = 11280,
                  .top = 4320,
                  .width = 255,
                  .height = 255,
                  .border = true,
                  .visible = false}};
    tk::Label tl2{this,
                  {.caption = "1",
                   .left = 9000,
                   .top = 3480,
                   .width = 255,
                   .height = 255,
                   .border = true,
                   .visible = false}};
    // Counts for the menu. The click game's tests compare this caption before and after a click on
    // Command8 to learn whether the desk takes clicks.
    tk::Label calls{this,
                    {.caption = "1",
                     .left = 11160,
                     .top = 1080,
                     .width = 255,
                     .height = 255,
                     .visible = false}};

    // The decorations: the banner in front of its bar, the title with the
    // empty Label3 in front of it, then the figure in front of every label
    // and line; the buttons below lie in front of all of them.
    tk::Image Image1{
        this, {.left = 0, .top = 0, .width = 11070, .height = 300, .picture = ":/desk/bar.png"}};
    tk::Label ber{this,
                  {.caption = "Kantel for WINDOWS98",
                   .left = 240,
                   .top = 0,
                   .width = 2655,
                   .height = 375,
                   .font = {"Impact", 12},
                   .transparent = true}};
    // This caption stays for the first 20 seconds, while th is still 0.
    tk::Label lb{this,
                 {.caption = "Kantel",
                  .left = 2760,
                  .top = 3720,
                  .width = 6375,
                  .height = 2055,
                  .font = {"Jokerman", 72},
                  .foreColor = 0xC0C0FF,
                  .transparent = true}};
    // Nothing of it shows; it takes the clicks on the title's box.
    tk::Label Label3{
        this, {.left = 2760, .top = 3720, .width = 6375, .height = 2055, .transparent = true}};
    // Chooses the title: 1 to 14 stand for the entries of the list in thch_Timer and 15 wraps, so
    // a longer list needs both limits there changed.
    tk::Label th{
        this,
        {.caption = "0", .left = 4920, .top = 5760, .width = 255, .height = 255, .visible = false}};
    // objs_Timer puts the figure back to a top of 480 after a fall; a new design place must be
    // written there too.
    tk::Image ka{this,
                 {.left = 240,
                  .top = 480,
                  .width = 285,
                  .height = 285,
                  .visible = false,
                  .picture = ":/desk/figure.png"}};

    // The menu buttons stand 1200 apart and are 1215 wide, so neighbours overlap by 15 and the one
    // made later covers the seam.
    tk::CommandButton cm{this,
                         {.caption = "cm exec",
                          .left = 7080,
                          .top = 480,
                          .width = 1215,
                          .height = 375,
                          .font = {"Lucida Console", 9.75},
                          .visible = false}};
    tk::CommandButton Command7{this,
                               {.caption = "Games",
                                .left = 8280,
                                .top = 480,
                                .width = 1215,
                                .height = 375,
                                .font = {"Lucida Console", 11.25},
                                .visible = false}};
    tk::CommandButton Command6{this,
                               {.caption = "Tools",
                                .left = 9480,
                                .top = 480,
                                .width = 1215,
                                .height = 375,
                                .font = {"Lucida Console", 11.25},
                                .visible = false}};
    // The tools hang below Command6 at its left of 9480, 1080 apart with a height of 1095: the
    // same overlap of 15, downwards.
    tk::CommandButton Command1{this,
                               {.caption = "Paint tool",
                                .left = 9480,
                                .top = 840,
                                .width = 1215,
                                .height = 1095,
                                .font = {"Lucida Console", 9.75},
                                .visible = false,
                                .picture = ":/icons/paint.png"}};
    tk::CommandButton Command2{this,
                               {.caption = "V-Avezud",
                                .left = 9480,
                                .top = 1920,
                                .width = 1215,
                                .height = 1095,
                                .font = {"Lucida Console", 9.75},
                                .visible = false,
                                .picture = ":/icons/editor.png"}};
    tk::CommandButton Command4{this,
                               {.caption = "Viewer",
                                .left = 9480,
                                .top = 3000,
                                .width = 1215,
                                .height = 1095,
                                .font = {"Lucida Console", 11.25},
                                .visible = false,
                                .picture = ":/icons/viewer.png"}};
    tk::CommandButton Command5{this,
                               {.caption = "Razor",
                                .left = 9480,
                                .top = 4080,
                                .width = 1215,
                                .height = 1095,
                                .font = {"Lucida Console", 11.25},
                                .visible = false,
                                .picture = ":/icons/waveplayer.png"}};
    tk::CommandButton Command3{this,
                               {.caption = "Diviri!!",
                                .left = 8280,
                                .top = 840,
                                .width = 1215,
                                .height = 1095,
                                .font = {"Lucida Console", 9.75},
                                .visible = false,
                                .picture = ":/icons/clickgame.png"}};
    tk::CommandButton type1{this,
                            {.caption = "type game",
                             .left = 8280,
                             .top = 1920,
                             .width = 1215,
                             .height = 1095,
                             .visible = false,
                             .picture = ":/icons/typegame.png"}};

private:
    // Members are destroyed in reverse order, so the timers, being last, go before the controls
    // that their handlers use.
    tk::Timer Timer1{this, 1000, true};
    tk::Timer Timer2{this, 10, true};
    tk::Timer Timer3{this, 10, true};
    tk::Timer call{this, 10, true};

    // Made in this order, so that ticks due at the same moment run in it:
    // the banner moves before it wraps, th rises before the title reads it.
    tk::Timer bers{this, 200, true};
    // Checks twenty times for one move of bers, so the banner is set back soon after it passes
    // 8000.
    tk::Timer bersc{this, 10, true};
    tk::Timer obj{this, 30000, true};
    // Off until obj switches it on; running from the start, it would move the hidden figure away
    // from its place before the first fall.
    tk::Timer objs{this, 300, false};
    // Twenty seconds a title make a round of the fourteen titles last 280 seconds.
    tk::Timer tht{this, 20000, true};
    tk::Timer thch{this, 10, true};
    tk::Timer oto{this, 10, true};
};
