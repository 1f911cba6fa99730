// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for start-up, memory and an idle main window: a Qt window with no
// content and no timer, measured beside the program by run.sh.

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Floor: empty window"));
    window.resize(273, 177);
    window.show();
    return application.exec();
}
