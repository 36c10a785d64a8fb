#include "view.h"

#include "toolkit/msgbox.h"
#include "toolkit/numbers.h"
#include "toolkit/platform/filedialog.h"
#include "toolkit/platform/picturefile.h"
#include "toolkit/platform/pointer.h"
#include "toolkit/platform/settings.h"
#include "toolkit/system.h"
#include "toolkit/units.h"

#include <QDir>
#include <QPointer>

namespace {

const QString application = QStringLiteral("zivevidav");

// The largest side that the viewer shows, in pixels.
constexpr int maxSide = 16000;

std::optional<double> settingNumber(const QString& section, const QString& key,
                                    const QString& missing)
{
    const std::optional<QString> text = tk::GetSetting(application, section, key, missing);
    return text ? tk::readNumber(*text) : std::nullopt;
}

// One edge of the window, in twips: the stored pixels (0 when they are no
// number), kept on the screen.
double storedEdge(const QString& key, int twipsPerPixel, double screen, double outer)
{
    double edge = 0;
    if (const auto pixels = settingNumber("Pos", key, "110"))
        edge = tk::roundHalfEven(*pixels * twipsPerPixel);
    if (edge > screen - outer)
        edge = screen - outer;
    if (edge < 0)
        edge = 0;
    return edge;
}

} // namespace

View::View()
    : Form(Name, {.caption = "Viewer",
                  .left = 150,
                  .top = 720,
                  .width = 4080,
                  .height = 2730,
                  .backColor = tk::WindowBackground,
                  .border = tk::Border::FixedSingle,
                  .controlBox = false,
                  .minButton = false,
                  .maxButton = false,
                  .systemPlaces = true,
                  .scaleMode = tk::ScaleMode::Pixel})
{
    setKeyPreview(true);
    MenuOpen.onClick = [this] { MenuOpen_Click(); };
    MenuSave.onClick = [this] { MenuSave_Click(); };
    MenuClose.onClick = [this] { MenuClose_Click(); };
    MenuExit.onClick = [this] { MenuExit_Click(); };
    picScrollData.onMouseDown = [this](int b, int s, double x, double y) {
        picScrollData_MouseDown(b, s, x, y);
    };
    picScrollData.onMouseMove = [this](int b, int s, double x, double y) {
        picScrollData_MouseMove(b, s, x, y);
    };
    picScrollData.onMouseUp = [this](int b, int s, double x, double y) {
        picScrollData_MouseUp(b, s, x, y);
    };
    picScrollBase.onMouseMove = [this](int b, int s, double x, double y) {
        picScrollBase_MouseMove(b, s, x, y);
    };
}

void View::Form_Load()
{
    setBackColor(tk::AppWorkspace);
    picScrollBase.setBackColor(tk::AppWorkspace);
    drops.acceptFiles();
    LoadFile(tk::commandLine());
    Regst();
}

bool View::LoadFile(const QString& FileName)
{
    picScrollData.Refresh();
    if (FileName.isEmpty())
        return false;
    // Refused from its header where the format tells; the largest picture
    // may decode at 8 bytes a pixel.
    const tk::LoadedPicture loaded =
        tk::LoadPicture(FileName, {.maxSide = maxSide, .maxBytes = 8ll * maxSide * maxSide});
    if (loaded.image.isNull())
        return false;
    Image1.setPicture(loaded.image);
    if (Image1.Width() > maxSide || Image1.Height() > maxSide) {
        Image1.setPicture(QImage());
        return false;
    }
    picScrollData.setVisible(false);
    mblnBitmap = loaded.format == "bmp";
    picScrollData.setPicture(Image1.Picture());
    Image1.setPicture(QImage());
    picScrollData.setEnabled(true);
    picScrollData.Move(0, 0, picScrollData.Width(), picScrollData.Height());
    Form_Resize();
    picScrollData.setVisible(true);
    CaptionName(FileName);
    MenuClose.setEnabled(true);
    MenuSave.setEnabled(true);
    return true;
}

