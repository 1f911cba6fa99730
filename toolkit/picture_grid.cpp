// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/picture_grid.h"

#include "toolkit/error.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace toolkit {

PictureCell::PictureCell(PictureGrid &grid, int index, const QString &name, const QRect &rect)
    : grid_(grid)
    , index_(index)
    , name_(name)
    , rect_(rect)
{ }

QRect PictureCell::Geometry() const
{
    return rect_.translated(grid_.pos());
}

void PictureCell::SetPicture(const Picture &picture)
{
    if (picture == picture_)
        return;
    picture_ = picture;
    grid_.update(rect_);
}

void PictureCell::SetAccessibleName(const QString &name)
{
    if (name == accessibleName_)
        return;
    accessibleName_ = name;
    grid_.TellNameChanged(*this);
}

PictureGrid::PictureGrid(QWidget *parent, const QString &name, const QRect &geometry, int columns)
    : QWidget(parent)
    , columns_(columns)
{
    setObjectName(name);
    setGeometry(geometry);
}

PictureGrid::~PictureGrid()
{
    for (const auto &cell : cells_) {
        if (cell->accessibleId_)
            QAccessible::deleteAccessibleInterface(cell->accessibleId_);
    }
}

PictureCell *PictureGrid::AddCell(const QString &name, const QRect &geometry)
{
    const QRect rect = geometry.translated(-pos());
    cells_.push_back(std::unique_ptr<PictureCell>(new PictureCell(*this, CellCount(), name, rect)));
    cellArea_ += rect;
    // Without a backdrop, presses between the cells go to the control beneath.
    if (backdrop_.IsEmpty())
        setMask(cellArea_);
    return cells_.back().get();
}

void PictureGrid::SetBackdrop(const Picture &picture, QPoint origin)
{
    backdrop_ = picture;
    backdropOrigin_ = origin;
    clearMask();
    setAttribute(Qt::WA_OpaquePaintEvent);
    update();
}

void PictureGrid::ShowFloating(const Picture &picture, const QRect &rect)
{
    if (!(picture == floating_))
        update(rect.translated(-pos()));
    floating_ = picture;
    SetFloatingArea(rect.translated(-pos()));
}

void PictureGrid::HideFloating()
{
    floating_ = Picture();
    SetFloatingArea(QRect());
}

// One repaint of the pixels the floating picture left and of those it entered.
void PictureGrid::SetFloatingArea(const QRect &rect)
{
    if (rect == floatingRect_)
        return;
    update(QRegion(floatingRect_) + rect);
    floatingRect_ = rect;
}

int PictureGrid::Rows() const
{
    return (CellCount() + columns_ - 1) / columns_;
}

PictureCell *PictureGrid::Cell(int index) const
{
    return index >= 0 && index < CellCount() ? cells_[std::size_t(index)].get() : nullptr;
}

PictureCell *PictureGrid::CellAt(int row, int column) const
{
    if (row < 0 || column < 0 || column >= columns_)
        return nullptr;
    return Cell(row * columns_ + column);
}

PictureCell *PictureGrid::CellUnder(QPoint position) const
{
    return OwnCellAt(position - pos());
}

PictureCell *PictureGrid::OwnCellAt(QPoint position) const
{
    for (const auto &cell : cells_) {
        if (cell->rect_.contains(position))
            return cell.get();
    }
    return nullptr;
}

// Draws only the cells that reach into the repainted area, each keyed on its
// picture's transparent colour, over the backdrop and under the floating picture.
void PictureGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (testAttribute(Qt::WA_OpaquePaintEvent))
        DrawBackdrop(painter, *this, event->region(), backdrop_, backdropOrigin_);
    const qreal ratio = devicePixelRatioF();
    for (const auto &cell : cells_) {
        if (cell->picture_.IsEmpty() || !event->region().intersects(cell->rect_))
            continue;
        const QSize size = cell->picture_.Size();
        const bool overflows =
                size.width() > cell->rect_.width() || size.height() > cell->rect_.height();
        if (overflows)
            painter.setClipRect(cell->rect_);
        painter.drawPixmap(cell->rect_.topLeft(), cell->picture_.Pixmap(ratio, true));
        if (overflows)
            painter.setClipping(false);
    }
    if (!floating_.IsEmpty() && event->region().intersects(floatingRect_))
        painter.drawPixmap(floatingRect_.topLeft(), floating_.Pixmap(ratio, true));
}

