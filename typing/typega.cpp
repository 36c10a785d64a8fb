#include "typega.h"

#include "toolkit/msgbox.h"
#include "toolkit/numbers.h"
#include "toolkit/system.h"

#include <QPointer>
#include <cmath>

struct Typega::Lane {
    tk::Label Typega::*counter;
    tk::Image Typega::*obj;
    int count; // letters in the lane's set
};

struct Typega::Letter {
    int lane;
    int number;
    int keyCode;
    QPixmap Typega::*picture;
};

struct Typega::Level {
    int score;
    const char* caption;
    int speed1;
    int speed2;
    int speed3;
};

const Typega::Lane Typega::lanes[3] = {
    {&Typega::ランダム, &Typega::obj1, 10},
    {&Typega::ランダム2, &Typega::obj2, 9},
    {&Typega::ランダム3, &Typega::obj3, 7},
};

// The keyboard's three letter rows, one lane each, in number order.
const Typega::Letter Typega::letters[26] = {
    {1, 1, 81, &Typega::qtype},  {1, 2, 87, &Typega::wtype}, {1, 3, 69, &Typega::etype},
    {1, 4, 82, &Typega::rtype},  {1, 5, 84, &Typega::ttype}, {1, 6, 89, &Typega::ytype},
    {1, 7, 85, &Typega::utype},  {1, 8, 73, &Typega::itype}, {1, 9, 79, &Typega::otype},
    {1, 10, 80, &Typega::ptype}, {2, 1, 65, &Typega::atype}, {2, 2, 83, &Typega::stype},
    {2, 3, 68, &Typega::dtype},  {2, 4, 70, &Typega::ftype}, {2, 5, 71, &Typega::gtype},
    {2, 6, 72, &Typega::htype},  {2, 7, 74, &Typega::jtype}, {2, 8, 75, &Typega::ktype},
    {2, 9, 76, &Typega::ltype},  {3, 1, 90, &Typega::ztype}, {3, 2, 88, &Typega::xtype},
    {3, 3, 67, &Typega::ctype},  {3, 4, 86, &Typega::vtype}, {3, 5, 66, &Typega::btype},
    {3, 6, 78, &Typega::ntype},  {3, 7, 77, &Typega::mtype},
};

// The lanes' intervals do not fall steadily; each row applies as it stands.
const Typega::Level Typega::levels[10] = {
    {3500, "2", 380, 350, 430},  {8000, "3", 340, 310, 400},  {14000, "4", 300, 280, 370},
    {19000, "5", 270, 260, 330}, {24000, "6", 230, 238, 300}, {30000, "7", 200, 250, 150},
    {37000, "8", 180, 150, 260}, {45000, "9", 180, 130, 210}, {60000, "MAX", 120, 210, 80},
    {80000, "鉄人", 60, 40, 20},
};

Typega::Typega()
    : Form(Name, {.caption = "GAME SCREEN",
                  .left = 1725,
                  .top = 1515,
                  .width = 8490,
                  .height = 6525,
                  .backColor = tk::Black,
                  .border = tk::Border::FixedSingle,
                  .controlBox = false,
                  .minButton = false,
                  .maxButton = false,
                  .icon = ":/icons/typing_t.png"})
{
    // Letter keys must reach the key check as keys, also where a Japanese
    // input method would otherwise take them for composing.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setKeyPreview(true);

    ready.onTimer = [this] { ready_Timer(); };
    go.onTimer = [this] { go_Timer(); };
    speed1.onTimer = [this] { speed1_Timer(); };
    speed2.onTimer = [this] { speed2_Timer(); };
    speed3.onTimer = [this] { speed3_Timer(); };
    Timer1.onTimer = [this] { Timer1_Timer(); };
    Timer2.onTimer = [this] { Timer2_Timer(); };
    Timer3.onTimer = [this] { Timer3_Timer(); };
    sc.onTimer = [this] { sc_Timer(); };
    Label2.onClick = [this] { Label2_Click(); };
    PS.onClick = [this] { PS_Click(); };
    Label5.onClick = [this] { Label5_Click(); };
}

// Each game draws its own sequence.
void Typega::Form_Load()
{
    tk::randomize();
}

