#pragma once

#include "toolkit/commandbutton.h"
#include "toolkit/form.h"
#include "toolkit/textbox.h"

// The multimedia command of the desk's start-up sound and of "shutdown":
// both play the system's log-off sound.
inline const QString logOffCommand = QStringLiteral("play c:\\Windows\\Media\\Logoff.wav");

// The command executor: a typed word opens a tool or a game, or ends the
// program. It unloads itself before it opens a tool, so closing the tool
// leads back to the desk. No button is the default one: Enter runs nothing.
class Cm2 : public tk::Form {
public:
    static constexpr char Name[] = "cm2";
    Cm2();

    // Read by tests. Made in the tab order, Text1 first, so it has the focus
    // when the window opens; where two buttons overlap the later lies in
    // front. The box is white, the system's colour for text boxes.
    tk::TextBox Text1{
        this, {.left = 0, .top = 0, .width = 2895, .height = 270, .font = {"ＭＳ Ｐゴシック", 9}}};
    tk::CommandButton Command1{this,
                               {.caption = "exec",
                                .left = 0,
                                .top = 360,
                                .width = 1095,
                                .height = 255,
                                .font = {"ＭＳ Ｐゴシック", 9}}};
    tk::CommandButton Command2{this,
                               {.caption = "End",
                                .left = 1080,
                                .top = 360,
                                .width = 615,
                                .height = 255,
                                .font = {"ＭＳ Ｐゴシック", 9}}};
    tk::CommandButton Command3{this,
                               {.caption = "command list",
                                .left = 1680,
                                .top = 360,
                                .width = 1215,
                                .height = 255,
                                .font = {"ＭＳ Ｐゴシック", 9}}};

private:
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    template <class Tool> void OpenTool();
};
