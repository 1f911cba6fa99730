// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/shape.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace toolkit {
namespace {

bool IsWhole(qreal ratio)
{
    return ratio == std::floor(ratio);
}

} // namespace

Shape::Shape(Key, ShapeLayer &layer, std::size_t index)
    : layer_(layer)
    , index_(index)
{ }

const QString &Shape::Name() const
{
    return layer_.looks_[index_].name;
}

QRect Shape::Geometry() const
{
    return layer_.places_[index_].rect.translated(layer_.pos());
}

bool Shape::Visible() const
{
    return layer_.places_[index_].visible;
}

void Shape::SetVisible(bool visible)
{
    layer_.SetVisible(index_, visible);
}

void Shape::SetMask(const QRegion &mask)
{
    layer_.SetMask(index_, mask);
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
    const QRect rect = geometry.translated(-pos());
    places_.push_back({rect, true});
    looks_.push_back({name, QRegion(rect), fill, outline, QImage()});
    shapes_.emplace_back(Shape::Key(), *this, shapes_.size());
    Repaint(shapes_.size() - 1);
    return &shapes_.back();
}

void ShapeLayer::SetBackdrop(const Picture &picture, QPoint origin)
{
    backdrop_ = picture;
    backdropOrigin_ = origin;
    background_ = QPixmap();
    update();
}

void ShapeLayer::SetVisible(std::size_t index, bool visible)
{
    bool &shown = places_[index].visible;
    if (visible == shown)
        return;
    shown = visible;
    Repaint(index);
}

void ShapeLayer::SetMask(std::size_t index, const QRegion &mask)
{
    Repaint(index);
    const QRect &rect = places_[index].rect;
    Look &look = looks_[index];
    look.drawn = mask.isEmpty() ? QRegion(rect) : mask.translated(rect.topLeft()).intersected(rect);
    look.drawing = QImage();
    Repaint(index);
}

void ShapeLayer::Repaint(std::size_t index)
{
    const QRegion &drawn = looks_[index].drawn;
    if (drawn.rectCount() == 1)
        update(drawn.boundingRect());
    else
        update(drawn);
}

void ShapeLayer::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        background_ = QPixmap();
    QWidget::changeEvent(event);
}

void ShapeLayer::resizeEvent(QResizeEvent *event)
{
    background_ = QPixmap();
    QWidget::resizeEvent(event);
}

// Draws only the shapes that reach into the repainted area.
void ShapeLayer::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    DrawBackground(painter, event->region(), ratio);
    for (std::size_t index = 0; index < places_.size(); ++index) {
        const Place &place = places_[index];
        if (place.visible && event->rect().intersects(place.rect)
            && event->region().intersects(looks_[index].drawn))
            DrawShape(painter, index, ratio);
    }
}

// At a whole pixel ratio the window's background and the backdrop are copied from
// one drawing of the whole layer, made once: a copy in place of a fill and a copy.
// At other ratios a copy would land between device pixels, so both are drawn in
// place.
void ShapeLayer::DrawBackground(QPainter &painter, const QRegion &region, qreal ratio)
{
    if (IsWhole(ratio))
        DrawPixmapByRectangles(painter, region, QPoint(), Background(ratio));
    else
        DrawBackdrop(painter, *this, region, backdrop_, backdropOrigin_);
}

const QPixmap &ShapeLayer::Background(qreal ratio)
{
    if (!background_.isNull() && background_.devicePixelRatio() == ratio)
        return background_;
    background_ = QPixmap(size() * ratio);
    background_.setDevicePixelRatio(ratio);
    QPainter painter(&background_);
    DrawBackdrop(painter, *this, QRegion(rect()), backdrop_, backdropOrigin_);
    return background_;
}

// At a whole pixel ratio the shape is copied from its drawing, made once: a copy
// costs a fraction of a circle drawn through a clip. At other ratios a copy would
// land between device pixels, so the circle is drawn in place.
void ShapeLayer::DrawShape(QPainter &painter, std::size_t index, qreal ratio)
{
    const QRegion &drawn = looks_[index].drawn;
    if (IsWhole(ratio)) {
        painter.drawImage(drawn.boundingRect().topLeft(), Drawing(index, ratio));
        return;
    }
    painter.save();
    if (drawn.rectCount() == 1)
        painter.setClipRect(drawn.boundingRect());
    else
        painter.setClipRegion(drawn);
    DrawCircle(painter, index);
    painter.restore();
}

void ShapeLayer::DrawCircle(QPainter &painter, std::size_t index) const
{
    const Look &look = looks_[index];
    painter.setPen(QPen(look.outline, 1));
    painter.setBrush(look.fill);
    painter.drawEllipse(places_[index].rect.adjusted(0, 0, -1, -1));
}

const QImage &ShapeLayer::Drawing(std::size_t index, qreal ratio)
{
    Look &look = looks_[index];
    if (!look.drawing.isNull() && look.drawing.devicePixelRatio() == ratio)
        return look.drawing;
    const QRect bounds = look.drawn.boundingRect();
    look.drawing = QImage(bounds.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    look.drawing.setDevicePixelRatio(ratio);
    look.drawing.fill(Qt::transparent);
    QPainter painter(&look.drawing);
    painter.translate(-bounds.topLeft());
    painter.setClipRegion(look.drawn);
    DrawCircle(painter, index);
    return look.drawing;
}

} // namespace toolkit
