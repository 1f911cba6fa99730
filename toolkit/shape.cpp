// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/shape.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace toolkit {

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
    layer_.Repaint(*this);
    drawn_ = mask.isEmpty() ? QRegion(rect_) : mask.translated(rect_.topLeft()).intersected(rect_);
    drawing_ = QImage();
    layer_.Repaint(*this);
}

void Shape::ClearMask()
{
    SetMask(QRegion());
}

// At a whole pixel ratio the shape is copied from its drawing, made once: a copy
// costs a fraction of a circle drawn through a clip. At other ratios a copy would
// land between device pixels, so the circle is drawn in place.
void Shape::Draw(QPainter &painter, qreal ratio)
{
    if (ratio == std::floor(ratio)) {
        painter.drawImage(drawn_.boundingRect().topLeft(), Drawing(ratio));
        return;
    }
    painter.save();
    if (drawn_.rectCount() == 1)
        painter.setClipRect(drawn_.boundingRect());
    else
        painter.setClipRegion(drawn_);
    DrawCircle(painter);
    painter.restore();
}

void Shape::DrawCircle(QPainter &painter) const
{
    painter.setPen(QPen(outline_, 1));
    painter.setBrush(fill_);
    painter.drawEllipse(rect_.adjusted(0, 0, -1, -1));
}

const QImage &Shape::Drawing(qreal ratio)
{
    if (!drawing_.isNull() && drawing_.devicePixelRatio() == ratio)
        return drawing_;
    const QRect bounds = drawn_.boundingRect();
    drawing_ = QImage(bounds.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    drawing_.setDevicePixelRatio(ratio);
    drawing_.fill(Qt::transparent);
    QPainter painter(&drawing_);
    painter.translate(-bounds.topLeft());
    painter.setClipRegion(drawn_);
    DrawCircle(painter);
    return drawing_;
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
    if (shape.drawn_.rectCount() == 1)
        update(shape.drawn_.boundingRect());
    else
        update(shape.drawn_);
}

// Draws only the shapes that reach into the repainted area.
void ShapeLayer::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    DrawBackdrop(painter, *this, event->region(), backdrop_, backdropOrigin_);
    const qreal ratio = devicePixelRatioF();
    for (const auto &shape : shapes_) {
        if (shape->visible_ && event->rect().intersects(shape->rect_)
            && event->region().intersects(shape->drawn_))
            shape->Draw(painter, ratio);
    }
}

} // namespace toolkit
