// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/floating_picture.h"

namespace toolkit {

FloatingPicture::FloatingPicture(PictureGrid &grid, const QString &name, const QRect &geometry)
    : grid_(grid)
    , widget_(new PictureControl(grid.parentWidget(), name, geometry))
    , geometry_(geometry)
{
    widget_->SetTransparent(true);
    widget_->setAttribute(Qt::WA_TransparentForMouseEvents);
    Place();
}

void FloatingPicture::SetPicture(const Picture &picture)
{
    picture_ = picture;
    if (!picture.IsEmpty())
        geometry_.setSize(picture.Size());
    widget_->SetPicture(picture);
    Place();
}

void FloatingPicture::move(QPoint position)
{
    geometry_.moveTopLeft(position);
    Place();
}

void FloatingPicture::SetShown(bool shown)
{
    shown_ = shown;
    Place();
}

void FloatingPicture::Place()
{
    const bool onGrid = shown_ && grid_.geometry().contains(geometry_);
    if (onGrid)
        grid_.ShowFloating(picture_, geometry_);
    else
        grid_.HideFloating();
    if (shown_ && !onGrid)
        widget_->move(geometry_.topLeft());
    widget_->setVisible(shown_ && !onGrid);
}

} // namespace toolkit
