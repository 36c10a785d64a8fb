#pragma once

// Small windows made for the toolkit's tests: a plain window with a
// button, a label and a timer, and a dialog that another window shows.

#include "toolkit/commandbutton.h"
#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/timer.h"

#include <functional>

class Probe : public tk::Form {
public:
    static constexpr char Name[] = "probe";
    Probe()
        : Form(Name, {.caption = "Probe",
                      .left = 1500,
                      .top = 1500,
                      .width = 4500,
                      .height = 3000,
                      .border = tk::Border::FixedSingle})
    {
        setKeyPreview(true); // keys reach Form_KeyDown whatever has the focus
        button.onClick = [this] {
            ++clicks;
            if (onButton)
                onButton();
        };
        ticker.onTimer = [this] {
            ++ticks;
            if (onTick)
                onTick();
        };
    }

    tk::CommandButton button{
        this, {.caption = "press", .left = 120, .top = 120, .width = 1215, .height = 375}};
    tk::Label label{this,
                    {.caption = "design", .left = 120, .top = 720, .width = 1500, .height = 255}};
    tk::Timer ticker{this, 100, true};
    int clicks = 0;
    int ticks = 0;
    int loads = 0;
    int keys = 0;
    int lastKey = 0;
    int lastShift = 0;
    std::function<void()> onButton;
    std::function<void()> onTick;

protected:
    void Form_Load() override { ++loads; }
    void Form_KeyDown(int keyCode, int shift) override
    {
        ++keys;
        lastKey = keyCode;
        lastShift = shift;
    }
};

// A window with a close box whose Unload handler may refuse.
class Closable : public tk::Form {
public:
    static constexpr char Name[] = "closable";
    Closable()
        : Form(Name, {.caption = "Closable",
                      .left = 6000,
                      .top = 1500,
                      .width = 3000,
                      .height = 1500,
                      .border = tk::Border::FixedSingle})
    {
        button.onClick = [this] {
            if (onButton)
                onButton();
        };
    }

    tk::CommandButton button{
        this, {.caption = "do", .left = 120, .top = 120, .width = 1215, .height = 375}};
    std::function<void()> onButton;
    static inline int unloads = 0;
    static inline bool refuse = false;

protected:
    void Form_Unload(bool& cancel) override
    {
        ++unloads;
        cancel = refuse;
    }
};

// A window without a control box, as most of the program's are.
class Boxless : public tk::Form {
public:
    static constexpr char Name[] = "boxless";
    Boxless()
        : Form(Name, {.caption = "Boxless",
                      .left = 6000,
                      .top = 4500,
                      .width = 3000,
                      .height = 1500,
                      .border = tk::Border::FixedSingle,
                      .controlBox = false})
    {
    }
};
