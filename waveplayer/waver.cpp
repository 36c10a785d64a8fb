/*
 * Passes a choice of drive on to the directory list and from there to the file list, and plays the
 * file that is clicked. The constructor wires the handlers, and each one reads its path from the
 * list before it.
 */
#include "waver.h"

#include "toolkit/msgbox.h"
#include "toolkit/platform/display.h"
#include "toolkit/platform/sound.h"

Waver::Waver()
    : Form(Name, {.caption = "Razor",
                  .left = 1920,
                  .top = 2895,
                  .width = 2520,
                  .height = 2925,
                  .backColor = tk::ScrollBarColor,
                  .border = tk::Border::FixedSingle,
                  .controlBox = false,
                  .maxButton = false,
                  .centerScreen = true})
{
    Drive1.onChange = [this] { Drive1_Change(); };
    Dir1.onChange = [this] { Dir1_Change(); };
    File1.onClick = [this] { File1_Click(); };
    Command1.onClick = [this] { Command1_Click(); };
}

// A drive that cannot be read: one message, then the drive shown before;
// and when that one cannot be read either, "/".
void Waver::Drive1_Change()
{
    // The path is set before the flag is tested, so the nested Change still moves Dir1 while a
    // drive is put back.
    if (Dir1.setPath(Drive1.Drive()) || puttingBack)
        return;
    tk::Beep();
    tk::MsgBox(QStringLiteral("デバイスの準備ができていません。"), tk::Buttons::OK,
               tk::Icon::Exclamation, QStringLiteral("エラー"));
    puttingBack = true;
    // Dir1 keeps its old path when setPath fails, so it still tells the earlier drive.
    Drive1.setDrive(Dir1.Path());
    if (!Dir1.setPath(Drive1.Drive())) {
        Drive1.setDrive(QStringLiteral("/"));
        Dir1.setPath(QStringLiteral("/"));
    }
    puttingBack = false;
}

void Waver::Dir1_Change()
{
    File1.setPath(Dir1.Path());
}

// The folder ends with "/" only at the root.
void Waver::File1_Click()
{
    const QString folder = Dir1.Path();
    // "/" gives "/a.wav" and "/music" gives "/music/a.wav".
    const QString fullName =
        folder.endsWith(u'/') ? folder + File1.FileName() : folder + u'/' + File1.FileName();
    // The call below returns when the sound ends, so this pointer shows throughout.
    File1.setMousePointer(tk::MousePointer::Custom);
    tk::sndPlaySound(fullName);
    File1.setMousePointer(tk::MousePointer::Default);
}

void Waver::Command1_Click()
{
    Unload();
}
