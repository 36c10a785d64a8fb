#pragma once

// A user at the desk: starts the program as main does, opens the launcher's
// groups and reads them as they are seen.

#include "shell/desk.h"
#include "tests/driver/driver.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <cstdint>

class DeskUser : public driver::UserTest {
protected:
    // The splash, then the desk a second later.
    void startProgram();
    // Starts the program and waits for the desk; leaves the clock 10 ms
    // after the desk opened, just after a tick of the 10-ms timers.
    Desk* openDesk();
    // Moves the clock on to that many milliseconds after the desk opened.
    void at(int64_t ms);
    static QString caption(const tk::Label* label);

    // The groups as a user sees them.
    bool menuShown();
    bool menuHidden();
    bool toolsShown();
    bool toolsHidden();
    bool gamesShown();
    bool gamesHidden();
    // call button, then Tools and Games, each acted on at a tick.
    void openAllGroups();
    // A press and release on a point of the desk, in pixels.
    void pressDesk(QPoint at, Qt::MouseButton button = Qt::LeftButton);
    // A point of the desk that no control covers.
    void pressBackground(Qt::MouseButton button) { pressDesk(QPoint(100, 300), button); }
    QImage grabDesk();

    Desk* desk = nullptr;
    int64_t openedAt = 0; // on the virtual clock
};
