// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/picture.h"
#include "toolkit/picture_grid.h"

namespace toolkit {

// A picture control that floats above the cells of a picture grid, drawing its
// picture transparently and raising no events: a press on it is one on what lies
// beneath it. Where it lies within the grid, the
// grid draws it, so that a move repaints one control and only the pixels the
// picture left and entered; elsewhere a picture control of the grid's parent
// shows it, drawn above the controls made before it and below those made after.
// Positions are in the parent's coordinates.
class FloatingPicture
{
public:
    FloatingPicture(PictureGrid &grid, const QString &name, const QRect &geometry);

    const Picture &ShownPicture() const { return picture_; }
    // Takes the picture's size unless it is empty.
    void SetPicture(const Picture &picture);

    QString Name() const { return widget_->Name(); }
    QRect geometry() const { return geometry_; }
    QPoint pos() const { return geometry_.topLeft(); }
    int Left() const { return geometry_.left(); }
    int Top() const { return geometry_.top(); }
    void move(QPoint position);
    void move(int left, int top) { move(QPoint(left, top)); }

    // As for a widget: shown while its window is; hidden only when hidden itself.
    void show() { SetShown(true); }
    void hide() { SetShown(false); }
    bool isVisible() const { return shown_ && grid_.isVisible(); }
    bool isHidden() const { return !shown_; }

    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

private:
    void SetShown(bool shown);
    // Hands the drawing to the grid or to the widget, whichever can show it whole.
    void Place();

    PictureGrid &grid_;
    PictureControl *widget_;
    Picture picture_;
    QRect geometry_;
    bool shown_ = true;
    int tag_ = 0;
};

} // namespace toolkit
