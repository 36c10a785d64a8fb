#pragma once

#include "toolkit/form.h"
#include "toolkit/menu.h"
#include "toolkit/picturebox.h"
#include "toolkit/platform/commondialog.h"
#include "toolkit/scrollbar.h"

#include <QString>
#include <cstdint>

// The paint tool: a menu bar over a canvas that scrolls inside the window.
// Every position is in twips; the canvas has its own, with (0, 0) at its
// top-left corner.
class FrmImgEdit : public tk::Form {
public:
    static constexpr char Name[] = "frmImgEdit";
    FrmImgEdit();

    static int32_t TwipToPixelX(int32_t twips);
    static int32_t TwipToPixelY(int32_t twips);

    // Reads a picture file into the canvas as Open does once its dialog
    // has closed; false, with the read error box shown, when it cannot.
    bool OpenPicture(const QString& path);

    // Lays the window out; the toolkit calls it on every change of size or
    // state, and the file commands after the canvas changed size.
    void Form_Resize() override;

    // Written by the size dialog and the pen picker.
    // Twips; 32-bit, since 2000 pixels at 17 twips a pixel or more go past 16 bits.
    int32_t gintCanvasWidth = 0;
    int32_t gintCanvasHeight = 0;
    int16_t gintCurPen = 1; // pixels, 1 to 16
    bool gblnNewFlg = false;

    // The menu bar and the controls, in the order of the layout; read by tests.
    tk::MenuBar menuBar{this};
    tk::Menu mnuFile{menuBar, {"ファイル(&F)"}};
    tk::Menu mnuFileNew{mnuFile, {"新規作成(&N)"}};
    tk::Menu mnuFileOpen{mnuFile, {"開く(&O)"}};
    tk::Menu mnuFileSaveAs{mnuFile, {"名前を付けて保存(&A)"}};
    tk::Menu mnuFileSave{mnuFile, {"保存(&S)"}};
    tk::Menu mnuFilePart{mnuFile, {"-"}};
    tk::Menu mnuFileExit{mnuFile, {"終了(&X)"}};
    tk::Menu mnuEdit{menuBar, {"編集(&E)"}};
    tk::Menu mnuEditCopy{mnuEdit, {.caption = "コピー(&C)", .shortcut = "Ctrl+C"}};
    tk::Menu mnuEditCut{mnuEdit, {.caption = "切り取り(&T)", .shortcut = "Ctrl+X"}};
    tk::Menu mnuEditDelete{mnuEdit, {.caption = "削除(&D)", .shortcut = "Del"}};
    tk::Menu mnuEditPaste{mnuEdit, {.caption = "貼り付け(&P)", .shortcut = "Ctrl+V"}};
    tk::Menu mnuDraw{menuBar, {"描画ツール(&M)"}};
    tk::MenuArray mnuDrawTool{mnuDraw,
                              {{"点(&P)"},
                               {"直線(&L)"},
                               {"四角形(&Q)"},
                               {"円(&R)"},
                               {"範囲選択(&S)"},
                               {"色の流し込み(&T)"}}};
    tk::Menu mnuDrawPart{mnuDraw, {"-"}};
    tk::Menu mnuDrawFill{mnuDraw, {"塗りつぶし(&F)"}};
    tk::Menu mnuOption{menuBar, {"描画オプション(&O)"}};
    tk::Menu mnuOptionColor{mnuOption, {.caption = "色の選択(&C)", .shortcut = "F5"}};
    tk::Menu mnuOIptionPen{mnuOption, {.caption = "ペンの太さの選択(&P)", .shortcut = "F6"}};

