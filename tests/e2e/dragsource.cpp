// Another program that drags files, as a file manager does: a small window
// titled "Drag source" at the place given, which starts dragging the URLs
// given as text/uri-list when the left button goes down on it. It prints
// "dropped: ACTION" as the drop is made and "finished" once the target has
// taken it. No Debian tool drags over X; the end-to-end test drives this
// one with xdotool.
//   dragsource X Y URL...

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

class Source : public QWidget {
public:
    explicit Source(QList<QUrl> urls)
        : urls_(std::move(urls))
    {
        setWindowTitle(QStringLiteral("Drag source"));
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        auto* data = new QMimeData;
        data->setUrls(urls_);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        // Qt lets the drag go once the target says it has finished with the
        // drop, which is after the drop has reached the target's window.
        connect(drag, &QObject::destroyed, this, [] {
            std::printf("finished\n");
            std::fflush(stdout);
        });
        const Qt::DropAction action =
            drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        std::printf("dropped: %d\n", static_cast<int>(action));
        std::fflush(stdout);
    }

private:
    QList<QUrl> urls_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: dragsource X Y URL...\n");
        return 2;
    }
    QList<QUrl> urls;
    for (const QString& url : args.mid(3))
        urls << QUrl(url);
    Source source(urls);
    source.setGeometry(args[1].toInt(), args[2].toInt(), 100, 100);
    source.show();
    return app.exec();
}
