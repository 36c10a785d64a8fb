// Any bytes read as a Windows metafile: no crash and no hang, and either a
// picture or a reason, never both and never neither.

#include "toolkit/platform/metafile.h"

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>

// The font libraries keep a few allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libfreetype\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Text needs the fonts, which need an application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // A smaller limit than the program's keeps each run quick.
    const tk::LoadedPicture picture = tk::readMetafile(bytes, {.limits = {.maxBytes = 16ll << 20}});
    if (picture.image.isNull() == picture.error.isEmpty())
        std::abort();
    return 0;
}
