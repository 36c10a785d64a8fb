#pragma once

// A window that uses the platform services from its button, as the tools
// do from their menus and buttons.

#include "toolkit/commandbutton.h"
#include "toolkit/form.h"
#include "toolkit/platform/commondialog.h"

#include <functional>

class Owner : public tk::Form {
public:
    static constexpr char Name[] = "owner";
    Owner()
        : Form(Name, {.caption = "Owner",
                      .left = 1500,
                      .top = 1500,
                      .width = 4500,
                      .height = 3000,
                      .border = tk::Border::FixedSingle})
    {
        button.onClick = [this] {
            ++clicks;
            if (onButton)
                onButton();
        };
    }

    tk::CommandButton button{
        this, {.caption = "go", .left = 120, .top = 120, .width = 1215, .height = 375}};
    tk::CommonDialog dialog;
    std::function<void()> onButton;
    int clicks = 0;
};
