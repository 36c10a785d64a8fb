// Sends one multimedia command and ends the program at once, as the
// executor's "shutdown" does.

#include "toolkit/form.h"
#include "toolkit/platform/multimedia.h"

#include <QApplication>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tk::startToolkit();
    tk::mciExecute(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    tk::Form::End();
    return 1; // End does not return
}