// Every row is tested, also after a hit; the key codes all differ, so one
// press hits at most one row.
void Typega::Form_KeyDown(int keyCode, int)
{
    for (const Letter& row : letters) {
        const Lane& lane = lanes[row.lane - 1];
        tk::Label& counter = this->*lane.counter;
        if (tk::counter(counter) == row.number && keyCode == row.keyCode) {
            AddScore(100);
            (this->*lane.obj).setLeft(6720);
            const int next = static_cast<int>(std::floor(tk::rnd() * lane.count)) + 1;
            counter.setCaption(tk::numberText(next));
        }
    }
}

void Typega::ready_Timer()
{
    start.setCaption("GO!!!!");
    ready.setEnabled(false);
    go.setEnabled(true);
}

// From 840 the 45th step reaches 5340 and starts the lanes with Q, A, Z.
void Typega::go_Timer()
{
    start.setTop(start.Top() + 100);
    if (start.Top() >= 5300) {
        start.setVisible(false);
        tk::resetCounter(ランダム);
        tk::resetCounter(ランダム2);
        tk::resetCounter(ランダム3);
        speed1.setEnabled(true);
        speed2.setEnabled(true);
        speed3.setEnabled(true);
        go.setEnabled(false);
    }
}

void Typega::speed1_Timer()
{
    StepLane(obj1);
}

void Typega::speed2_Timer()
{
    StepLane(obj2);
}

void Typega::speed3_Timer()
{
    StepLane(obj3);
}

void Typega::Timer1_Timer()
{
    ChoosePicture(1);
}

void Typega::Timer2_Timer()
{
    ChoosePicture(2);
}

void Typega::Timer3_Timer()
{
    ChoosePicture(3);
}

// The level follows the last threshold a poll found, by equality only; a
// score between two thresholds changes nothing.
void Typega::sc_Timer()
{
    const double points = tk::counter(score);
    for (const Level& row : levels) {
        if (points == row.score) {
            level.setCaption(QString::fromUtf8(row.caption));
            speed1.setInterval(row.speed1);
            speed2.setInterval(row.speed2);
            speed3.setInterval(row.speed3);
        }
    }
    if (points == 0)
        GameOver();
}

// PAUSE stops only the lanes; keys, pictures, the poll and a count-in
// under way go on.
void Typega::Label2_Click()
{
    speed1.setEnabled(false);
    speed2.setEnabled(false);
    speed3.setEnabled(false);
    PS.setVisible(true);
}

// During the count-in the lanes have no letters yet: starting them here
// would move empty lanes and charge for letters never shown. The end of
// the count-in starts them.
void Typega::PS_Click()
{
    PS.setVisible(false);
    if (start.Visible())
        return;
    speed1.setEnabled(true);
    speed2.setEnabled(true);
    speed3.setEnabled(true);
}

void Typega::Label5_Click()
{
    Unload();
}

// Sets the lane's picture on every tick, whether or not it changed; a
// counter of "0" leaves the lane as it is.
void Typega::ChoosePicture(int lane)
{
    const Lane& l = lanes[lane - 1];
    const double number = tk::counter(this->*l.counter);
    for (const Letter& row : letters) {
        if (row.lane == lane && row.number == number)
            (this->*l.obj).setPicture(this->*row.picture);
    }
}

// 22 steps of 300 take a letter from 6720 to 120, where it costs 300 and
// comes back at once as the same letter.
void Typega::StepLane(tk::Image& obj)
{
    obj.setLeft(obj.Left() - 300);
    if (obj.Left() <= 120) {
        AddScore(-300);
        obj.setLeft(6720);
    }
}

void Typega::AddScore(int points)
{
    score.setCaption(tk::numberText(tk::counter(score) + points));
}

// Nothing of this window moves while the box is open, so no second box can
// come; the window goes once the box is closed.
void Typega::GameOver()
{
    for (tk::Timer* timer :
         {&ready, &go, &speed1, &speed2, &speed3, &Timer1, &Timer2, &Timer3, &sc})
        timer->setEnabled(false);
    QPointer<Typega> self(this);
    tk::MsgBox("GAME OVER");
    if (self)
        Unload();
}
