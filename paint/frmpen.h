#pragma once

#include "toolkit/form.h"
#include "toolkit/picturebox.h"

#include <memory>
#include <vector>

// The pen picker: sixteen chips in a 4 x 4 grid, chip i standing for a pen
// of i + 1 pixels. It ends only on a chip, and hides itself.
class FrmPen : public tk::Form {
public:
    static constexpr char Name[] = "frmPen";
    FrmPen();

    // Element 0 comes from the design; Load adds the others as copies.
    std::vector<std::unique_ptr<tk::PictureBox>> picPenChip;

private:
    void Form_Load() override;
    void picPenChip_Click(int index);
    void LoadChip();
};
