#include "frmimgedit.h"

#include "frmnew.h"
#include "frmpen.h"
#include "toolkit/floodfill.h"
#include "toolkit/msgbox.h"
#include "toolkit/platform/clipboard.h"
#include "toolkit/platform/picturefile.h"
#include "toolkit/units.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {

const QString openFilter = QStringLiteral("ﾋﾞｯﾄﾏｯﾌﾟ(*.bmp)|*.bmp|JPEGｲﾒｰｼﾞ(*.jpg)|*.jpg|"
                                          "GIFｲﾒｰｼﾞ(*.gif)|*.gif|ﾒﾀﾌｧｲﾙ(*.wmf)|*.wmf|");
const QString saveFilter = QStringLiteral("ﾋﾞｯﾄﾏｯﾌﾟ(*.bmp)|*.bmp|");
// New's question, which Open asks too.
const QString saveQuestion = QStringLiteral("画像の内容が変更されています。保存しますか？");

QString captionOf(const QString& path)
{
    return QStringLiteral("paint tool [") + path + QStringLiteral("]");
}

} // namespace

FrmImgEdit::FrmImgEdit()
    : Form(Name, {.caption = "Paint tool",
                  .width = 9840,
                  .height = 7440,
                  .border = tk::Border::Sizable,
                  .controlBox = false,
                  .minButton = false,
                  .maxButton = false,
                  .systemPlaces = true})
{
    hsbCanvas.onChange = [this] { hsbCanvas_Change(); };
    vsbCanvas.onChange = [this] { vsbCanvas_Change(); };
    // Any menu that opens ends a gesture under way first: the release may
    // go to the menu, and the preview must not stay in the picture.
    for (tk::Menu* menu : {&mnuFile, &mnuEdit, &mnuDraw, &mnuOption})
        menu->onClick = [this] { EndGesture(); };
    mnuFileNew.onClick = [this] { mnuFileNew_Click(); };
    mnuFileOpen.onClick = [this] { mnuFileOpen_Click(); };
    mnuFileSaveAs.onClick = [this] { mnuFileSaveAs_Click(); };
    mnuFileSave.onClick = [this] { mnuFileSave_Click(); };
    mnuFileExit.onClick = [this] { mnuFileExit_Click(); };
    mnuEditCopy.onClick = [this] { mnuEditCopy_Click(); };
    mnuEditCut.onClick = [this] { mnuEditCut_Click(); };
    mnuEditDelete.onClick = [this] { mnuEditDelete_Click(); };
    mnuEditPaste.onClick = [this] { mnuEditPaste_Click(); };
    mnuDrawTool.onClick = [this](int index) { mnuDrawTool_Click(index); };
    mnuDrawFill.onClick = [this] { mnuDrawFill_Click(); };
    mnuOptionColor.onClick = [this] { mnuOptionColor_Click(); };
    mnuOIptionPen.onClick = [this] { mnuOIptionPen_Click(); };
    picCanvas.onMouseDown = [this](int b, int s, double x, double y) {
        picCanvas_MouseDown(b, s, x, y);
    };
    picCanvas.onMouseMove = [this](int b, int s, double x, double y) {
        picCanvas_MouseMove(b, s, x, y);
    };
    picCanvas.onMouseUp = [this](int b, int s, double x, double y) {
        picCanvas_MouseUp(b, s, x, y);
    };
    picCanvas.onDragDrop = [this](tk::Control& source, double x, double y) {
        picCanvas_DragDrop(source, x, y);
    };
    picClip.onMouseDown = [this](int b, int s, double x, double y) {
        picClip_MouseDown(b, s, x, y);
    };
    picClip.onDragDrop = [this](tk::Control& source, double x, double y) {
        picClip_DragDrop(source, x, y);
    };
}

void FrmImgEdit::Form_Load()
{
    mblnModified = false;
    mblnFill = false;
    mblnClipShown = false;
    mlngColor = tk::Black;
    gintCurPen = 1;
    gintCanvasWidth = tk::toInt32(640.0 * tk::twipsPerPixelX());
    gintCanvasHeight = tk::toInt32(480.0 * tk::twipsPerPixelY());
    mnuDrawTool_Click(0);
}

// Integer division by the whole twips per pixel, toward zero; 32-bit, so
// that a large picture is reached everywhere.
int32_t FrmImgEdit::TwipToPixelX(int32_t twips)
{
    return twips / tk::twipsPerPixelX();
}

