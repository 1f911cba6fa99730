// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/picture.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QWidget>

#include <cstddef>
#include <deque>
#include <functional>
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
    // Only a layer makes the key, and so a shape.
    class Key
    {
        friend class ShapeLayer;
        explicit Key() = default;
    };
    Shape(Key, ShapeLayer &layer, std::size_t index);

    const QString &Name() const;
    // In the coordinates of the layer's parent.
    QRect Geometry() const;
    bool Visible() const;
    void SetVisible(bool visible);
    // Limits drawing, and so repainting, to the part of the rectangle given in the
    // shape's own coordinates.
    void SetMask(const QRegion &mask);
    void ClearMask();

private:
    ShapeLayer &layer_;
    std::size_t index_;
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
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class Shape;

    // What a tick that shows or hides a shape reads of every shape, kept in one
    // short array, apart from what only drawing a shape needs.
    struct Place
    {
        QRect rect; // in the layer's coordinates
        bool visible = true;
    };
    struct Look
    {
        QString name;
        QRegion drawn; // the rectangle, or the part of it the mask leaves
        QColor fill;
        QColor outline;
        QImage drawing; // the drawn part, transparent around the circle
    };

    void SetVisible(std::size_t index, bool visible);
    void SetMask(std::size_t index, const QRegion &mask);
    void Repaint(std::size_t index);
    void DrawBackground(QPainter &painter, const QRegion &region, qreal ratio);
    const QPixmap &Background(qreal ratio);
    void DrawShape(QPainter &painter, std::size_t index, qreal ratio);
    void DrawCircle(QPainter &painter, std::size_t index) const;
    const QImage &Drawing(std::size_t index, qreal ratio);

    std::deque<Shape> shapes_; // never moved, as callers keep pointers to them
    std::vector<Place> places_;
    std::vector<Look> looks_;
    Picture backdrop_;
    QPoint backdropOrigin_;
    QPixmap background_; // the window's background with the backdrop over it
};

} // namespace toolkit
