// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/form.h"

#include "toolkit/error.h"
#include "toolkit/font.h"
#include "toolkit/label.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QShowEvent>

namespace toolkit {
namespace {

// Forms and labels are plain QWidgets, which screen readers would take for
// fillers: forms read as windows, labels as static text.
QAccessibleInterface *ToolkitAccessible(const QString &className, QObject *object)
{
    if (!object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (className == QLatin1String(Form::staticMetaObject.className()))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == QLatin1String(Label::staticMetaObject.className()))
        return new QAccessibleWidget(widget, QAccessible::StaticText);
    return nullptr;
}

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
