// SPDX-License-Identifier: GPL-3.0-or-later
// A bare Qt window with no timer: the floor for the idle cost of the program,
// measured beside it by run.sh.

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare Qt window"));
    window.resize(289, 317);
    window.show();
    return application.exec();
}