int32_t FrmImgEdit::TwipToPixelY(int32_t twips)
{
    return twips / tk::twipsPerPixelY();
}

void FrmImgEdit::Form_Resize()
{
    if (WindowState() == tk::WindowState::Minimized)
        return;
    if (WindowState() == tk::WindowState::Normal) {
        if (Width() < 3000)
            setWidth(3000);
        if (Height() < 3000)
            setHeight(3000);
    }
    picContainer.Move(0, 0, menuBar.ScaleWidth() - vsbCanvas.Width(),
                      menuBar.ScaleHeight() - hsbCanvas.Height());
    hsbCanvas.Move(0, picContainer.Height(), picContainer.Width(), hsbCanvas.Height());
    vsbCanvas.Move(picContainer.Width(), 0, vsbCanvas.Width(), picContainer.Height());

    // The bars' values stay; a bar enabled again first limits its value to
    // the new Max, and the canvas goes to it. The range is 32-bit, so that a
    // large picture scrolls over all of its area.
    if (picContainer.Width() >= picCanvas.Width()) {
        picCanvas.setLeft(tk::toInt32(picContainer.Width() - picCanvas.Width()) / 2);
        hsbCanvas.setEnabled(false);
    } else {
        hsbCanvas.setEnabled(true);
        hsbCanvas.setMax(tk::toInt32(picCanvas.Width() - picContainer.Width()));
        picCanvas.setLeft(-hsbCanvas.Value());
    }
    if (picContainer.Height() >= picCanvas.Height()) {
        picCanvas.setTop(tk::toInt32(picContainer.Height() - picCanvas.Height()) / 2);
        vsbCanvas.setEnabled(false);
    } else {
        vsbCanvas.setEnabled(true);
        vsbCanvas.setMax(tk::toInt32(picCanvas.Height() - picContainer.Height()));
        picCanvas.setTop(-vsbCanvas.Value());
    }
}

void FrmImgEdit::hsbCanvas_Change()
{
    picCanvas.setLeft(-hsbCanvas.Value());
}

void FrmImgEdit::vsbCanvas_Change()
{
    picCanvas.setTop(-vsbCanvas.Value());
}

// Before New, Open and Exit replace unsaved changes: whether the command
// may go on. Cancel stops it; Yes saves first, and a save that does not
// happen (it fails, its dialog is cancelled, its overwrite question gets
// No) stops it too, so that the picture stays.
bool FrmImgEdit::AskToSave(const QString& question, const QString& title)
{
    if (!mblnModified)
        return true;
    const int answer = tk::MsgBox(question, tk::Buttons::YesNoCancel, tk::Icon::None, title);
    if (answer == tk::ResultCancel)
        return false;
    return answer == tk::ResultNo || mnuFileSave_Click();
}

void FrmImgEdit::mnuFileNew_Click()
{
    if (!AskToSave(saveQuestion, QStringLiteral("新規作成")))
        return;
    ShowDialogCentered(*this, tk::Form::get<FrmNew>());
    if (!gblnNewFlg)
        return;
    picCanvas.setPicture(QImage());
    picCanvas.Move(picCanvas.Left(), picCanvas.Top(), gintCanvasWidth, gintCanvasHeight);
    Form_Resize();
    mblnModified = false;
    mstrFileName.clear();
    setCaption(QStringLiteral("Imgae Editor Version2"));
}

// The dialog starts with the name last
// chosen in either dialog; a cancelled one gives no name.
void FrmImgEdit::mnuFileOpen_Click()
{
    if (!AskToSave(saveQuestion, QStringLiteral("開く")))
        return;
    cdlDialog.setFilter(openFilter);
    cdlDialog.ShowOpen();
    const QString path = cdlDialog.FileName();
    if (!path.isEmpty())
        OpenPicture(path);
}

bool FrmImgEdit::OpenPicture(const QString& path)
{
    const tk::LoadedPicture picture =
        tk::LoadPicture(path, {}, tk::toQColor(picCanvas.BackColor()));
    if (picture.image.isNull()) {
        tk::MsgBox(picture.error, tk::Buttons::OK, tk::Icon::Exclamation,
                   QStringLiteral("読込み中のエラー"));
        return false;
    }
    picCanvas.setPicture(picture.image);
    Form_Resize();
    mblnModified = false;
    mstrFileName = path;
    setCaption(captionOf(mstrFileName));
    return true;
}

