#include "shell/start.h"
#include "toolkit/form.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>

namespace {

// Qt aborts with a long story when there is no display; say it plainly.
bool displayAvailable()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        return false;
    if (!display.startsWith(u':'))
        return true; // a display on another host: let Qt try it
    const QString number = display.mid(1).section(u'.', 0, 0);
    return QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X") + number);
}

} // namespace

int main(int argc, char** argv)
{
    if (!displayAvailable()) {
        std::fprintf(stderr, "kantel: no display to show its windows on (DISPLAY is not set or "
                             "has no X server).\n"
                             "Run it on a desktop, or under Xvfb: xvfb-run -s '-screen 0 "
                             "1024x768x24' build/kantel\n");
        return 1;
    }
    QApplication app(argc, argv);
    tk::startToolkit();
    tk::Form::get<Start>().Show(tk::Modality::Modeless);
    return app.exec();
}