// Paths use "/". A bare name lies in the current folder; a file at the
// root has an empty folder.
void View::CaptionName(const QString& FileName)
{
    const qsizetype a = FileName.lastIndexOf(u'/') + 1;
    mstrFile = FileName.right(FileName.size() - a);
    mstrPath = a > 0 ? FileName.left(a - 1) : QDir::currentPath();
    const qsizetype d = mstrFile.lastIndexOf(u'.') + 1;
    setCaption(QStringLiteral("zivevidav - ") + (d > 0 ? mstrFile.left(d - 1) : mstrFile));
}

void View::Form_Resize()
{
    picScrollBase.Move(picScrollBase.Left(), picScrollBase.Top(), menuBar.ScaleWidth(),
                       menuBar.ScaleHeight());
    mlngLimitX = tk::toInt32(menuBar.ScaleWidth() - picScrollData.Width());
    mlngLimitY = tk::toInt32(menuBar.ScaleHeight() - picScrollData.Height());
    double x = picScrollData.Left();
    if (mlngLimitX > picScrollData.Left())
        x = mlngLimitX;
    if (x > 0)
        x = 0;
    double y = picScrollData.Top();
    if (mlngLimitY > picScrollData.Top())
        y = mlngLimitY;
    if (y > 0)
        y = 0;
    picScrollData.Move(x, y, picScrollData.Width(), picScrollData.Height());
}

// Every step runs; one that fails changes nothing and the next goes on.
void View::Regst()
{
    const double left = storedEdge("Left", tk::twipsPerPixelX(), tk::screenWidth(), Width());
    const double top = storedEdge("Top", tk::twipsPerPixelY(), tk::screenHeight(), Height());
    Move(left, top, Width(), Height());
    if (const auto state = settingNumber("Pos", "Window", "0")) {
        const double whole = tk::roundHalfEven(*state);
        if (whole == 0 || whole == 1 || whole == 2)
            setWindowState(static_cast<tk::WindowState>(static_cast<int>(whole)));
    }
    const std::optional<QString> follow = tk::GetSetting(application, "Pro", "Check1", "0");
    if (follow && tk::readTruth(*follow) == true)
        gblnFollow = true;
}

// Settings that cannot be written must not keep the window open: every
// write fails silently.
void View::Form_Unload(bool&)
{
    tk::SaveSetting(application, "Pos", "Left",
                    tk::singleText(static_cast<float>(Left() / tk::twipsPerPixelX())));
    tk::SaveSetting(application, "Pos", "Top",
                    tk::singleText(static_cast<float>(Top() / tk::twipsPerPixelY())));
    tk::SaveSetting(application, "Pos", "Window", QString::number(static_cast<int>(WindowState())));
}

// Brings a position into the allowed range, the lower limit first, so that
// a direction in which the picture fits ends at 0.
void View::Clamp(int32_t& x, int32_t& y) const
{
    if (x < mlngLimitX)
        x = mlngLimitX;
    if (x > 0)
        x = 0;
    if (y < mlngLimitY)
        y = mlngLimitY;
    if (y > 0)
        y = 0;
}

void View::Form_KeyDown(int keyCode, int)
{
    int32_t x = tk::toInt32(picScrollData.Left());
    int32_t y = tk::toInt32(picScrollData.Top());
    if (keyCode == 37)
        x -= 20;
    if (keyCode == 39)
        x += 20;
    if (keyCode == 38)
        y -= 20;
    if (keyCode == 40)
        y += 20;
    Clamp(x, y);
    picScrollData.Move(x, y, picScrollData.Width(), picScrollData.Height());
}

void View::picScrollData_MouseDown(int button, int, double, double)
{
    if (button != tk::LeftButton)
        return;
    if (menuBar.ScaleWidth() >= picScrollData.Width() &&
        menuBar.ScaleHeight() >= picScrollData.Height())
        return;
    const std::optional<QPoint> pointer = tk::cursorPosition();
    if (!pointer)
        return;
    mlngDragX = pointer->x() - tk::toInt32(picScrollData.Left());
    mlngDragY = pointer->y() - tk::toInt32(picScrollData.Top());
    picScrollData.setMousePointer(tk::MousePointer::SizeAll);
    mblnDrag = true;
}