bool FrmImgEdit::mnuFileSaveAs_Click()
{
    cdlDialog.setFileName(QString());
    cdlDialog.setFilter(saveFilter);
    cdlDialog.ShowSave();
    const QString path = cdlDialog.FileName();
    if (path.isEmpty())
        return false;
    if (QFileInfo::exists(path) &&
        tk::MsgBox(QStringLiteral("「") + path + QStringLiteral("」に上書きしますか？"),
                   tk::Buttons::YesNo, tk::Icon::None, QStringLiteral("保存")) == tk::ResultNo)
        return false;
    if (!WritePicture(path))
        return false;
    mblnModified = false;
    mstrFileName = path;
    setCaption(captionOf(mstrFileName));
    return true;
}

bool FrmImgEdit::mnuFileSave_Click()
{
    if (mstrFileName.isEmpty())
        return mnuFileSaveAs_Click();
    if (!WritePicture(mstrFileName))
        return false;
    mblnModified = false;
    return true;
}

// The canvas's image as a bitmap file; a failure shows the write error box
// and leaves the old file as it was.
bool FrmImgEdit::WritePicture(const QString& path)
{
    const QString error = tk::SavePictureBmp(picCanvas.Image(), path);
    if (error.isEmpty())
        return true;
    tk::ShowWriteError(error);
    return false;
}

void FrmImgEdit::mnuFileExit_Click()
{
    if (AskToSave(QStringLiteral("画像の内容が変更されています。終了する前に保存しますか？"),
                  QStringLiteral("終了")))
        Unload();
}

void FrmImgEdit::mnuDrawTool_Click(int index)
{
    EndGesture();
    mnuDrawTool[mintTool].setChecked(false);
    HideClip();
    mintTool = static_cast<int16_t>(index);
    mblnMouseDown = false;
    mblnMoved = false;
    picCanvas.setDrawWidth(index == 4 ? 1 : gintCurPen);
    mnuDrawTool[index].setChecked(true);
}

void FrmImgEdit::mnuDrawFill_Click()
{
    mblnFill = !mblnFill;
    mnuDrawFill.setChecked(mblnFill);
}

void FrmImgEdit::mnuOptionColor_Click()
{
    EndGesture();
    cdlDialog.ShowColor();
    mlngColor = cdlDialog.Color();
}

void FrmImgEdit::mnuOIptionPen_Click()
{
    EndGesture();
    ShowDialogCentered(*this, tk::Form::get<FrmPen>());
    // The selection's rubber band stays one pixel wide; the new width waits
    // for the next tool.
    if (mintTool != 4)
        picCanvas.setDrawWidth(gintCurPen);
}

void FrmImgEdit::picCanvas_MouseDown(int button, int, double x, double y)
{
    if (button == tk::LeftButton) {
        HideClip();
        // A dot or a pour changes the picture at once, so the flag goes up
        // now: no release may come for it.
        if (mintTool == 0) {
            PointTool(x, y, Phase::Press);
            mblnModified = true;
        }
        if (mintTool == 5) {
            PourColor(x, y);
            mblnModified = true;
        }
        msngX[0] = static_cast<float>(x);
        msngY[0] = static_cast<float>(y);
        mblnMouseDown = true;
        mblnMoved = false;
    }
    if (button == tk::RightButton) {
        if (mblnClipShown) {
            HideClip();
            return;
        }
        EndGesture();
        menuBar.PopupMenu(mnuDraw, picCanvas.Left() + x, picCanvas.Top() + y);
    }
}

void FrmImgEdit::picCanvas_MouseMove(int, int, double x, double y)
{
    if (!mblnMouseDown)
        return;
    RunTool(static_cast<float>(x), static_cast<float>(y), Phase::Move);
    mblnMoved = true;
}

void FrmImgEdit::picCanvas_MouseUp(int, int, double x, double y)
{
    if (!mblnMoved) {
        mblnMouseDown = false;
        return;
    }
    // Each shape ends at the last move's point, not at the release's.
    RunTool(static_cast<float>(x), static_cast<float>(y), Phase::Release);
    mblnMouseDown = false;
    mblnMoved = false;
    mblnModified = true;
}

