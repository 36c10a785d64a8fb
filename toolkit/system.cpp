/*
 * Gives the program its time of day, random numbers, command line and event yield. Each public
 * function first calls unwatched(), so that a timer tick using it is not put to sleep: nothing
 * here could report a change to wake it. The generator and the replaced command line are
 * function-local statics, made on first use.
 */
#include "system.h"

#include "form.h"
#include "timer.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <chrono>
#include <optional>
#include <random>

namespace tk {

namespace {

std::mt19937_64& generator()
{
    static std::mt19937_64 engine;
    return engine;
}

std::optional<QString>& commandLineOverride()
{
    static std::optional<QString> text;
    return text;
}

// On the virtual clock the time of day moves with it, from the moment it
// was first asked for.
QDateTime now()
{
    if (!clock::isVirtual())
        return QDateTime::currentDateTime();
    // First asked at 5000 virtual ms, when the real time is 12:00:00, this holds 11:59:55; at
    // 65000 ms the result is 12:01:00.
    static const QDateTime epoch = QDateTime::currentDateTime().addMSecs(-clock::nowMs());
    return epoch.addMSecs(clock::nowMs());
}

} // namespace

QString timeText()
{
    unwatched();
    return now().time().toString(QStringLiteral("H:mm:ss"));
}

QString dateText()
{
    unwatched();
    return now().date().toString(QStringLiteral("yy/MM/dd"));
}

void randomize()
{
    unwatched();
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch();
    randomize(static_cast<unsigned long long>(now.count()));
}

void randomize(unsigned long long seed)
{
    unwatched();
    generator().seed(seed);
}

double rnd()
{
    unwatched();
    // 53 random bits give every double in [0, 1) on the grid 2^-53.
    return static_cast<double>(generator()() >> 11) * 0x1.0p-53;
}

QString commandLine()
{
    unwatched();
    // The optional tells an empty replacement text from none at all.
    if (commandLineOverride())
        return *commandLineOverride();
    return QCoreApplication::arguments().mid(1).join(u' ');
}

void setCommandLine(const QString& text)
{
    unwatched();
    commandLineOverride() = text;
}

void doEvents()
{
    unwatched();
    KeepWindows keep;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace tk
