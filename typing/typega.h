/*
 * Declares a game that runs entirely on timers and key presses, with captions, positions and
 * visibility as its variables. The timer ready hands over to go, which drops the start label and
 * then switches on the three lane timers. From then on the lane timers move the images,
 * Form_KeyDown compares keys with the lane counters, and both change the score through AddScore.
 * Three fast timers turn counters into pictures, while sc polls the score for a new level or the
 * end. Nothing calls these parts directly from one another; they meet in the controls.
 */
#pragma once

#include "toolkit/form.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/line.h"
#include "toolkit/timer.h"

#include <QPixmap>

// The play window: letters run along three lanes from right to left; a
// right key scores 100, a letter that gets through costs 300. The game
// keeps its state in the controls: the lane counters hold each lane's
// letter number and the score label the score.
class Typega : public tk::Form {
public:
    static constexpr char Name[] = "typega";
    Typega();

    // The controls and timers are read by tests and by the benchmark.
    tk::Line Line1{this, {.x1 = 0, .y1 = 600, .x2 = 8640, .y2 = 600, .color = 0xC0C0FF}};
    tk::Line Line2{this, {.x1 = 0, .y1 = 1800, .x2 = 8640, .y2 = 1800, .color = 0xC0FFC0}};
    tk::Line Line3{this, {.x1 = 0, .y1 = 2040, .x2 = 8640, .y2 = 2040, .color = 0xFFC0C0}};
    tk::Line Line4{this, {.x1 = 0, .y1 = 3240, .x2 = 8520, .y2 = 3240, .color = 0xFFC0FF}};
    tk::Line Line5{this, {.x1 = 0, .y1 = 3480, .x2 = 8520, .y2 = 3480, .color = 0xC0E0FF}};
    tk::Line Line6{this, {.x1 = 0, .y1 = 4680, .x2 = 8520, .y2 = 4680, .color = 0xFFFFC0}};
    // Only drawn: a letter reaches this line after 18 steps but can still be typed until the 22nd,
    // since the key check looks at the counter and not at the position.
    tk::Line Line15{this, {.x1 = 1320, .y1 = 600, .x2 = 1320, .y2 = 4680, .color = tk::White}};
    tk::Line Line13{this, {.x1 = 5160, .y1 = 5040, .x2 = 7680, .y2 = 5040, .color = 0xC0FFC0}};
    tk::Line Line12{this, {.x1 = 5160, .y1 = 5400, .x2 = 7680, .y2 = 5400, .color = 0xC0E0FF}};
    tk::Line Line11{this, {.x1 = 5160, .y1 = 5040, .x2 = 5160, .y2 = 5400, .color = 0xC0C0FF}};
    tk::Line Line14{this, {.x1 = 7680, .y1 = 5040, .x2 = 7680, .y2 = 5400, .color = tk::White}};
    tk::Line Line8{this, {.x1 = 480, .y1 = 5760, .x2 = 4560, .y2 = 5760, .color = 0xC0C0FF}};
    tk::Line Line9{this, {.x1 = 480, .y1 = 6240, .x2 = 4560, .y2 = 6240, .color = 0xFFC0C0}};
    tk::Line Line7{this, {.x1 = 480, .y1 = 5760, .x2 = 480, .y2 = 6240, .color = tk::White}};
    tk::Line Line10{this, {.x1 = 4560, .y1 = 5760, .x2 = 4560, .y2 = 6240, .color = 0xFFC0FF}};
    tk::Line Line17{this, {.x1 = 8520, .y1 = 6480, .x2 = 0, .y2 = 6480, .color = 0xFF80FF}};

