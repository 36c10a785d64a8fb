/*
 * Checks the typed size and hands it to FrmImgEdit through that form's public fields. OK writes
 * the width and height in twips and sets gblnNewFlg; Cancel and a close request only clear the
 * flag and leave the sizes alone. Each path ends in Hide, except an OK with a size out of range.
 */
#include "frmnew.h"

#include "frmimgedit.h"
#include "toolkit/msgbox.h"
#include "toolkit/numbers.h"
#include "toolkit/units.h"

#include <QCloseEvent>

namespace {

// Both ends count: 8 and 2000 pass, 7.9 and 2000.5 do not.
bool inBounds(double pixels)
{
    return pixels >= 8 && pixels <= 2000;
}

} // namespace

FrmNew::FrmNew()
    : Form(Name, {.caption = "New",
                  .width = 4800,
                  .height = 1680,
                  .border = tk::Border::FixedDialog,
                  .controlBox = false,
                  .minButton = false,
                  .maxButton = false,
                  .showInTaskbar = false})
{
    txtWidth.onGotFocus = [this] { txtWidth_GotFocus(); };
    txtHeight.onGotFocus = [this] { txtHeight_GotFocus(); };
    cmdOk.onClick = [this] { cmdOk_Click(); };
    cmdCancel.onClick = [this] { cmdCancel_Click(); };
}

void FrmNew::closeEvent(QCloseEvent* event)
{
    // Refusing the event keeps Qt from closing the window; the Cancel path hides it instead.
    event->ignore();
    cmdCancel_Click();
}

// The whole text is selected, so that typing replaces it.
void FrmNew::txtWidth_GotFocus()
{
    txtWidth.setSelStart(0);
    txtWidth.setSelLength(static_cast<int>(txtWidth.Text().size()));
}

void FrmNew::txtHeight_GotFocus()
{
    txtHeight.setSelStart(0);
    txtHeight.setSelLength(static_cast<int>(txtHeight.Text().size()));
}

void FrmNew::cmdOk_Click()
{
    const double width = tk::toNumber(txtWidth.Text());
    if (!inBounds(width)) {
        tk::MsgBox("入力された値が不正です。", tk::Buttons::OK, tk::Icon::Exclamation, "新規作成");
        return;
    }
    // A wrong height is refused without a word: the dialog stays open.
    const double height = tk::toNumber(txtHeight.Text());
    if (!inBounds(height))
        return;
    FrmImgEdit& owner = tk::Form::get<FrmImgEdit>();
    // Reached only after both checks, so a refused size changes nothing in the owner. At 15 twips
    // a pixel, 640 pixels become 9600.
    owner.gintCanvasWidth = tk::toInt32(width * tk::twipsPerPixelX());
    owner.gintCanvasHeight = tk::toInt32(height * tk::twipsPerPixelY());
    owner.gblnNewFlg = true;
    Hide();
}

void FrmNew::cmdCancel_Click()
{
    tk::Form::get<FrmImgEdit>().gblnNewFlg = false;
    Hide();
}
