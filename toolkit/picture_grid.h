// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/picture.h"

#include <QAccessible>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace toolkit {

class PictureGrid;

// A cell of a picture grid: a rectangle that shows a picture transparently, as a
// transparent picture control does. A cell has no window of its own: its grid
// draws it and takes its mouse events, so that the window system and Qt's walks
// over child widgets know one control instead of one a cell.
class PictureCell
{
public:
    const QString &Name() const { return name_; }
    // In the coordinates of the grid's parent.
    QRect Geometry() const;
    int Left() const { return Geometry().left(); }
    int Top() const { return Geometry().top(); }

    const Picture &ShownPicture() const { return picture_; }
    // Drawn at the cell's top-left corner, cut to the cell. Setting the picture shown
    // repaints nothing; another repaints the cell's rectangle alone.
    void SetPicture(const Picture &picture);

    // What a screen reader reads of the cell; a change is told to it.
    const QString &AccessibleName() const { return accessibleName_; }
    void SetAccessibleName(const QString &name);

    PictureGrid &Grid() const { return grid_; }
    // The cell's place in the order of creation, row by row.
    int Index() const { return index_; }

private:
    friend class PictureGrid;
    PictureCell(PictureGrid &grid, int index, const QString &name, const QRect &rect);

    PictureGrid &grid_;
    int index_;
    QString name_;
    QRect rect_; // in the grid's coordinates
    Picture picture_;
    QString accessibleName_;
    mutable QAccessible::Id accessibleId_ = 0; // made when a screen reader first asks
};

// The control that draws picture cells, row by row in the order of their creation,
// and that screen readers read as a table of them. Presses outside every cell go to
// the control beneath, or, once the grid has a backdrop, are lost.
//
// The mouse is handled per cell as a picture control handles it: press, move and
// release are raised with positions relative to the cell (the sender); a left press
// on a cell captures the pointer until the left release, and a capture cancelled
// before that (a modal window opens, the window loses activation, the grid is
// hidden) raises the release at (-1, -1) at once. The cell of the first button
// pressed receives the events of every button until all are up.
//
// The grid takes the keyboard focus itself; its focused cell is what screen readers
// read as focused.
class PictureGrid : public QWidget
{
    Q_OBJECT
public:
    using ButtonHandler = std::function<void(PictureCell &sender, Qt::MouseButton button,
                                             Qt::KeyboardModifiers shift, int x, int y)>;
    using MoveHandler =
            std::function<void(PictureCell &sender, Qt::KeyboardModifiers shift, int x, int y)>;

    PictureGrid(QWidget *parent, const QString &name, const QRect &geometry, int columns);
    ~PictureGrid() override;

    // geometry in the coordinates of the grid's parent.
    PictureCell *AddCell(const QString &name, const QRect &geometry);

    // Draws picture beneath the cells, its top-left corner at origin in the
    // coordinates of the grid's parent, and the parent's background around it. The
    // grid then paints every pixel of its rectangle, so that Qt repaints nothing
    // beneath it, and takes the presses between the cells, which raise nothing.
    void SetBackdrop(const Picture &picture, QPoint origin);

    // A picture drawn transparently above every cell at rect, in the coordinates of
    // the grid's parent. It takes no presses: one on it is one on the cell beneath.
    // Showing it elsewhere repaints the pixels it left and those it entered.
    void ShowFloating(const Picture &picture, const QRect &rect);
    void HideFloating();

    int Columns() const { return columns_; }
    int Rows() const;
    int CellCount() const { return int(cells_.size()); }
    // The cell of the given index, or of the row and column; nullptr for none.
    PictureCell *Cell(int index) const;
    PictureCell *CellAt(int row, int column) const;
    // The cell at a position in the coordinates of the grid's parent, or nullptr.
    PictureCell *CellUnder(QPoint position) const;

    PictureCell *FocusedCell() const { return focused_; }
    // Makes the cell the focused one and gives the grid the keyboard focus.
    void FocusCell(PictureCell &cell);

    ButtonHandler OnMouseDown;
    MoveHandler OnMouseMove;
    ButtonHandler OnMouseUp;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;

private:
    friend class PictureCell;
    friend class PictureGridAccessible;

    PictureCell *OwnCellAt(QPoint position) const;
    void SetFloatingArea(const QRect &rect);
    void RaiseButton(const ButtonHandler &handler, PictureCell &cell, Qt::MouseButton button,
                     Qt::KeyboardModifiers shift, QPoint position);
    void CancelCapture();
    void TellFocusedCell();
    void TellNameChanged(const PictureCell &cell);
    // The accessible interface of a cell, made and registered when first asked for.
    QAccessibleInterface *CellInterface(const PictureCell &cell) const;

    int columns_;
    std::vector<std::unique_ptr<PictureCell>> cells_;
    QRegion cellArea_;
    PictureCell *focused_ = nullptr;
    // The cell that receives the mouse events of the buttons held, as Qt's grab
    // sends a widget the events of every button after the first one pressed on it.
    PictureCell *grabbed_ = nullptr;
    PictureCell *captured_ = nullptr; // by a left press, until the left release
    bool receivesButtons_ = false;    // the grab began here, not before a modal window
    bool grabbedByNoCell_ = false;    // the first button held was pressed on no cell
    Picture backdrop_;
    QPoint backdropOrigin_;
    Picture floating_;
    QRect floatingRect_; // in the grid's coordinates; empty while none is shown
};

} // namespace toolkit
