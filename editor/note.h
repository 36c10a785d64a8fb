#pragma once

#include "toolkit/commandbutton.h"
#include "toolkit/form.h"
#include "toolkit/multilinetextbox.h"
#include "toolkit/platform/commondialog.h"
#include "toolkit/platform/printer.h"
#include "toolkit/platform/textfile.h"

// "V-Avezud", the text editor: a text box over six picture buttons. It
// keeps no file name of its own: each command works on the box and on the
// one common dialog, whose settings carry from command to command.
class Note : public tk::Form {
public:
    static constexpr char Name[] = "note";
    Note();

    // The controls, in the order of the layout; read by tests.
    tk::MultiLineTextBox Text1{this,
                               {.left = 0,
                                .top = 0,
                                .width = 6615,
                                .height = 3375,
                                .foreColor = tk::WindowText,
                                .backColor = tk::White},
                               tk::ScrollBars::Vertical};
    tk::CommandButton Command1{this,
                               {.caption = "New",
                                .left = 0,
                                .top = 3480,
                                .width = 1095,
                                .height = 855,
                                .font = {"Jokerman", 9},
                                .backColor = 0xC0C0FF,
                                .picture = ":/icons/note_new.png"}};
    tk::CommandButton Command2{this,
                               {.caption = "Open",
                                .left = 1200,
                                .top = 3480,
                                .width = 975,
                                .height = 855,
                                .font = {"Jokerman", 9},
                                .backColor = 0xC0FFFF,
                                .picture = ":/icons/note_open.png"}};
    tk::CommandButton Command3{this,
                               {.caption = "Save",
                                .left = 2280,
                                .top = 3480,
                                .width = 975,
                                .height = 855,
                                .font = {"Jokerman", 9},
                                .backColor = 0xFF8080,
                                .picture = ":/icons/note_save.png"}};
    tk::CommandButton Command4{this,
                               {.caption = "Font",
                                .left = 3360,
                                .top = 3480,
                                .width = 975,
                                .height = 855,
                                .font = {"Jokerman", 9},
                                .backColor = 0xFFC0FF,
                                .picture = ":/icons/note_font.png"}};
    tk::CommandButton Command6{this,
                               {.caption = "Print",
                                .left = 4440,
                                .top = 3480,
                                .width = 975,
                                .height = 855,
                                .font = {"Jokerman", 9},
                                .backColor = 0xC0E0FF,
                                .picture = ":/icons/note_print.png"}};
    tk::CommandButton Command5{this,
                               {.caption = "End",
                                .left = 5520,
                                .top = 3480,
                                .width = 1095,
                                .height = 855,
                                .font = {"Jokerman", 9},
                                .backColor = 0xC0FFC0,
                                .picture = ":/icons/note_end.png"}};
    tk::CommonDialog CommonDialog1;
    // The printer that the printer dialog sets up.
    tk::Printer Printer;

    // The encoding the text came in, which it is saved in; a new text's is
    // UTF-8.
    tk::TextEncoding mEncoding;

private:
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
};