// The tool routine of the current tool; the point tool has no release
// step and the pour no routine at all.
void FrmImgEdit::RunTool(float x, float y, Phase phase)
{
    switch (mintTool) {
    case 0:
        if (phase == Phase::Move)
            PointTool(x, y, phase);
        break;
    case 1:
        LineTool(x, y, phase);
        break;
    case 2:
        RectTool(x, y, phase);
        break;
    case 3:
        CircleTool(x, y, phase);
        break;
    case 4:
        SelectTool(x, y, phase);
        break;
    default:
        break;
    }
}

// A menu, a dialog or the right-button menu cuts a gesture short: its
// preview goes, so that no XOR trace stays, and no release is waited for.
void FrmImgEdit::EndGesture()
{
    if (mblnMouseDown && mblnMoved) {
        switch (mintTool) {
        case 1:
            DrawLine(msngX[0], msngY[0], msngX[1], msngY[1], tk::White, tk::DrawMode::XorPen);
            break;
        case 2:
        case 4:
            DrawBox(msngX[0], msngY[0], msngX[1], msngY[1], tk::White, tk::DrawMode::XorPen,
                    tk::FillStyle::Transparent);
            break;
        case 3:
            DrawCircle(msngX[0], msngY[0], msngX[1], msngY[1], tk::White, tk::DrawMode::XorPen,
                       tk::FillStyle::Transparent);
            break;
        default:
            break;
        }
    }
    mblnMouseDown = false;
    mblnMoved = false;
}

void FrmImgEdit::DrawLine(float x1, float y1, float x2, float y2, tk::Color color,
                          tk::DrawMode drawMode)
{
    picCanvas.setDrawMode(drawMode);
    picCanvas.Line(x1, y1, x2, y2, color);
}

void FrmImgEdit::DrawBox(float x1, float y1, float x2, float y2, tk::Color color,
                         tk::DrawMode drawMode, tk::FillStyle fillStyle)
{
    picCanvas.setDrawMode(drawMode);
    picCanvas.setFillColor(color);
    picCanvas.setFillStyle(fillStyle);
    picCanvas.Box(x1, y1, x2, y2, color);
}

void FrmImgEdit::DrawCircle(float x1, float y1, float x2, float y2, tk::Color color,
                            tk::DrawMode drawMode, tk::FillStyle fillStyle)
{
    picCanvas.setDrawMode(drawMode);
    picCanvas.setFillColor(color);
    picCanvas.setFillStyle(fillStyle);
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    picCanvas.Circle(x1, y1, tk::roundHalfEven(std::sqrt(dx * dx + dy * dy)), color);
}

void FrmImgEdit::PointTool(float x, float y, Phase phase)
{
    if (phase == Phase::Press) {
        picCanvas.setDrawMode(tk::DrawMode::CopyPen);
        picCanvas.PSet(x, y, mlngColor);
    }
    if (phase == Phase::Move) {
        DrawLine(msngX[0], msngY[0], x, y, mlngColor, tk::DrawMode::CopyPen);
        msngX[0] = x;
        msngY[0] = y;
    }
}

void FrmImgEdit::LineTool(float x, float y, Phase phase)
{
    if (phase == Phase::Move) {
        if (mblnMoved)
            DrawLine(msngX[0], msngY[0], msngX[1], msngY[1], tk::White, tk::DrawMode::XorPen);
        msngX[1] = x;
        msngY[1] = y;
        DrawLine(msngX[0], msngY[0], msngX[1], msngY[1], tk::White, tk::DrawMode::XorPen);
    }
    // The final line covers the last preview's pixels exactly.
    if (phase == Phase::Release)
        DrawLine(msngX[0], msngY[0], msngX[1], msngY[1], mlngColor, tk::DrawMode::CopyPen);
}

void FrmImgEdit::RectTool(float x, float y, Phase phase)
{
    if (phase == Phase::Move) {
        if (mblnMoved)
            DrawBox(msngX[0], msngY[0], msngX[1], msngY[1], tk::White, tk::DrawMode::XorPen,
                    tk::FillStyle::Transparent);
        msngX[1] = x;
        msngY[1] = y;
        DrawBox(msngX[0], msngY[0], msngX[1], msngY[1], tk::White, tk::DrawMode::XorPen,
                tk::FillStyle::Transparent);
    }
    if (phase == Phase::Release)
        DrawBox(msngX[0], msngY[0], msngX[1], msngY[1], mlngColor, tk::DrawMode::CopyPen,
                mblnFill ? tk::FillStyle::Solid : tk::FillStyle::Transparent);
}