    // The viewport, which shows the scroll-bar grey where the canvas does
    // not cover it.
    tk::PictureBox picContainer{menuBar.area(),
                                {.width = 9600,
                                 .height = 7200,
                                 .foreColor = tk::WindowText,
                                 .backColor = tk::ScrollBarColor}};
    tk::PictureBox picCanvas{picContainer.widget(),
                             {.width = 9600,
                              .height = 7200,
                              .foreColor = tk::WindowText,
                              .backColor = tk::WindowBackground},
                             {.autoRedraw = true, .autoSize = true}};
    // The floating selection; it moves with the canvas.
    tk::PictureBox picClip{picCanvas.widget(),
                           {.width = 3015,
                            .height = 2175,
                            .foreColor = tk::WindowText,
                            .backColor = tk::WindowBackground,
                            .visible = false},
                           {.autoRedraw = true, .autoSize = true}};
    tk::CommonDialog cdlDialog;
    tk::ScrollBar hsbCanvas{menuBar.area(),
                            {.top = 7200, .width = 9600, .height = 240},
                            {.orientation = tk::Orientation::Horizontal,
                             .max = 0,
                             .smallChange = 15,
                             .largeChange = 480}};
    tk::ScrollBar vsbCanvas{menuBar.area(),
                            {.left = 9600, .width = 240, .height = 7200},
                            {.orientation = tk::Orientation::Vertical,
                             .max = 0,
                             .smallChange = 15,
                             .largeChange = 480}};

    // The window's own state; read by tests.
    tk::Color mlngColor = tk::Black;
    int16_t mintTool = 0;
    bool mblnMouseDown = false;
    bool mblnMoved = false;
    bool mblnModified = false;
    bool mblnFill = false;
    float msngX[2] = {0, 0}; // 0: the anchor of the gesture, 1: its end point
    float msngY[2] = {0, 0};
    bool mblnClipShown = false;
    bool mblnClipDrag = false;
    // Twips; 32-bit, so that a selection reaches all over a large picture.
    int32_t mintClipLeft = 0;
    int32_t mintClipTop = 0;
    int32_t mintClipWidth = 0;
    int32_t mintClipHeight = 0;
    int32_t mintGrabX = 0; // where the selection was grabbed, in its own twips
    int32_t mintGrabY = 0;
    QString mstrFileName;

private:
    // The phases of a gesture, as the tool routines receive them.
    enum class Phase { Press = 0, Move = 1, Release = 2 };

    void Form_Load() override;
    void hsbCanvas_Change();
    void vsbCanvas_Change();
    void mnuFileNew_Click();
    void mnuFileOpen_Click();
    // Both return whether the picture was saved.
    bool mnuFileSaveAs_Click();
    bool mnuFileSave_Click();
    void mnuFileExit_Click();
    void mnuEditCopy_Click();
    void mnuEditCut_Click();
    void mnuEditDelete_Click();
    void mnuEditPaste_Click();
    void mnuDrawTool_Click(int index);
    void mnuDrawFill_Click();
    void mnuOptionColor_Click();
    void mnuOIptionPen_Click();
    void picCanvas_MouseDown(int button, int shift, double x, double y);
    void picCanvas_MouseMove(int button, int shift, double x, double y);
    void picCanvas_MouseUp(int button, int shift, double x, double y);
    void picCanvas_DragDrop(tk::Control& source, double x, double y);
    void picClip_MouseDown(int button, int shift, double x, double y);
    void picClip_DragDrop(tk::Control& source, double x, double y);

    void DrawLine(float x1, float y1, float x2, float y2, tk::Color color, tk::DrawMode drawMode);
    void DrawBox(float x1, float y1, float x2, float y2, tk::Color color, tk::DrawMode drawMode,
                 tk::FillStyle fillStyle);
    void DrawCircle(float x1, float y1, float x2, float y2, tk::Color color, tk::DrawMode drawMode,
                    tk::FillStyle fillStyle);
    void RunTool(float x, float y, Phase phase);
    void PointTool(float x, float y, Phase phase);
    void LineTool(float x, float y, Phase phase);
    void RectTool(float x, float y, Phase phase);
    void CircleTool(float x, float y, Phase phase);
    void SelectTool(float x, float y, Phase phase);
    void PourColor(float x, float y);
    bool AskToSave(const QString& question, const QString& title);
    bool WritePicture(const QString& path);
    void MakeClip();
    void DrawClipFrame();
    void HideClip();
    void MergeClip();
    void EraseArea(double left, double top, int32_t width, int32_t height);
    void EndGesture();
};

// Shows a dialog modal, centred over its owner window, and returns when the
// dialog hides itself.
void ShowDialogCentered(tk::Form& owner, tk::Form& dialog);
