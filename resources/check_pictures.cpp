// Build-time check of the pictures embedded in the program: each must be a
// picture that Qt reads, of the size the windows expect. A damaged or
// missing picture fails the build instead of leaving a blank button.

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: check_pictures STAMP FILE=WxH...\n");
        return 2;
    }
    const QString stamp = args.takeFirst();
    int failures = 0;
    for (const QString& arg : args) {
        const qsizetype eq = arg.lastIndexOf(u'=');
        const QString path = arg.left(eq);
        const QStringList size = arg.mid(eq + 1).split(u'x');
        QImageReader reader(path);
        const QImage image = reader.read();
        if (image.isNull()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(reader.errorString()));
            ++failures;
        } else if (size.size() == 2 &&
                   (image.width() != size[0].toInt() || image.height() != size[1].toInt())) {
            std::fprintf(stderr, "%s: %dx%d, expected %s\n", qPrintable(path), image.width(),
                         image.height(), qPrintable(arg.mid(eq + 1)));
            ++failures;
        }
    }
    if (failures)
        return 1;
    QFile out(stamp);
    return out.open(QIODevice::WriteOnly) ? 0 : 1;
}