void View::picScrollData_MouseMove(int button, int, double, double)
{
    // The release went elsewhere (another window took the pointer): the
    // drag is over.
    if (mblnDrag && !(button & tk::LeftButton))
        EndDrag();
    if (!mblnDrag) {
        DragDrop();
        return;
    }
    const std::optional<QPoint> pointer = tk::cursorPosition();
    if (!pointer)
        return;
    int32_t x = pointer->x() - mlngDragX;
    int32_t y = pointer->y() - mlngDragY;
    if (!gblnFollow) {
        Clamp(x, y);
    } else {
        // The grab point slides by the overshoot, so that the picture
        // starts back as soon as the pointer turns.
        if (x < mlngLimitX) {
            mlngDragX -= mlngLimitX - x;
            x = mlngLimitX;
        }
        if (x > 0) {
            mlngDragX += x;
            x = 0;
        }
        if (y < mlngLimitY) {
            mlngDragY -= mlngLimitY - y;
            y = mlngLimitY;
        }
        if (y > 0) {
            mlngDragY += y;
            y = 0;
        }
    }
    picScrollData.Move(x, y, picScrollData.Width(), picScrollData.Height());
}

void View::picScrollData_MouseUp(int button, int, double, double)
{
    if (button == tk::LeftButton)
        EndDrag();
}

void View::picScrollBase_MouseMove(int, int, double, double)
{
    DragDrop();
}

void View::EndDrag()
{
    picScrollData.setMousePointer(tk::MousePointer::Default);
    mblnDrag = false;
}

// The drop check: after a yield, one waiting drop is taken and its first
// file loaded, silently.
void View::DragDrop()
{
    // Each move checks, and each check yields, so a stream of moves would
    // nest checks without end: one inside another's yield skips its own.
    if (mblnChecking)
        return;
    mblnChecking = true;
    QPointer<View> self(this);
    tk::doEvents();
    // The yield may have run Exit.
    if (!self || isUnloaded())
        return;
    mblnChecking = false;
    mudtMsg = drops.take();
    if (!mudtMsg)
        return;
    mlngDrop = std::move(*mudtMsg);
    const QString path = mlngDrop.filePath(0);
    mlngDrop = {};
    LoadFile(path);
    mudtMsg.reset();
}

void View::MenuOpen_Click()
{
    const QString path =
        tk::ShowFileDialog(tk::FileDialogKind::Open,
                           {.filters = tk::parseFilterList(QStringLiteral(
                                "BMP形式 (*.BMP;*.RLE)|*.bmp;*.rle|全てのファイル形式|*.*|")),
                            .flags = tk::PathMustExist | tk::FileMustExist});
    if (path.isEmpty())
        return;
    if (LoadFile(path))
        return;
    tk::MsgBox(path + QStringLiteral("\nこのﾌｧｲﾙは開けません"), tk::Buttons::OK,
               tk::Icon::Exclamation, application);
}

// The picture goes out under the chosen name, as typed: one that came from
// a bitmap as a bitmap, another in the format that the name's extension
// names (PNG, JPEG) or else as a bitmap. The window goes on showing it
// under the name it came from.
void View::MenuSave_Click()
{
    const QString path = tk::ShowFileDialog(
        tk::FileDialogKind::Save,
        {.filters = tk::parseFilterList(QStringLiteral("BMP形式 (*.BMP;*.RLE)|*.bmp|")),
         .folder = mstrPath.isEmpty() ? QStringLiteral("/") : mstrPath,
         .fileName = mstrFile,
         .flags = tk::OverwritePrompt | tk::PathMustExist});
    if (path.isEmpty())
        return;
    const QString error = mblnBitmap ? tk::SavePictureBmp(picScrollData.Picture(), path)
                                     : tk::SavePictureByName(picScrollData.Picture(), path);
    if (!error.isEmpty())
        tk::MsgBox(error, tk::Buttons::OK, tk::Icon::Exclamation, application);
}

void View::MenuClose_Click()
{
    MenuClose.setEnabled(false);
    MenuSave.setEnabled(false);
    picScrollData.setPicture(QImage());
    picScrollData.setEnabled(false);
    setCaption(QStringLiteral("zivevidav"));
}

void View::MenuExit_Click()
{
    Unload();
}
