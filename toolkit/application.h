// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QColor>

namespace toolkit {

// The application: its name is the title of the error box; screen readers read its
// forms as windows and its labels as static text. Its palette is ReadablePalette's
// for the darkest of the colours its windows' texts keep. Terminate ends the event
// loop, which returns status; the windows then close without raising their close
// handlers.
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv, const QString &title, const QColor &darkestFixedText);

    static void Terminate(int status = 0);
    static bool Terminated();

private:
    bool terminated_ = false;
};

} // namespace toolkit
