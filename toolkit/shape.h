// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/picture.h"

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace toolkit {

class ShapeLayer;

// A circle filling its rectangle, drawn with a one-pixel outline pen. A shape has
// no window of its own: the layer that holds it draws it, so that showing or
// hiding it repaints its own pixels and nothing else, and asks the window system
// nothing (a widget shown under the pointer makes Qt ask the X server where the
// pointer is).
class Shape
{
public:
    const QString &Name() const { return name_; }
    // In the coordinates of the layer's parent.
    QRect Geometry() const;
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    // Limits drawing, and so repainting, to the part of the rectangle given in the
    // shape's own coordinates.
    void SetMask(const QRegion &mask);
    void ClearMask();

private:
    friend class ShapeLayer;
    Shape(ShapeLayer &layer, const QString &name, const QRect &geometry, const QColor &fill,
          const QColor &outline);
    void Draw(QPainter &painter, qreal ratio);
    void DrawCircle(QPainter &painter) const;
    const QImage &Drawing(qreal ratio);

    ShapeLayer &layer_;
    QString name_;
    QRect rect_;    // in the layer's coordinates
    QRegion drawn_; // the rectangle, or the part of it the mask leaves
    QColor fill_;
    QColor outline_;
    bool visible_ = true;
    QImage drawing_; // the drawn part, transparent around the circle
};

// The control that draws shapes, in the order they were added, each above the
// ones before. It is opaque: it draws the window's background and the part of a
// picture it covers itself, so that the control beneath does not repaint under it.
class ShapeLayer : public QWidget
{
    Q_OBJECT
public:
    ShapeLayer(QWidget *parent, const QString &name, const QRect &geometry);
    ~ShapeLayer() override;

    // geometry in the coordinates of the layer's parent, which the layer keeps;
    // a shape starts visible.
    Shape *AddShape(const QString &name, const QRect &geometry, const QColor &fill,
                    const QColor &outline);
    // The picture of the control beneath, whose top-left corner is at origin in the
    // coordinates of the layer's parent, drawn opaque under the shapes.
    void SetBackdrop(const Picture &picture, QPoint origin);

    // What screen readers read of the layer, made each time they ask, so that the
    // words may change without an event.
    std::function<QString()> LiveText;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    friend class Shape;
    void Repaint(const Shape &shape);

    std::vector<std::unique_ptr<Shape>> shapes_;
    Picture backdrop_;
    QPoint backdropOrigin_;
};

} // namespace toolkit
