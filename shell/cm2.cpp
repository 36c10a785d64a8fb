#include "cm2.h"

#include "clickgame/at.h"
#include "cml.h"
#include "editor/note.h"
#include "paint/frmimgedit.h"
#include "toolkit/msgbox.h"
#include "toolkit/platform/multimedia.h"
#include "typing/typef.h"
#include "viewer/view.h"
#include "waveplayer/waver.h"

Cm2::Cm2()
    : Form(Name, {.caption = "Command exe",
                  .left = 4140,
                  .top = 4845,
                  .width = 2925,
                  .height = 645,
                  .border = tk::Border::Sizable,
                  .controlBox = false})
{
    Command1.onClick = [this] { Command1_Click(); };
    Command2.onClick = [this] { Command2_Click(); };
    Command3.onClick = [this] { Command3_Click(); };
}

// The whole text against each word in turn, exactly: no trimming, no
// folding of case or width. The first word that equals it runs, and no
// other is tried after it; any other text leaves the window as it is.
void Cm2::Command1_Click()
{
    const QString word = Text1.Text();
    if (word == u"viewer")
        return OpenTool<View>();
    if (word == u"waver")
        return OpenTool<Waver>();
    if (word == u"v-avezud")
        return OpenTool<Note>();
    if (word == u"paint tool")
        return OpenTool<FrmImgEdit>();
    if (word == u"diviri!!")
        return OpenTool<At>();
    // The sound is started, not waited for: it plays on after the end.
    if (word == u"shutdown") {
        Unload();
        tk::mciExecute(logOffCommand);
        End();
        return;
    }
    if (word == u"type game")
        return OpenTool<Typef>();
    if (word == u"死ね") {
        tk::MsgBox(QStringLiteral("おまえが死ねばーか"));
        End();
    }
}

void Cm2::Command2_Click()
{
    Unload();
}

void Cm2::Command3_Click()
{
    if (tk::Form* list = tk::Form::find(QString::fromLatin1(Cml::Name)))
        list->Unload();
    tk::Form::get<Cml>().Show();
}

// Unloaded first, so that the desk is in front once the tool closes.
template <class Tool> void Cm2::OpenTool()
{
    Unload();
    tk::Form::get<Tool>().Show();
}
