#pragma once

#include "toolkit/commandbutton.h"
#include "toolkit/dirlistbox.h"
#include "toolkit/drivelistbox.h"
#include "toolkit/filelistbox.h"
#include "toolkit/form.h"

// "Razor", the wave player: a drive list, a directory list and a file list
// of "*.wav" files wired in a chain; a click on a file plays it to its end.
class Waver : public tk::Form {
public:
    static constexpr char Name[] = "waver";
    Waver();

    // Read by tests.
    tk::DriveListBox Drive1{this,
                            {.left = 195,
                             .top = 120,
                             .width = 2175,
                             .height = 300,
                             .foreColor = tk::Black,
                             .backColor = tk::White}};
    tk::DirListBox Dir1{this,
                        {.left = 195,
                         .top = 510,
                         .width = 2175,
                         .height = 1140,
                         .foreColor = tk::Black,
                         .backColor = tk::White}};
    tk::FileListBox File1{this,
                          {.left = 120,
                           .top = 1800,
                           .width = 2325,
                           .height = 810,
                           .foreColor = tk::Black,
                           .backColor = tk::White},
                          QStringLiteral("*.wav")};
    tk::CommandButton Command1{
        this, {.caption = "end", .left = 120, .top = 2640, .width = 2295, .height = 255}};

private:
    void Drive1_Change();
    void Dir1_Change();
    void File1_Click();
    void Command1_Click();

    // Set while a drive that could not be read is being put back, so that
    // the Change this raises tries again without a second message.
    bool puttingBack = false;
};
