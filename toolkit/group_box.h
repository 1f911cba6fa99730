// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>

namespace toolkit {

// A group box in the classic look: an etched frame whose top line runs through the
// middle of the title, which interrupts it, and an inside of the window's own
// colour. Controls inside it are placed by hand; it has no layout.
class GroupBox : public QGroupBox
{
    Q_OBJECT
public:
    GroupBox(QWidget *parent, const QString &name, const QRect &geometry, const QString &title);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect TitleRect() const;
};

} // namespace toolkit
