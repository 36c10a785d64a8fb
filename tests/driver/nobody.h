#pragma once

// Tests that meet file and folder modes as a plain user does. As root,
// modes stop nothing; such a test runs its user's part again in a test
// program of its own, dropped to the user nobody with setpriv.

#include <QStringList>

namespace driver {

// Whether this test program is that run.
bool runningAsNobody();

// Runs the current test again as nobody, with these variables ("NAME=value")
// added to its environment, and waits for its end; what fails there fails
// here, with its output. The paths it uses must be open to any user.
void rerunAsNobody(const QStringList& environment = {});

} // namespace driver
