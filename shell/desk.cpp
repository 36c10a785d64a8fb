/*
 * Turns clicks and timer ticks into what the desk shows. The constructor binds handlers to the
 * clickable controls and the timers; the launcher buttons then open other windows through
 * tk::Form::get, while the groups of buttons work by polling. A click writes a counter held in a
 * hidden label, and a 10 ms timer reads it on its next tick: 1 hides a group, 2 shows it, a
 * further raise folds it back. The falling figure has no counter and runs on two timers that
 * switch each other on and off.
 */
#include "desk.h"

#include "clickgame/at.h"
#include "cm2.h"
#include "editor/note.h"
#include "paint/frmimgedit.h"
#include "toolkit/platform/multimedia.h"
#include "toolkit/system.h"
#include "typing/typef.h"
#include "viewer/view.h"
#include "waveplayer/waver.h"

Desk::Desk()
    : Form(Name, {.caption = "Form1",
                  .left = 0,
                  .top = -240,
                  .width = 12000,
                  .height = 9000,
                  .backColor = tk::White,
                  .border = tk::Border::None,
                  .showInTaskbar = false,
                  .windowState = tk::WindowState::Maximized})
{
    // Command8 is declared first for its readers; it still lies in front.
    Command8.ZOrder();
    // The handlers are stored in members of this window, so the captured this is valid for as long
    // as they can run.
    Command1.onClick = [this] { Command1_Click(); };
    Command2.onClick = [this] { Command2_Click(); };
    Command3.onClick = [this] { Command3_Click(); };
    Command4.onClick = [this] { Command4_Click(); };
    Command5.onClick = [this] { Command5_Click(); };
    Command6.onClick = [this] { Command6_Click(); };
    Command7.onClick = [this] { Command7_Click(); };
    Command8.onClick = [this] { Command8_Click(); };
    Label2.onClick = [this] { Label2_Click(); };
    type1.onClick = [this] { type1_Click(); };
    cm.onClick = [this] { cm_Click(); };
    lb.onClick = [this] { lb_Click(); };
    Label3.onClick = [this] { Label3_Click(); };
    Timer1.onTimer = [this] { Timer1_Timer(); };
    Timer2.onTimer = [this] { Timer2_Timer(); };
    Timer3.onTimer = [this] { Timer3_Timer(); };
    call.onTimer = [this] { call_Timer(); };
    bers.onTimer = [this] { bers_Timer(); };
    bersc.onTimer = [this] { bersc_Timer(); };
    obj.onTimer = [this] { obj_Timer(); };
    objs.onTimer = [this] { objs_Timer(); };
    tht.onTimer = [this] { tht_Timer(); };
    thch.onTimer = [this] { thch_Timer(); };
    oto.onTimer = [this] { oto_Timer(); };
}

// A left press on the window folds tools, games and menu at once; unlike a click on the title, it
// resets calls as well.
void Desk::Form_MouseDown(int button, int, double, double)
{
    if (button == tk::LeftButton) {
        tk::resetCounter(tl);
        tk::resetCounter(tl2);
        tk::resetCounter(calls);
    }
}

void Desk::Command1_Click()
{
    tk::Form::get<FrmImgEdit>().Show();
}

void Desk::Command2_Click()
{
    tk::Form::get<Note>().Show();
}

// Opened without a modality, the game comes up modal over the desk, which takes no clicks until
// the game's window closes.
void Desk::Command3_Click()
{
    tk::Form::get<At>().Show();
}

void Desk::Command4_Click()
{
    tk::Form::get<View>().Show();
}

void Desk::Command5_Click()
{
    tk::Form::get<Waver>().Show();
}

void Desk::Command6_Click()
{
    tk::raiseCounter(tl);
}

void Desk::Command7_Click()
{
    tk::raiseCounter(tl2);
}

void Desk::Command8_Click()
{
    tk::raiseCounter(calls);
}

void Desk::Label2_Click()
{
    End();
}

void Desk::type1_Click()
{
    tk::Form::get<Typef>().Show();
}

void Desk::cm_Click()
{
    tk::Form::get<Cm2>().Show();
}

void Desk::lb_Click()
{
    ResetToolsAndGames();
}

void Desk::Label3_Click()
{
    ResetToolsAndGames();
}

