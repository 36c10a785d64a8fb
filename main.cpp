#include "shell/start.h"
#include "toolkit/display.h"
#include "toolkit/form.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    // Qt aborts with a long story when there is no display; say it plainly.
    if (const QString missing = tk::chooseDisplay(); !missing.isEmpty()) {
        std::fprintf(stderr,
                     "kantel: %s; run it on a desktop, or under Xvfb: "
                     "xvfb-run -s '-screen 0 1024x768x24' build/kantel\n",
                     qUtf8Printable(missing));
        return 1;
    }
    QApplication app(argc, argv);
    tk::startToolkit();
    tk::Form::get<Start>().Show(tk::Modality::Modeless);
    return app.exec();
}
