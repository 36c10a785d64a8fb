#pragma once

#include <QString>
#include <QStringList>

namespace tk {

// The system's synchronous play (flags 0): plays the wave file to its end
// and returns once it has been heard. It holds the program's one thread all
// that time: no window answers and no timer fires, and input that comes
// meanwhile is handled afterwards. What the windows asked of the screen
// before the call (a pointer shape, say) is on the screen while it plays.
// A file that cannot be played (not a regular file, no wave, no sound
// server) returns at once with false, and within two seconds when the
// server does not answer; nobody is told.
bool sndPlaySound(const QString& fileName);

// The file names sndPlaySound was given, oldest first, for tests.
const QStringList& sndPlaySoundLog();

} // namespace tk
