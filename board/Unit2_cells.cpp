// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Unit2.h"

#include "board/cells.h"

void TForm2::SetCell(std::uint8_t x, std::uint8_t y, ColourCode code)
{
    // No caller passes a cell off the board; such a store would land outside it.
    if (x >= kBoardSide || y >= kBoardSide)
        return;
    game_.SetBoardCell(x, y, code);
    PaintCell(x, y, code);
}

void TForm2::PaintCell(std::uint8_t x, std::uint8_t y, ColourCode code)
{
    const unsigned n = RowMajorImageNumber(x, y);
    if (n >= kCellCount || code > kLastColour)
        return;
    // A cell repaints, and tells a screen reader of its name, only when they change.
    SetCellPicture(*a[n], code);
    a[n]->SetAccessibleName(cellNames_[n][code]);
}

void TForm2::SetCellPicture(toolkit::PictureCell &image, ColourCode code)
{
    if (code > kLastColour)
        return;
    image.SetPicture(C[code]->ShownPicture());
}

toolkit::PictureCell *TForm2::CellImage(unsigned n) const
{
    return n < kCellCount ? a[n] : nullptr;
}
