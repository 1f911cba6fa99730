// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QWidget>

#include <functional>

namespace toolkit {

// The application: its name is the title of the error box; screen readers read its
// forms as windows and its labels as static text; its palette is ReadablePalette's. Terminate ends
// the event loop, which returns status; the windows then close without raising their close handlers.
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv, const QString &title);

    static void Terminate(int status = 0);
    static bool Terminated();

    // The input box that is open: answer gives its answer as OK would. Swapped in
    // and out by InputQuery; taken once by AnswerOpenQuery, also at an exit the
    // toolkit forces while the box is open (after a lost display).
    static std::function<void()> SwapOpenQuery(std::function<void()> answer);

private:
    static void AnswerAtExit();

    bool terminated_ = false;
    bool answersAtExit_ = false;
    std::function<void()> openQuery_;
};

// A top-level window, created hidden. Its show handler runs only when it changes
// from hidden to visible, before it is first drawn; its close handler runs on the
// user's close request, and an error raised there abandons the closing. Closing
// the main form ends the program; closing another form hides it.
class Form : public QWidget
{
    Q_OBJECT
public:
    Form(const QString &name, const QString &caption, const QPoint &position,
         const QSize &clientSize);

    // Shows the form when hidden; brings it to the front when visible.
    void ShowForm();
    void SetMainForm(bool main) { mainForm_ = main; }

    std::function<void()> OnShow;
    std::function<void()> OnClose;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool mainForm_ = false;
};

} // namespace toolkit
