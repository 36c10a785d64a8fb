/*
 * Puts two number boxes and two buttons on a fixed form, with positions in twips. The controls are
 * built on the form itself once its base class is ready, and the constructor body then ties their
 * events to the private handlers. What was typed leaves the form only through cmdOk_Click.
 */
#pragma once

#include "toolkit/commandbutton.h"
#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/textbox.h"

// The size dialog: the width and height, in pixels, of the blank canvas
// that New makes. It hides itself instead of closing, and keeps what was
// typed from one use to the next.
class FrmNew : public tk::Form {
public:
    static constexpr char Name[] = "frmNew";
    FrmNew();

    // The range in this caption is only text; inBounds in frmnew.cpp enforces it, so the two must
    // change together.
    tk::Label lblInfo{this,
                      {.caption = "画像の大きさ（8×8～2000×2000）を入力して下さい。",
                       .left = 120,
                       .top = 240,
                       .width = 4575,
                       .height = 255,
                       .alignment = tk::Align::Center}};
    tk::Label lblWidth{this,
                       {.caption = "幅",
                        .left = 240,
                        .top = 600,
                        .width = 495,
                        .height = 255,
                        .alignment = tk::Align::Right}};
    tk::TextBox txtWidth{this,
                         {.caption = "640",
                          .left = 840,
                          .top = 600,
                          .width = 975,
                          .height = 270,
                          .alignment = tk::Align::Right},
                         10};
    // The height pair repeats the width pair 2040 twips further right: labels at 240 and 2280,
    // boxes at 840 and 2880.
    tk::Label lblHeight{this,
                        {.caption = "高さ",
                         .left = 2280,
                         .top = 600,
                         .width = 495,
                         .height = 255,
                         .alignment = tk::Align::Right}};
    tk::TextBox txtHeight{this,
                          {.caption = "480",
                           .left = 2880,
                           .top = 600,
                           .width = 975,
                           .height = 270,
                           .alignment = tk::Align::Left},
                          10};
    tk::CommandButton cmdOk{this,
                            {.caption = "OK",
                             .left = 1800,
                             .top = 1200,
                             .width = 1335,
                             .height = 375,
                             .defaultButton = true}};
    // OK ends at 1800 + 1335 = 3135, which leaves a gap of 105 twips before this button.
    tk::CommandButton cmdCancel{this,
                                {.caption = "Cancel",
                                 .left = 3240,
                                 .top = 1200,
                                 .width = 1335,
                                 .height = 375,
                                 .cancelButton = true}};

protected:
    // A close request is a Cancel.
    void closeEvent(QCloseEvent* event) override;

private:
    void txtWidth_GotFocus();
    void txtHeight_GotFocus();
    // Hides the dialog only when both sizes are in range; otherwise it returns with the owner's
    // fields untouched.
    void cmdOk_Click();
    // Also serves closeEvent, so both ways out leave gblnNewFlg false.
    void cmdCancel_Click();
};