void PictureGrid::mousePressEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    // The first button pressed makes its cell receive every mouse event until all
    // buttons are up. A modal window ends that grab, and Qt then drops the moves and
    // releases of a press made while the other buttons are still down.
    if (event->buttons() == event->button()) {
        grabbed_ = OwnCellAt(position);
        grabbedByNoCell_ = !grabbed_;
        receivesButtons_ = true;
    } else if (!grabbed_ && !grabbedByNoCell_) {
        grabbed_ = OwnCellAt(position);
    }
    if (!grabbed_)
        return;
    if (event->button() == Qt::LeftButton) {
        // A left press routed here by another button's grab is not on this cell, and
        // one that no grab brought here would never see its release.
        if (!grabbed_->rect_.contains(position) || !receivesButtons_)
            return;
        captured_ = grabbed_;
    }
    RaiseButton(OnMouseDown, *grabbed_, event->button(), event->modifiers(), position);
}

void PictureGrid::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    PictureCell *cell = grabbed_ ? grabbed_ : OwnCellAt(position);
    if (!cell || grabbedByNoCell_ || !OnMouseMove)
        return;
    const QPoint own = position - cell->rect_.topLeft();
    Dispatch(window(), [&] { OnMouseMove(*cell, event->modifiers(), own.x(), own.y()); });
}

void PictureGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    PictureCell *cell = grabbedByNoCell_ ? nullptr : grabbed_ ? grabbed_ : OwnCellAt(position);
    if (event->buttons() == Qt::NoButton) {
        receivesButtons_ = false;
        grabbedByNoCell_ = false;
        grabbed_ = nullptr;
    }
    if (event->button() == Qt::LeftButton) {
        // The release of a capture that was cancelled has been raised already.
        if (!captured_)
            return;
        captured_ = nullptr;
    }
    if (cell)
        RaiseButton(OnMouseUp, *cell, event->button(), event->modifiers(), position);
}

bool PictureGrid::event(QEvent *event)
{
    if (CancelsCapture(event->type()))
        CancelCapture();
    return QWidget::event(event);
}

void PictureGrid::RaiseButton(const ButtonHandler &handler, PictureCell &cell,
                              Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint position)
{
    const QPoint own = position - cell.rect_.topLeft();
    if (handler)
        Dispatch(window(), [&] { handler(cell, button, shift, own.x(), own.y()); });
}

void PictureGrid::CancelCapture()
{
    receivesButtons_ = false;
    grabbedByNoCell_ = false;
    grabbed_ = nullptr;
    PictureCell *cell = captured_;
    if (!cell)
        return;
    captured_ = nullptr;
    if (OnMouseUp)
        Dispatch(window(), [&] { OnMouseUp(*cell, Qt::LeftButton, Qt::NoModifier, -1, -1); });
}

void PictureGrid::FocusCell(PictureCell &cell)
{
    if (&cell == focused_ && hasFocus())
        return;
    focused_ = &cell;
    if (hasFocus())
        TellFocusedCell();
    else
        setFocus(Qt::OtherFocusReason);
}

// Qt tells screen readers that the grid has the focus after this event; the focused
// cell is told after that, so that the cell is what they read.
void PictureGrid::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    QMetaObject::invokeMethod(this, &PictureGrid::TellFocusedCell, Qt::QueuedConnection);
}

void PictureGrid::TellFocusedCell()
{
    if (!focused_ || !hasFocus() || !QAccessible::isActive())
        return;
    QAccessibleEvent event(CellInterface(*focused_), QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

void PictureGrid::TellNameChanged(const PictureCell &cell)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(CellInterface(cell), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

} // namespace toolkit
