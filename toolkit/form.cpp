// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/form.h"

#include "toolkit/accessibility.h"
#include "toolkit/error.h"
#include "toolkit/font.h"
#include "toolkit/input_query.h"
#include "toolkit/palette.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QShowEvent>

#include <cstdlib>

namespace toolkit {
namespace {

// Qt's X11 backing store sends each repaint through shared memory and, before it
// paints again where the last repaint may still be read, waits for the X server: a
// round trip on every pointer move of a drag. Through the socket there is no wait,
// and a whole window's picture costs no more (bench/run.sh measures both). Only
// Qt's X11 platform reads the variable; one the user has set stays.
int &WithSocketRepaints(int &argc)
{
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    return argc;
}

} // namespace

Application::Application(int &argc, char **argv, const QString &title)
    : QApplication(WithSocketRepaints(argc), argv)
{
    setApplicationName(title);
    QAccessible::installFactory(ToolkitAccessible);
    setQuitOnLastWindowClosed(false);
    // Set only where it changes the desktop's: a palette once set stays, and the
    // desktop's own should follow its changes.
    const QPalette readable = ReadablePalette(palette());
    if (readable != palette())
        setPalette(readable);
}

void Application::Terminate(int status)
{
    if (auto *application = qobject_cast<Application *>(qApp))
        application->terminated_ = true;
    QCoreApplication::exit(status);
}

bool Application::Terminated()
{
    auto *application = qobject_cast<Application *>(qApp);
    return application && application->terminated_;
}

// The exit handler is made when the first box opens, after everything that the box
// and the labels its answer changes use: exit handlers run in the reverse order of
// their making, so this one answers while those still work.
std::function<void()> Application::SwapOpenQuery(std::function<void()> answer)
{
    auto *application = qobject_cast<Application *>(qApp);
    if (!application)
        return {};
    if (answer && !application->answersAtExit_)
        application->answersAtExit_ = std::atexit(&Application::AnswerAtExit) == 0;
    std::swap(application->openQuery_, answer);
    return answer;
}

void Application::AnswerAtExit()
{
    AnswerOpenQuery();
}

Form::Form(const QString &name, const QString &caption, const QPoint &position,
           const QSize &clientSize)
{
    setObjectName(name);
    setWindowTitle(caption);
    setFont(WindowFont());
    move(position);
    resize(clientSize);
}

void Form::ShowForm()
{
    if (isHidden()) {
        show();
        // The keyboard goes to the shown form, also where the window manager
        // would leave it with the form it came from.
        activateWindow();
        return;
    }
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void Form::showEvent(QShowEvent *event)
{
    // A window restored by the window system is no change from hidden to visible.
    if (!event->spontaneous() && OnShow)
        Dispatch(this, OnShow);
    QWidget::showEvent(event);
}

void Form::closeEvent(QCloseEvent *event)
{
    if (Application::Terminated()) {
        event->accept();
        return;
    }
    if (OnClose && !Dispatch(this, OnClose)) {
        event->ignore();
        return;
    }
    event->accept();
    // A close handler may have ended the program itself, with a status of its own.
    if (mainForm_ && !Application::Terminated())
        Application::Terminate();
}

} // namespace toolkit
