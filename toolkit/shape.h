// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

namespace toolkit {

// A circle filling the control's rectangle, drawn with a one-pixel outline pen.
class Shape : public QWidget
{
    Q_OBJECT
public:
    Shape(QWidget *parent, const QString &name, const QRect &geometry, const QColor &fill,
          const QColor &outline);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor fill_;
    QColor outline_;
};

} // namespace toolkit
