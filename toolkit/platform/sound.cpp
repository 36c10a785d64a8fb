/*
 * Records each requested file name, then opens the file, updates the display and plays it
 * synchronously, closing the descriptor itself.
 */
#include "sound.h"

#include "display.h"
#include "toolkit/timer.h"
#include "wavestream.h"

#include <QFile>
#include <unistd.h>

namespace tk {

namespace {

QStringList& log()
{
    static QStringList names;
    return names;
}

} // namespace

bool sndPlaySound(const QString& fileName)
{
    unwatched();
    // Logged before opening, so failed plays are listed too.
    log().append(fileName);
    const int fd = wave::openSoundFile(QFile::encodeName(fileName).constData());
    if (fd < 0)
        return false;
    updateDisplay();
    const bool played = wave::play(fd);
    ::close(fd);
    return played;
}

const QStringList& sndPlaySoundLog()
{
    return log();
}

} // namespace tk