void FrmImgEdit::CircleTool(float x, float y, Phase phase)
{
    if (phase == Phase::Move) {
        if (mblnMoved)
            DrawCircle(msngX[0], msngY[0], msngX[1], msngY[1], tk::White, tk::DrawMode::XorPen,
                       tk::FillStyle::Transparent);
        msngX[1] = x;
        msngY[1] = y;
        DrawCircle(msngX[0], msngY[0], msngX[1], msngY[1], tk::White, tk::DrawMode::XorPen,
                   tk::FillStyle::Transparent);
    }
    if (phase == Phase::Release)
        DrawCircle(msngX[0], msngY[0], msngX[1], msngY[1], mlngColor, tk::DrawMode::CopyPen,
                   mblnFill ? tk::FillStyle::Solid : tk::FillStyle::Transparent);
}

void FrmImgEdit::SelectTool(float x, float y, Phase phase)
{
    auto rubberBand = [this] {
        DrawBox(msngX[0], msngY[0], msngX[1], msngY[1], tk::White, tk::DrawMode::XorPen,
                tk::FillStyle::Transparent);
    };
    if (phase == Phase::Move) {
        if (mblnMoved)
            rubberBand();
        msngX[1] = x;
        msngY[1] = y;
        // The band stays on the canvas; the press was on it already.
        const auto width = static_cast<float>(picCanvas.ScaleWidth());
        const auto height = static_cast<float>(picCanvas.ScaleHeight());
        if (msngX[1] < 0)
            msngX[1] = 0;
        else if (msngX[1] >= width)
            msngX[1] = width - 1;
        if (msngY[1] < 0)
            msngY[1] = 0;
        else if (msngY[1] >= height)
            msngY[1] = height - 1;
        rubberBand();
    }
    if (phase == Phase::Release) {
        if (mblnMoved)
            rubberBand();
        // Both end pixels belong to the selection, counted in whole pixels:
        // an end kept on the canvas lies inside its last pixel, one twip
        // short of the edge, and must not make the selection a pixel wider.
        const auto pixels = [](int32_t from, int32_t to) { return std::abs(to - from) + 1; };
        mintClipWidth =
            pixels(TwipToPixelX(tk::toInt32(msngX[0])), TwipToPixelX(tk::toInt32(msngX[1]))) *
            tk::twipsPerPixelX();
        mintClipHeight =
            pixels(TwipToPixelY(tk::toInt32(msngY[0])), TwipToPixelY(tk::toInt32(msngY[1]))) *
            tk::twipsPerPixelY();
        mintClipLeft = tk::toInt32(msngX[0] <= msngX[1] ? msngX[0] : msngX[1]);
        mintClipTop = tk::toInt32(msngY[0] <= msngY[1] ? msngY[0] : msngY[1]);
        MakeClip();
    }
}

void FrmImgEdit::PourColor(float x, float y)
{
    picCanvas.setFillStyle(tk::FillStyle::Solid);
    picCanvas.setFillColor(mlngColor);
    // The colour to replace is read at the very pixel where the fill starts.
    // Positions come in whole pixels, so one off the canvas is a pixel off at
    // least, where the fill finds no start and pours nothing.
    const int32_t px = TwipToPixelX(tk::toInt32(x));
    const int32_t py = TwipToPixelY(tk::toInt32(y));
    const tk::Color under = picCanvas.Point(static_cast<double>(px) * tk::twipsPerPixelX(),
                                            static_cast<double>(py) * tk::twipsPerPixelY());
    tk::ExtFloodFill(picCanvas, px, py, under, tk::FloodFillType::Surface);
    picCanvas.setFillStyle(tk::FillStyle::Transparent);
}

void FrmImgEdit::MakeClip()
{
    picClip.Move(mintClipLeft, mintClipTop, mintClipWidth, mintClipHeight);
    picClip.Cls();
    picClip.PaintPicture(picCanvas.Image(), 0, 0, mintClipWidth, mintClipHeight, mintClipLeft,
                         mintClipTop);
    DrawClipFrame();
    picClip.setVisible(true);
    mblnClipShown = true;
}

// The frame is drawn with the XOR pen: a second call takes it off again.
void FrmImgEdit::DrawClipFrame()
{
    picClip.setDrawMode(tk::DrawMode::XorPen);
    picClip.Box(0, 0, picClip.Width() - tk::twipsPerPixelX(),
                picClip.Height() - tk::twipsPerPixelY(), tk::White);
}

