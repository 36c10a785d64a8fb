#pragma once

#include "toolkit/form.h"
#include "toolkit/image.h"
#include "toolkit/menu.h"
#include "toolkit/picturebox.h"
#include "toolkit/platform/filedrops.h"

#include <QString>
#include <cstdint>
#include <optional>

// The follow mode of panning, for the whole run: once the settings turn it
// on, nothing turns it off, and it outlives the window.
inline bool gblnFollow = false;

// The picture viewer: one picture at its natural size in the area under
// the menu bar, panned by dragging it or with the arrow keys. The window
// and the area measure in pixels; only the window's outer place and size
// are twips.
class View : public tk::Form {
public:
    static constexpr char Name[] = "view";
    View();

    // Loads and shows a picture file; false, with nothing changed, when it
    // cannot be shown.
    bool LoadFile(const QString& FileName);
    // Sets mstrPath, mstrFile and the title from a full path.
    void CaptionName(const QString& FileName);
    // The layout step: the area fills the window, the limits follow, and
    // the picture keeps its place as far as the new area allows.
    void Form_Resize() override;

    // The menu bar and the controls, in the order of the layout; read by
    // tests.
    tk::MenuBar menuBar{this};
    tk::Menu MenuFile{menuBar, {"file(&F)"}};
    tk::Menu MenuOpen{MenuFile, {.caption = "open&O)", .shortcut = "Ctrl+N"}};
    tk::Menu MenuSave{MenuFile, {.caption = "save(&S)", .shortcut = "Ctrl+S", .enabled = false}};
    tk::Menu MenuPart{MenuFile, {"-"}};
    tk::Menu MenuClose{MenuFile, {.caption = "close(&C)", .shortcut = "Ctrl+W", .enabled = false}};
    tk::Menu MenuExit{MenuFile, {.caption = "end(&X)", .shortcut = "Ctrl+Q"}};
    tk::Menu MenuEdit{menuBar, {"editing(&E)"}};
    tk::Menu MenuCat{MenuEdit, {.caption = "cut(&T)", .shortcut = "Ctrl+X", .enabled = false}};

    // Places and sizes in pixels: the layout's twips at 15 to the pixel.
    tk::PictureBox picScrollBase{menuBar.area(),
                                 {.width = 231,
                                  .height = 182,
                                  .foreColor = tk::WindowText,
                                  .backColor = 0x808080,
                                  .scaleMode = tk::ScaleMode::Pixel},
                                 {.autoSize = true}};
    // The staging image, which a picture passes through on its way in.
    tk::Image Image1{picScrollBase.widget(),
                     {.left = 61,
                      .top = 60,
                      .width = 170,
                      .height = 122,
                      .visible = false,
                      .enabled = false,
                      .scaleMode = tk::ScaleMode::Pixel}};
    tk::Image picScrollData{
        picScrollBase.widget(),
        {.width = 170, .height = 122, .enabled = false, .scaleMode = tk::ScaleMode::Pixel}};

    // The window's own state; read by tests.
    bool mblnDrag = false;
    int32_t mlngDragX = 0;
    int32_t mlngDragY = 0;
    int32_t mlngLimitX = 0;
    int32_t mlngLimitY = 0;
    std::optional<tk::FileDrop> mudtMsg;
    tk::FileDrop mlngDrop;
    QString mstrPath;
    QString mstrFile;

private:
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;
    void Form_KeyDown(int keyCode, int shift) override;
    void MenuOpen_Click();
    void MenuSave_Click();
    void MenuClose_Click();
    void MenuExit_Click();
    void picScrollData_MouseDown(int button, int shift, double x, double y);
    void picScrollData_MouseMove(int button, int shift, double x, double y);
    void picScrollData_MouseUp(int button, int shift, double x, double y);
    void picScrollBase_MouseMove(int button, int shift, double x, double y);

    void Regst();
    void DragDrop();
    void EndDrag();
    void Clamp(int32_t& x, int32_t& y) const;

    // The files dropped on the window, waiting for the drop check.
    tk::DropQueue drops{this};
    // A drop check is under way, inside its yield.
    bool mblnChecking = false;
    // The picture shown came from a bitmap file, and is saved as one.
    bool mblnBitmap = false;
};
