// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/focus_frame.h"

#include <QPainter>

namespace toolkit {
namespace {

constexpr int kRings = 3;

} // namespace

FocusFrame::FocusFrame(QWidget *parent, const QString &name, const QSize &size)
    : QWidget(parent)
{
    setObjectName(name);
    resize(size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Only the rings are the frame's own: the control beneath shows through the rest.
    const QRect inside = rect().adjusted(kRings, kRings, -kRings, -kRings);
    setMask(QRegion(rect()).subtracted(QRegion(inside)));
    hide();
}

void FocusFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Qt::GlobalColor colours[kRings] = {Qt::black, Qt::white, Qt::black};
    for (int ring = 0; ring < kRings; ++ring) {
        painter.setPen(colours[ring]);
        painter.drawRect(rect().adjusted(ring, ring, -ring - 1, -ring - 1));
    }
}

} // namespace toolkit
