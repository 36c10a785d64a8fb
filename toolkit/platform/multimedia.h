#pragma once

#include <QString>
#include <QStringList>

namespace tk {

// The system's multimedia command. "play <path>" starts the wave sound at
// the path and returns at once; the sound plays on to its end in a helper
// process, also when the program ends right after the call, and it plays
// beside any other sound. The system's log-off sound,
// "c:\Windows\Media\Logoff.wav" in any letter case, is Kantel's own chime.
// The word "play" may be in any case and the path in double quotes. Any
// other string, or a file that cannot be played, does nothing, silently.
void mciExecute(const QString& command);

// Every string mciExecute was given, oldest first, for tests.
const QStringList& mciExecuteLog();

} // namespace tk
