// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for a drag that shows the ball: a window of the board window's size
// whose one widget paints a background picture and, with the button held, a
// ball of the board's size at the pointer, repainting the ball's old and new
// squares on each move. It is the least that a Qt Widgets window pays for one
// repaint per pointer move, as the floor of a drag that shows nothing is for the
// move alone.

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace {

constexpr int kBallSide = 32;
constexpr int kCellPitch = 35;

QPixmap Background(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(192, 192, 192));
    QPainter painter(&image);
    painter.setPen(Qt::black);
    for (int line = kCellPitch - 1; line < size.width(); line += kCellPitch) {
        painter.drawLine(line, 0, line, size.height() - 1);
        painter.drawLine(0, line, size.width() - 1, line);
    }
    return QPixmap::fromImage(image);
}

// A red ball on a transparent square, drawn as the board's keyed pictures are.
QPixmap Ball()
{
    QImage image(kBallSide, kBallSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::red);
    painter.drawEllipse(1, 1, kBallSide - 2, kBallSide - 2);
    return QPixmap::fromImage(image);
}

class DragPaint : public QWidget
{
public:
    DragPaint()
        : ball_(Ball())
    {
        resize(289, 317);
        background_ = Background(size());
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawPixmap(0, 0, background_);
        if (held_)
            painter.drawPixmap(at_, ball_);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        held_ = true;
        MoveBall(event->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent *event) override { MoveBall(event->position().toPoint()); }

private:
    void MoveBall(QPoint pointer)
    {
        update(QRect(at_, ball_.size()));
        at_ = pointer - QPoint(kBallSide / 2, kBallSide / 2);
        update(QRect(at_, ball_.size()));
    }

    QPixmap background_;
    QPixmap ball_;
    QPoint at_;
    bool held_ = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    DragPaint window;
    window.setWindowTitle(QStringLiteral("Floor: painted drag"));
    window.show();
    return application.exec();
}
