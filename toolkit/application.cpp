// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/application.h"

#include "toolkit/accessibility.h"
#include "toolkit/palette.h"

#include <QAccessible>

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

Application::Application(int &argc, char **argv, const QString &title,
                         const QColor &darkestFixedText)
    : QApplication(WithSocketRepaints(argc), argv)
{
    setApplicationName(title);
    QAccessible::installFactory(ToolkitAccessible);
    setQuitOnLastWindowClosed(false);
    // Set only where it changes the desktop's: a palette once set stays, and the
    // desktop's own should follow its changes.
    const QPalette readable = ReadablePalette(palette(), darkestFixedText);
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

} // namespace toolkit
