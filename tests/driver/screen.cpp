#include "screen.h"

#include "mounts.h"

#include <QFile>
#include <QTemporaryDir>
#include <vector>

namespace driver {

int runTests(int argc, char** argv);

int runTestsOnScreen(int argc, char** argv, QSize size)
{
    // Threads keep the mount namespace they started in, so this comes first.
    enterPrivateMounts();
    // The offscreen platform reads its screens from a file named in its
    // argument, which wins over the variable that the driver sets.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("screen.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 2;
    file.write(QStringLiteral(R"({"windowFrameMargins": false, "screens": [{"name": "small",)"
                              R"( "x": 0, "y": 0, "width": %1, "height": %2,)"
                              R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(size.width())
                   .arg(size.height())
                   .toUtf8());
    file.close();
    QByteArray option = "-platform";
    QByteArray platform = "offscreen:configfile=" + path.toLocal8Bit();
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + 1, {option.data(), platform.data()});
    args.push_back(nullptr);
    return runTests(static_cast<int>(args.size()) - 1, args.data());
}

} // namespace driver
