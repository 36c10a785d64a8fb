#pragma once

// The viewer as a user meets it: opened modal with its own settings file
// in a temporary XDG_CONFIG_HOME, pictures made in a temporary folder, the
// pointer on the picture, keys, drops and the menus.

#include "tests/driver/driver.h"
#include "toolkit/platform/settings.h"
#include "toolkit/system.h"
#include "viewer/view.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

namespace viewer {

inline const QString fileMenu = QStringLiteral("file(&F)");

class ViewerTest : public driver::UserTest {
public:
    void SetUp() override
    {
        driver::UserTest::SetUp();
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        driver::gui([] { tk::setCommandLine({}); });
    }

    // Opens the viewer modal, as the desk's button does.
    View* open()
    {
        driver::act([] { tk::Form::get<View>().Show(); });
        v = static_cast<View*>(driver::loaded("view"));
        EXPECT_NE(v, nullptr);
        return v;
    }
    // Ends it with Ctrl+Q, as a user does.
    void quit()
    {
        driver::keyTo(v, Qt::Key_Q, Qt::ControlModifier);
        EXPECT_EQ(driver::loaded("view"), nullptr);
        v = nullptr;
    }

    template <class T> T read(T View::*member) const
    {
        return driver::gui([w = v, member] { return w->*member; });
    }
    QString title() const
    {
        return driver::gui([w = v] { return w->Caption(); });
    }
    QWidget* data() const
    {
        return driver::gui([w = v] { return w->picScrollData.widget(); });
    }
    QWidget* base() const
    {
        return driver::gui([w = v] { return w->picScrollBase.widget(); });
    }
    // Where the picture lies in the area, and its size, in pixels.
    QPoint place() const
    {
        return driver::gui([w = v] {
            return QPoint(static_cast<int>(w->picScrollData.Left()),
                          static_cast<int>(w->picScrollData.Top()));
        });
    }
    QSize pictureSize() const
    {
        return driver::gui([w = v] {
            return QSize(static_cast<int>(w->picScrollData.Width()),
                         static_cast<int>(w->picScrollData.Height()));
        });
    }
    QPoint limits() const { return QPoint(read(&View::mlngLimitX), read(&View::mlngLimitY)); }
    // The window's outer top-left corner on the screen, in pixels.
    QPoint outerPlace() const
    {
        return driver::gui([w = v] { return w->frameGeometry().topLeft(); });
    }
    bool saveEnabled() const
    {
        return driver::gui([w = v] { return w->MenuSave.Enabled(); });
    }
    bool closeEnabled() const
    {
        return driver::gui([w = v] { return w->MenuClose.Enabled(); });
    }
    // A point of a widget on the screen.
    QPoint global(QWidget* widget, QPoint at) const
    {
        return driver::gui([=] { return widget->mapToGlobal(at); });
    }

    // The settings file, written as a user or another program would.
    QString settingsPath() const { return config.filePath(QStringLiteral("Kantel/zivevidav.ini")); }
    void writeSettings(const QByteArray& text) const
    {
        QDir().mkpath(config.filePath(QStringLiteral("Kantel")));
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    QByteArray settingsText() const
    {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A picture file in the test's folder, of one colour with a darker
    // pixel at its top-left and bottom-right corners.
    QString picture(const QString& name, QSize size, QColor color = QColor(200, 40, 40)) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        image.setPixel(0, 0, qRgb(0, 0, 0));
        image.setPixel(size.width() - 1, size.height() - 1, qRgb(0, 0, 0));
        const QString path = files.filePath(name);
        EXPECT_TRUE(image.save(path, "BMP")) << path.toStdString();
        return path;
    }
    // A picture made by Python's imaging library, for sizes that
    // ImageMagick refuses: one colour, a blue block of 10 x 10 pixels at the
    // bottom-right corner.
    QString pilPicture(const QString& name, QSize size, const char* format = "BMP") const
    {
        const QString path = files.filePath(name);
        const QString script =
            QStringLiteral("import sys\nfrom PIL import Image\n"
                           "w, h = int(sys.argv[1]), int(sys.argv[2])\n"
                           "im = Image.new('RGB', (w, h), (200, 40, 40))\n"
                           "im.paste((0, 0, 255), (max(0, w - 10), max(0, h - 10), w, h))\n"
                           "im.save(sys.argv[3], sys.argv[4])\n");
        // The system's Python, which has the imaging library.
        const int status =
            QProcess::execute(QStringLiteral("/usr/bin/python3"),
                              {QStringLiteral("-c"), script, QString::number(size.width()),
                               QString::number(size.height()), path, QString::fromLatin1(format)});
        EXPECT_EQ(status, 0) << "python3-pil could not write " << path.toStdString();
        return path;
    }
    // Runs ImageMagick's convert with these arguments.
    static void convert(const QStringList& arguments)
    {
        EXPECT_EQ(QProcess::execute(QStringLiteral("convert"), arguments), 0)
            << arguments.join(u' ').toStdString();
    }

    QTemporaryDir config;
    QTemporaryDir files;
    View* v = nullptr;
};

} // namespace viewer
