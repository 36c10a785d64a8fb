/*
 * Drives the launcher for tests and reports which of its groups can be seen. openDesk must come
 * first: it sets the desk pointer that the group checks and presses use, and the opening time that
 * at() counts from. Waiting means advancing the virtual clock.
 */
#include "deskuser.h"

#include "shell/start.h"
#include "toolkit/timer.h"

using namespace driver;

void DeskUser::startProgram()
{
    act([] { tk::Form::get<Start>().Show(tk::Modality::Modeless); });
}

Desk* DeskUser::openDesk()
{
    startProgram();
    advance(1000);
    desk = static_cast<Desk*>(loaded("desk"));
    EXPECT_NE(desk, nullptr);
    // Read before the last 10 ms, so the desk is 10 ms old on return.
    openedAt = gui([] { return tk::clock::nowMs(); });
    advance(10);
    return desk;
}

void DeskUser::at(int64_t ms)
{
    // The desk's age: straight after openDesk it is 10, so at(60000) advances 59990 ms.
    const int64_t now = gui([] { return tk::clock::nowMs(); }) - openedAt;
    ASSERT_GE(ms, now) << "the clock only moves on";
    advance(static_cast<int>(ms - now));
}

QString DeskUser::caption(const tk::Label* label)
{
    return gui([=] { return label->Caption(); });
}

bool DeskUser::menuShown()
{
    return seen(&desk->Command6) && seen(&desk->Command7) && seen(&desk->cm);
}

bool DeskUser::menuHidden()
{
    // Not the negation of menuShown: with only one of the three seen, both are false.
    return !seen(&desk->Command6) && !seen(&desk->Command7) && !seen(&desk->cm);
}

bool DeskUser::toolsShown()
{
    return seen(&desk->Command1) && seen(&desk->Command2) && seen(&desk->Command4) &&
           seen(&desk->Command5);
}

bool DeskUser::toolsHidden()
{
    return !seen(&desk->Command1) && !seen(&desk->Command2) && !seen(&desk->Command4) &&
           !seen(&desk->Command5);
}

bool DeskUser::gamesShown()
{
    return seen(&desk->Command3) && seen(&desk->type1);
}

bool DeskUser::gamesHidden()
{
    return !seen(&desk->Command3) && !seen(&desk->type1);
}

void DeskUser::openAllGroups()
{
    click(&desk->Command8);
    // A tick must reveal Command6 and Command7 before they can be clicked.
    advance(10);
    click(&desk->Command6);
    click(&desk->Command7);
    advance(10);
}

void DeskUser::pressDesk(QPoint at, Qt::MouseButton button)
{
    QWidget* window = gui([this] { return static_cast<QWidget*>(desk); });
    press(window, button, at);
    release(window, button, at);
}

QImage DeskUser::grabDesk()
{
    return grab(gui([this] { return static_cast<QWidget*>(desk); }));
}
