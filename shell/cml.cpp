/*
 * Sets up the command list as a fixed window without a control box; its "end" button, wired here,
 * is what unloads it.
 */
#include "cml.h"

Cml::Cml()
    : Form(Name, {.caption = "command list",
                  .left = 3615,
                  .top = 5625,
                  .width = 4680,
                  .height = 2115,
                  .border = tk::Border::FixedSingle,
                  .controlBox = false,
                  .minButton = false,
                  .maxButton = false})
{
    Command1.onClick = [this] { Command1_Click(); };
}

void Cml::Command1_Click()
{
    Unload();
}
