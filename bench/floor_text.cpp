// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for start-up and memory of a window that shows text: the empty
// window with one label, which makes Qt build the font database and its first
// font engine before the window is mapped, as any window showing text does.

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Floor: text window"));
    window.resize(273, 177);
    QLabel label(QString::fromUtf8("Рекорды"), &window);
    label.adjustSize();
    window.show();
    return application.exec();
}
