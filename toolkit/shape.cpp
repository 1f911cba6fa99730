// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/shape.h"

#include <QPainter>

namespace toolkit {

Shape::Shape(QWidget *parent, const QString &name, const QRect &geometry, const QColor &fill,
             const QColor &outline)
    : QWidget(parent)
    , fill_(fill)
    , outline_(outline)
{
    setObjectName(name);
    setGeometry(geometry);
}

void Shape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(outline_, 1));
    painter.setBrush(fill_);
    painter.drawEllipse(rect().adjusted(0, 0, -1, -1));
}

} // namespace toolkit
