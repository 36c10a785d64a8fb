/*
 * Builds the chips, paints on each a dot of its own pen width, and hands the picked width to
 * FrmImgEdit. The constructor makes chip 0; Form_Load makes the other fifteen as it places, shows
 * and paints all sixteen.
 */
#include "frmpen.h"

#include "frmimgedit.h"

namespace {

const tk::Design chipDesign{.width = 360,
                            .height = 360,
                            .foreColor = tk::WindowText,
                            .backColor = tk::WindowBackground,
                            .border = true};

} // namespace

FrmPen::FrmPen()
    : Form(Name, {.caption = "Pen",
                  .width = 1440,
                  .height = 1440,
                  .border = tk::Border::FixedSingle,
                  .controlBox = false,
                  .minButton = false,
                  .maxButton = false})
{
    LoadChip();
}

// A new element of the chip array; all but the first start hidden, as a
// copy of a control does.
void FrmPen::LoadChip()
{
    // Taken before push_back, so it is the new chip's own index; the click handler keeps a copy.
    const int index = static_cast<int>(picPenChip.size());
    tk::Design design = chipDesign;
    design.visible = index == 0;
    picPenChip.push_back(
        std::make_unique<tk::PictureBox>(this, design, tk::PictureDesign{.autoRedraw = true}));
    picPenChip.back()->onClick = [this, index] { picPenChip_Click(index); };
}

void FrmPen::Form_Load()
{
    // Integer division drops the remainder, so up to 3 twips stay free beyond the last column.
    const int w = static_cast<int>(ScaleWidth()) / 4;
    const int h = static_cast<int>(ScaleHeight()) / 4;
    for (int i = 0; i < 16; ++i) {
        if (i >= 1)
            LoadChip();
        tk::PictureBox& chip = *picPenChip[static_cast<size_t>(i)];
        // Chip 6, for example, goes to column 2, row 1.
        chip.Move(w * (i % 4), h * (i / 4), w, h);
        chip.setVisible(true);
        // Set before PSet, which draws the dot at the current width.
        chip.setDrawWidth(i + 1);
        chip.PSet(w / 2, h / 2, tk::Black);
    }
}

void FrmPen::picPenChip_Click(int index)
{
    tk::Form::get<FrmImgEdit>().gintCurPen = static_cast<int16_t>(index + 1);
    Hide();
}
