// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/group_box.h"

#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

namespace toolkit {
namespace {

// Draws a titled frame by hand in place of the style's group box. The paint handler asks TitleRect
// for the title's place, keeps the frame out of it, then draws the title there. Measuring and
// drawing share one set of flags, so the gap matches the text.
constexpr int kTitleIndent = 8;
constexpr int kTitleFlags =
        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic;

} // namespace

GroupBox::GroupBox(QWidget *parent, const QString &name, const QRect &geometry, const QString &title)
    : QGroupBox(title, parent)
{
    setObjectName(name);
    setGeometry(geometry);
}

void GroupBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect title = TitleRect();
    // The etched line pair sits just above the title's middle.
    const int lineTop = fontMetrics().height() / 2 - 1;
    // Leaves the title's rectangle unpainted, so the window's own background shows behind the
    // text.
    painter.setClipRegion(QRegion(rect()).subtracted(title));
    qDrawShadeRect(&painter, QRect(0, lineTop, width(), height() - lineTop), palette(), true);
    painter.setClipping(false);
    style()->drawItemText(&painter, title, kTitleFlags, palette(), isEnabled(), this->title(),
                          QPalette::WindowText);
}

QRect GroupBox::TitleRect() const
{
    // An empty rectangle takes nothing from the clip region, so an untitled box gets an unbroken
    // top line.
    if (title().isEmpty())
        return QRect();
    const QSize size = fontMetrics().size(kTitleFlags, title());
    return QRect(QPoint(kTitleIndent, 0), size);
}

} // namespace toolkit
