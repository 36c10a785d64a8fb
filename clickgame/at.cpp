#include "at.h"

#include "toolkit/msgbox.h"

At::At()
    : Form(Name, {.caption = "Diviri!!Mouse",
                  .left = 5340,
                  .top = 4845,
                  .width = 2250,
                  .height = 1320,
                  .backColor = 0xFFC0C0,
                  .border = tk::Border::Sizable,
                  .controlBox = false})
{
    st.onClick = [this] { st_Click(); };
    Command1.onClick = [this] { Command1_Click(); };
    Image1.onClick = [this] { Image1_Click(); };
    Timer1.onTimer = [this] { Timer1_Timer(); };
}

// The twenty seconds start once the instruction box is closed.
void At::st_Click()
{
    tk::MsgBox(QStringLiteral("下に出てくるボタンをクリックすると1増えます。制限時間は20秒です。"));
    st.setVisible(false);
    Command1.setVisible(false);
    Label1.setVisible(true);
    Image1.setVisible(true);
    Timer1.setEnabled(true);
}

void At::Command1_Click()
{
    Unload();
}

void At::Image1_Click()
{
    tk::raiseCounter(Label1);
}

// The final count stays in sight: the box opens below the window.
void At::Timer1_Timer()
{
    Timer1.setEnabled(false);
    tk::MsgBox(QStringLiteral("終了"), tk::Buttons::OK, tk::Icon::None, {}, tk::Place::BelowOpener);
    Unload();
}
