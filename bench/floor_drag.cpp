// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for a drag: a window of the board window's size that takes the pointer
// moves made with the button held and paints nothing for them.

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace {

class HeldButton : public QWidget
{
protected:
    void mouseMoveEvent(QMouseEvent *event) override { last_ = event->position().toPoint(); }

private:
    QPoint last_;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    HeldButton window;
    window.setWindowTitle(QStringLiteral("Floor: held button"));
    window.resize(289, 317);
    window.show();
    return application.exec();
}
