// The main of the benchmarks that open the program's windows in process:
// the offscreen platform and the toolkit, as in the program, except that
// unloading the last window only closes it, so that the report comes, and
// that the settings the windows write (the viewer's place) go to a folder
// of the run's own, never the user's.

#include "toolkit/form.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    tk::startToolkit();
    tk::Form::setEndHandler([] {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
