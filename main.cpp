#include "shell/start.h"
#include "toolkit/form.h"
#include "toolkit/platform/display.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* help =
    "Usage: kantel [PICTURE]\n"
    "A desktop toy: a desk over the whole screen with a clock, a banner and launcher\n"
    "buttons for a paint tool, a text editor, a picture viewer, a wave player, a\n"
    "click game, a typing game and a command executor. \"beta\" at the top right of\n"
    "the desk ends it.\n"
    "\n"
    "The whole command line, its words joined by blanks, is the path of a picture\n"
    "that the viewer shows each time it opens.\n"
    "\n"
    "  --help     print this and exit\n"
    "  --version  print the version and exit\n";

// Prints an answer and exits as a command-line tool does: 0 only when all
// of it was written.
int answer(const char* text)
{
    std::fputs(text, stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // These two alone answer without a display; any other command line is
    // the viewer's picture path.
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
        return answer(help);
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
        return answer("kantel " KANTEL_VERSION "\n");
    // Qt aborts with a long story when there is no display; say it plainly.
    if (const QString missing = tk::chooseDisplay(); !missing.isEmpty()) {
        std::fprintf(stderr,
                     "kantel: %s; run it in a desktop session, or on a virtual screen (Xvfb) as "
                     "Kantel's README shows\n",
                     qUtf8Printable(missing));
        return 1;
    }
    QApplication app(argc, argv);
    tk::startToolkit();
    tk::Form::get<Start>().Show(tk::Modality::Modeless);
    return app.exec();
}