    tk::Label title{this,
                    {.caption = "TYPING GAME!!!",
                     .left = 3120,
                     .top = 120,
                     .width = 3015,
                     .height = 375,
                     .font = {"Arial Black", 15.75},
                     .foreColor = tk::White,
                     .transparent = true}};
    tk::Image Image1{
        this,
        {.left = 1200, .top = 240, .width = 345, .height = 315, .picture = ":/typing/marker.gif"}};
    // Its visibility also tells PS_Click that the count-in is under way, so hiding it for another
    // reason would let a resume start the lanes early. It waits 2 seconds, then falls for 45 ticks
    // of 50 ms.
    tk::Label start{this,
                    {.caption = "ready",
                     .left = 4080,
                     .top = 840,
                     .width = 1335,
                     .height = 615,
                     .font = {"Arial Black", 20.25},
                     .foreColor = tk::White,
                     .transparent = true}};
    // The left edge of 6720 is repeated in Form_KeyDown and StepLane, which send a letter back
    // there; change them together. No picture is set until the lane's counter leaves "0".
    tk::Image obj1{this, {.left = 6720, .top = 720, .width = 975, .height = 975}};
    tk::Image obj2{this, {.left = 6720, .top = 2160, .width = 975, .height = 975}};
    tk::Image obj3{this, {.left = 6720, .top = 3600, .width = 975, .height = 975}};
    // Shown by PAUSE and clicked to resume. Switching the lane timers on again starts fresh
    // intervals, so time already waited before the pause is lost.
    tk::Label PS{this,
                 {.caption = "休憩中",
                  .left = 4440,
                  .top = 2400,
                  .width = 1215,
                  .height = 495,
                  .font = {"HG正楷書体-PRO", 18},
                  .foreColor = tk::White,
                  .transparent = true,
                  .visible = false}};
    tk::Label Label3{this,
                     {.caption = "LEVEL",
                      .left = 5160,
                      .top = 4920,
                      .width = 1455,
                      .height = 495,
                      .font = {"Arial Black", 20.25},
                      .foreColor = 0xFFC0C0,
                      .transparent = true}};
    // Display only: the level is chosen from the score and never read back from here. "1" stands
    // until the first row of levels applies.
    tk::Label level{this,
                    {.caption = "1",
                     .left = 6600,
                     .top = 5040,
                     .width = 975,
                     .height = 495,
                     .font = {"ＤＦＰ特太ゴシック体", 20.25},
                     .foreColor = 0xC0FFFF,
                     .alignment = tk::Align::Right,
                     .transparent = true}};
    tk::Label Label1{this,
                     {.caption = "SCORE",
                      .left = 600,
                      .top = 5640,
                      .width = 1935,
                      .height = 615,
                      .font = {"Arial Black", 24},
                      .foreColor = tk::White,
                      .transparent = true}};
    // Holds the score itself, as text. It must not start at "0", because sc runs from the
    // beginning and ends the game at that value. Two hits from 100 give 300, and one letter let
    // through then brings it to 0.
    tk::Label score{this,
                    {.caption = "100",
                     .left = 2880,
                     .top = 5640,
                     .width = 1575,
                     .height = 615,
                     .font = {"Arial Black", 24},
                     .foreColor = 0xC0C0FF,
                     .alignment = tk::Align::Right,
                     .transparent = true}};
    tk::Label Label2{this,
                     {.caption = "PAUSE",
                      .left = 4920,
                      .top = 6000,
                      .width = 1215,
                      .height = 375,
                      .font = {"Arial Black", 15.75},
                      .foreColor = 0xC0FFFF,
                      .transparent = true}};
    tk::Label Label5{this,
                     {.caption = "END GAME",
                      .left = 6360,
                      .top = 6000,
                      .width = 1935,
                      .height = 375,
                      .font = {"Arial Black", 15.75},
                      .foreColor = 0xC0C0FF,
                      .transparent = true}};

    // Lane counters: the number of each lane's letter, "0" until the
    // count-in ends.
    tk::Label ランダム{
        this,
        {.caption = "0", .left = 6120, .top = 240, .width = 255, .height = 255, .visible = false}};
    // Form_KeyDown accepts a key by this number, not by the picture on show; after a hit the
    // picture follows at the next tick of Timer2.
    tk::Label ランダム2{
        this,
        {.caption = "0", .left = 5640, .top = 1800, .width = 255, .height = 255, .visible = false}};
    tk::Label ランダム3{
        this,
        {.caption = "0", .left = 5520, .top = 3240, .width = 255, .height = 255, .visible = false}};

