#include "shell/start.h"
#include "toolkit/display.h"
#include "toolkit/form.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    // Qt aborts with a long story when there is no display; say it plainly.
    if (!tk::displayAvailable()) {
        std::fprintf(stderr, "kantel: no display to show its windows on (DISPLAY is not set or its "
                             "X server cannot be reached); run it on a desktop, or under Xvfb: "
                             "xvfb-run -s '-screen 0 1024x768x24' build/kantel\n");
        return 1;
    }
    QApplication app(argc, argv);
    tk::startToolkit();
    tk::Form::get<Start>().Show(tk::Modality::Modeless);
    return app.exec();
}
