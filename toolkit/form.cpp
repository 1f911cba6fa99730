// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/form.h"

#include "toolkit/accessibility.h"
#include "toolkit/error.h"
#include "toolkit/font.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QShowEvent>

namespace toolkit {

Application::Application(int &argc, char **argv, const QString &title)
    : QApplication(argc, argv)
{
    setApplicationName(title);
    QAccessible::installFactory(ToolkitAccessible);
    setQuitOnLastWindowClosed(false);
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
        Dispatch(OnShow);
    QWidget::showEvent(event);
}

void Form::closeEvent(QCloseEvent *event)
{
    if (Application::Terminated()) {
        event->accept();
        return;
    }
    if (OnClose && !Dispatch(OnClose)) {
        event->ignore();
        return;
    }
    event->accept();
    if (mainForm_)
        Application::Terminate();
}

} // namespace toolkit