// The next ticks hide the tools and games groups; the menu stays.
void Desk::ResetToolsAndGames()
{
    tk::resetCounter(tl);
    tk::resetCounter(tl2);
}

void Desk::Timer1_Timer()
{
    timer.setCaption(tk::timeText());
    datel.setCaption(tk::dateText());
}

// The tools group.
void Desk::Timer2_Timer()
{
    // The wrap stands before the tests below, so a 3 is folded and the group hidden within the
    // same tick.
    if (tk::counter(tl) == 3)
        tk::resetCounter(tl);
    if (tk::counter(tl) == 1) {
        Command1.setVisible(false);
        Command2.setVisible(false);
        Command4.setVisible(false);
        Command5.setVisible(false);
    }
    if (tk::counter(tl) == 2) {
        Command1.setVisible(true);
        Command2.setVisible(true);
        Command4.setVisible(true);
        Command5.setVisible(true);
    }
}

// The games group.
void Desk::Timer3_Timer()
{
    if (tk::counter(tl2) == 3)
        tk::resetCounter(tl2);
    if (tk::counter(tl2) == 1) {
        Command3.setVisible(false);
        type1.setVisible(false);
    }
    if (tk::counter(tl2) == 2) {
        Command3.setVisible(true);
        type1.setVisible(true);
    }
}

// The menu group; any value above 2 wraps, and the next tick hides it.
void Desk::call_Timer()
{
    if (tk::counter(calls) == 1) {
        Command6.setVisible(false);
        Command7.setVisible(false);
        cm.setVisible(false);
    }
    if (tk::counter(calls) == 2) {
        Command6.setVisible(true);
        Command7.setVisible(true);
        cm.setVisible(true);
    }
    if (tk::counter(calls) > 2)
        tk::resetCounter(calls);
}

void Desk::bers_Timer()
{
    ber.setLeft(ber.Left() + 200);
}

// With steps of 200 from 240 the first run wraps after 39 moves, at 8040; later runs start from
// 180 and wrap after 40, at 8180.
void Desk::bersc_Timer()
{
    if (ber.Left() >= 8000)
        ber.setLeft(180);
}

// A fall starts: the figure shows at its design place.
void Desk::obj_Timer()
{
    objs.setEnabled(true);
    ka.setVisible(true);
    obj.setEnabled(false);
}

// From 480 the figure is at 7880 after 37 steps and at 8080 after 38, which ends the fall; at 300
// ms a step that is 11.4 seconds. Then obj is switched on again to wait for the next one.
void Desk::objs_Timer()
{
    ka.setTop(ka.Top() + 200);
    if (ka.Top() >= 8000) {
        obj.setEnabled(true);
        // Hidden first, so that the jump back to the top is not seen.
        ka.setVisible(false);
        ka.setTop(480);
        objs.setEnabled(false);
    }
}

void Desk::tht_Timer()
{
    tk::raiseCounter(th);
}

// The caption is set at every tick; setting the text it holds costs nothing.
void Desk::thch_Timer()
{
    static const QString titles[] = {
        QStringLiteral("Velmora"),    QStringLiteral("Mouse"),    QStringLiteral("Keybord"),
        QStringLiteral("DOS/V"),      QStringLiteral("mac OS"),   QStringLiteral("BeOS"),
        QStringLiteral("TurboLinux"), QStringLiteral("UNIX OS"),  QStringLiteral("imac"),
        QStringLiteral("mac clasic"), QStringLiteral("mac plus"), QStringLiteral("PRESARIO433"),
        QStringLiteral("SOTEC "),     QStringLiteral("Kantel"),
    };
    // At 0, the value before the first raise, no title matches and the design caption stays; 3
    // picks titles[2], "Keybord".
    const double value = tk::counter(th);
    for (int k = 1; k <= 14; ++k) {
        if (value == k)
            lb.setCaption(titles[k - 1]);
    }
    // The wrap follows the loop, so 15 sets no title itself; the next tick finds the reset value
    // and starts the list again.
    if (tk::counter(th) == 15)
        tk::resetCounter(th);
}

// The start-up sound, once.
void Desk::oto_Timer()
{
    tk::mciExecute(logOffCommand);
    // Without this the sound would be started again every 10 ms.
    oto.setEnabled(false);
}