void FrmImgEdit::HideClip()
{
    if (!mblnClipShown)
        return;
    picClip.setVisible(false);
    mblnClipShown = false;
    mblnClipDrag = false;
    picCanvas.SetFocus();
}

void FrmImgEdit::MergeClip()
{
    DrawClipFrame();
    picCanvas.PaintPicture(picClip.Image(), picClip.Left(), picClip.Top(), picClip.Width(),
                           picClip.Height());
    mblnModified = true;
}

// Exactly the selection's pixels, whatever pen the canvas has.
void FrmImgEdit::EraseArea(double left, double top, int32_t width, int32_t height)
{
    const int pen = picCanvas.DrawWidth();
    const tk::FillStyle fillStyle = picCanvas.FillStyle();
    picCanvas.setDrawWidth(1);
    picCanvas.setDrawMode(tk::DrawMode::CopyPen);
    picCanvas.setFillStyle(tk::FillStyle::Solid);
    picCanvas.setFillColor(picCanvas.BackColor());
    picCanvas.Box(left, top, left + width - 1, top + height - 1, picCanvas.BackColor());
    picCanvas.setFillStyle(fillStyle);
    picCanvas.setDrawWidth(pen);
}

void FrmImgEdit::picClip_MouseDown(int button, int, double x, double y)
{
    if (button == tk::LeftButton) {
        mblnClipDrag = true;
        mintGrabX = tk::toInt32(x);
        mintGrabY = tk::toInt32(y);
        picClip.Drag();
    }
    if (button == tk::RightButton) {
        MergeClip();
        HideClip();
    }
}

// The grabbed point lands under the pointer.
void FrmImgEdit::picCanvas_DragDrop(tk::Control&, double x, double y)
{
    if (mblnClipDrag)
        picClip.Move(x - mintGrabX, y - mintGrabY, picClip.Width(), picClip.Height());
}

void FrmImgEdit::picClip_DragDrop(tk::Control&, double x, double y)
{
    if (mblnClipDrag)
        picClip.Move(picClip.Left() + x - mintGrabX, picClip.Top() + y - mintGrabY, picClip.Width(),
                     picClip.Height());
}

void FrmImgEdit::mnuEditCopy_Click()
{
    if (!mblnClipShown)
        return;
    DrawClipFrame();
    tk::Clipboard::Clear();
    tk::Clipboard::SetPicture(picClip.Image());
    DrawClipFrame();
}

// A copy, then a delete: the frame the copy puts back is on a hidden
// selection, which is drawn afresh before it is shown again.
void FrmImgEdit::mnuEditCut_Click()
{
    mnuEditCopy_Click();
    mnuEditDelete_Click();
}

void FrmImgEdit::mnuEditDelete_Click()
{
    if (!mblnClipShown)
        return;
    HideClip();
    EraseArea(picClip.Left(), picClip.Top(), tk::toInt32(picClip.Width()),
              tk::toInt32(picClip.Height()));
    mblnModified = true;
}

// Centred on the viewport's size, measured from the canvas's top-left
// corner; into a floating selection at its place.
void FrmImgEdit::mnuEditPaste_Click()
{
    if (!tk::Clipboard::HasPicture())
        return;
    const QImage picture = tk::Clipboard::GetPicture();
    if (picture.isNull())
        return;
    picClip.setPicture(picture);
    mintClipWidth = tk::toInt32(picClip.Width());
    mintClipHeight = tk::toInt32(picClip.Height());
    if (!mblnClipShown) {
        mintClipLeft = (tk::toInt32(picContainer.Width()) - mintClipWidth) / 2;
        mintClipTop = (tk::toInt32(picContainer.Height()) - mintClipHeight) / 2;
        picClip.Move(mintClipLeft, mintClipTop, picClip.Width(), picClip.Height());
        picClip.setVisible(true);
        mblnClipShown = true;
    }
    DrawClipFrame();
}

void ShowDialogCentered(tk::Form& owner, tk::Form& dialog)
{
    const auto half = [](double twips) { return tk::toInt32(twips) / 2; };
    dialog.Move(owner.Left() + half(owner.Width() - dialog.Width()),
                owner.Top() + half(owner.Height() - dialog.Height()), dialog.Width(),
                dialog.Height());
    dialog.Show(tk::Modality::Modal);
}
