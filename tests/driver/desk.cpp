/*
 * Opens the desk and its tools through simulated clicks, moving the virtual clock on between steps
 * so that changes made by timers happen before the next click.
 */
#include "desk.h"

#include "driver.h"
#include "shell/start.h"

namespace driver {

Desk* startDesk()
{
    act([] { tk::Form::get<Start>().Show(tk::Modality::Modeless); });
    advance(1000);
    auto* desk = static_cast<Desk*>(loaded("desk"));
    if (!desk)
        ADD_FAILURE() << "the desk did not open";
    return desk;
}

tk::Form* launch(Desk* desk, tk::CommandButton Desk::*group, tk::CommandButton Desk::*tool,
                 const char* window)
{
    click(&desk->Command8);
    advance(10);
    click(&(desk->*group));
    advance(10);
    // A click goes to a point of the window, so one on a hidden button would hit whatever lies
    // there.
    if (!seen(&(desk->*tool))) {
        ADD_FAILURE() << "the desk does not show the button of " << window;
        return nullptr;
    }
    click(&(desk->*tool));
    tk::Form* form = loaded(QString::fromLatin1(window));
    if (!form)
        ADD_FAILURE() << window << " did not open";
    return form;
}

} // namespace driver
