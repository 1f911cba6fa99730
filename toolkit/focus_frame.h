// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace toolkit {

// A frame that marks the keyboard's place on a control: three one-pixel rings,
// black, white and black, along the inside of its rectangle, so that it shows on
// any colour. It draws nothing inside the rings and takes no mouse events, which
// go to the controls beneath it. Created hidden.
class FocusFrame : public QWidget
{
    Q_OBJECT
public:
    FocusFrame(QWidget *parent, const QString &name, const QSize &size);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace toolkit