    // The one timer of the opening sequence that starts switched on; its first tick switches it
    // off, so it fires once.
    tk::Timer ready{this, 2000, true};
    tk::Timer go{this, 50, false};
    // These intervals are the speeds of level 1. At 22 steps a crossing, a letter in this lane
    // takes 8.8 seconds.
    tk::Timer speed1{this, 400, false};
    tk::Timer speed2{this, 380, false};
    tk::Timer speed3{this, 450, false};
    tk::Timer Timer1{this, 10, true};
    tk::Timer Timer2{this, 10, true};
    tk::Timer Timer3{this, 10, true};
    // Sets the same level again on every poll while the score rests on a threshold. That is
    // harmless only because setInterval ignores a value already held; otherwise the lanes would
    // restart their count every 10 ms and never move.
    tk::Timer sc{this, 10, true};

private:
    // Defined in typega.cpp; the static arrays below may be declared while their element types are
    // still incomplete.
    struct Lane;
    struct Letter;
    struct Level;
    static const Lane lanes[3];
    // The rows per lane must agree with the counts in lanes (10, 9 and 7), since a new number is
    // drawn from 1 up to that count. A draw of 0.95 in the first lane gives floor(9.5) + 1 = 10,
    // the letter P.
    static const Letter letters[26];
    // Scores are matched exactly, so a threshold must be a multiple of 100, the step in which the
    // score moves.
    static const Level levels[10];

    void Form_Load() override;
    void Form_KeyDown(int keyCode, int shift) override;
    void ready_Timer();
    void go_Timer();
    void speed1_Timer();
    void speed2_Timer();
    void speed3_Timer();
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void sc_Timer();
    void Label2_Click();
    void PS_Click();
    void Label5_Click();

    // The lane is counted from 1, as in the letters table, and lowered by one to index lanes.
    void ChoosePicture(int lane);
    void StepLane(tk::Image& obj);
    // Does not look for the end of the game itself; sc finds a score of 0 at its next poll.
    void AddScore(int points);
    // Timers tick under a modal window too, so all nine are stopped before the box opens; a timer
    // added to this window belongs in that list. The window may be destroyed while the box is
    // open, hence the guarded pointer.
    void GameOver();

    // The store of letter pictures; never shown themselves.
    QPixmap atype = tk::loadResourcePicture(":/typing/a.gif");
    QPixmap btype = tk::loadResourcePicture(":/typing/b.gif");
    QPixmap ctype = tk::loadResourcePicture(":/typing/c.gif");
    QPixmap dtype = tk::loadResourcePicture(":/typing/d.gif");
    QPixmap etype = tk::loadResourcePicture(":/typing/e.gif");
    QPixmap ftype = tk::loadResourcePicture(":/typing/f.gif");
    QPixmap gtype = tk::loadResourcePicture(":/typing/g.gif");
    QPixmap htype = tk::loadResourcePicture(":/typing/h.gif");
    QPixmap itype = tk::loadResourcePicture(":/typing/i.gif");
    QPixmap jtype = tk::loadResourcePicture(":/typing/j.gif");
    QPixmap ktype = tk::loadResourcePicture(":/typing/k.gif");
    QPixmap ltype = tk::loadResourcePicture(":/typing/l.gif");
    QPixmap mtype = tk::loadResourcePicture(":/typing/m.gif");
    QPixmap ntype = tk::loadResourcePicture(":/typing/n.gif");
    QPixmap otype = tk::loadResourcePicture(":/typing/o.gif");
    QPixmap ptype = tk::loadResourcePicture(":/typing/p.gif");
    // The letters table reaches the pictures by pointer to member, so their order here does not
    // matter: lane 1, number 1 is this one.
    QPixmap qtype = tk::loadResourcePicture(":/typing/q.gif");
    QPixmap rtype = tk::loadResourcePicture(":/typing/r.gif");
    QPixmap stype = tk::loadResourcePicture(":/typing/s.gif");
    QPixmap ttype = tk::loadResourcePicture(":/typing/t.gif");
    QPixmap utype = tk::loadResourcePicture(":/typing/u.gif");
    QPixmap vtype = tk::loadResourcePicture(":/typing/v.gif");
    QPixmap wtype = tk::loadResourcePicture(":/typing/w.gif");
    QPixmap xtype = tk::loadResourcePicture(":/typing/x.gif");
    QPixmap ytype = tk::loadResourcePicture(":/typing/y.gif");
    QPixmap ztype = tk::loadResourcePicture(":/typing/z.gif");
};
