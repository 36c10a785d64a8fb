// Filling the wave player's lists for a folder of 10 000 files, 1 000 of
// them .wav: the directory list set to the folder, which sets the file
// list, as the window does. Beside it a plain QDir listing of the same
// folder's subfolders and .wav files, sorted by name ignoring case. Each
// round also switches to an empty folder, which is not counted.

#include "waveplayer/waver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

void ListFolder(benchmark::State& state)
{
    QTemporaryDir big;
    QTemporaryDir empty;
    for (int i = 0; i < 10000; ++i) {
        const QString name = i % 10 == 0 ? QStringLiteral("sound %1.wav").arg(i)
                                         : QStringLiteral("file %1.dat").arg(i);
        QFile(big.filePath(name)).open(QIODevice::WriteOnly);
    }
    Waver& player = tk::Form::get<Waver>();
    constexpr int rounds = 30;
    double ours = 0;
    double plain = 0;
    qsizetype listed = 0;
    for (auto _ : state) {
        for (int i = 0; i < rounds; ++i) {
            QElapsedTimer timer;
            timer.start();
            player.Dir1.setPath(big.path());
            ours += double(timer.nsecsElapsed());
            player.Dir1.setPath(empty.path());

            timer.start();
            const QDir dir(big.path());
            const QStringList folders =
                dir.entryList(QDir::AllDirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
            const QStringList waves = dir.entryList({QStringLiteral("*.wav")}, QDir::Files,
                                                    QDir::Name | QDir::IgnoreCase);
            plain += double(timer.nsecsElapsed());
            listed = folders.size() + waves.size();
        }
    }
    player.Unload();
    state.counters["lists_ms"] = ours / rounds / 1e6;
    state.counters["qdir_ms"] = plain / rounds / 1e6;
    state.counters["ratio"] = ours / plain;
    state.counters["listed"] = double(listed);
}
BENCHMARK(ListFolder)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
