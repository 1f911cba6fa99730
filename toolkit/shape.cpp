// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/shape.h"

#include <QPaintEvent>
#include <QPainter>

namespace toolkit {

// Draws ellipses in one widget: a shape holds its state and asks its layer to repaint when that
// changes. Repaint schedules an update of the shape's drawn region, and paintEvent later lays down
// background, backdrop and shapes in that order. Rectangles are stored relative to the layer's
// position at creation, so a layer that moves takes its shapes along.
Shape::Shape(ShapeLayer &layer, const QString &name, const QRect &geometry, const QColor &fill,
             const QColor &outline)
    : layer_(layer)
    , name_(name)
    , rect_(geometry.translated(-layer.pos()))
    , drawn_(rect_)
    , fill_(fill)
    , outline_(outline)
{ }

void Shape::SetVisible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    layer_.Repaint(*this);
}

QRect Shape::Geometry() const
{
    return rect_.translated(layer_.pos());
}

void Shape::SetMask(const QRegion &mask)
{
    // The old region is repainted as well as the new one, or pixels that the new mask leaves out
    // would stay on screen.
    layer_.Repaint(*this);
    // An empty mask stands for no mask and gives the whole rectangle, which ClearMask relies on.
    drawn_ = mask.isEmpty() ? QRegion(rect_) : mask.translated(rect_.topLeft()).intersected(rect_);
    layer_.Repaint(*this);
}

void Shape::ClearMask()
{
    SetMask(QRegion());
}

ShapeLayer::ShapeLayer(QWidget *parent, const QString &name, const QRect &geometry)
    : QWidget(parent)
{
    setObjectName(name);
    setGeometry(geometry);
    // Fills its own background: one painter a repaint instead of Qt's second one.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

ShapeLayer::~ShapeLayer() = default;

Shape *ShapeLayer::AddShape(const QString &name, const QRect &geometry, const QColor &fill,
                            const QColor &outline)
{
    shapes_.push_back(std::unique_ptr<Shape>(new Shape(*this, name, geometry, fill, outline)));
    Repaint(*shapes_.back());
    return shapes_.back().get();
}

void ShapeLayer::SetBackdrop(const Picture &picture, QPoint origin)
{
    backdrop_ = picture;
    backdropOrigin_ = origin;
    update();
}

void ShapeLayer::Repaint(const Shape &shape)
{
    // Also needed for a shape just hidden, whose pixels must be painted over.
    update(shape.drawn_);
}

// Draws only the shapes that reach into the repainted area.
void ShapeLayer::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().brush(backgroundRole()));
    if (!backdrop_.IsEmpty())
        painter.drawPixmap(backdropOrigin_ - pos(), backdrop_.Pixmap(devicePixelRatioF(), false));
    const Shape *drawn = nullptr;
    for (const auto &shape : shapes_) {
        if (!shape->visible_ || !event->rect().intersects(shape->rect_)
            || !event->region().intersects(shape->drawn_))
            continue;
        // Pen and brush carry over from the last shape drawn, so they are set again only when a
        // colour differs.
        if (!drawn || shape->outline_ != drawn->outline_ || shape->fill_ != drawn->fill_) {
            painter.setPen(QPen(shape->outline_, 1));
            painter.setBrush(shape->fill_);
        }
        drawn = shape.get();
        if (shape->drawn_.rectCount() == 1)
            painter.setClipRect(shape->drawn_.boundingRect());
        else
            painter.setClipRegion(shape->drawn_);
        // A one-pixel outline reaches one pixel beyond the given size, so a 20 by 20 rectangle is
        // passed as 19 by 19 to fill exactly 20.
        painter.drawEllipse(shape->rect_.adjusted(0, 0, -1, -1));
    }
}

} // namespace toolkit
