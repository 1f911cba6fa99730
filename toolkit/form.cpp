// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/form.h"

#include "toolkit/error.h"
#include "toolkit/font.h"

#include <QCloseEvent>
#include <QShowEvent>

namespace toolkit {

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
    if (mainForm_)
        Application::Terminate();
}

} // namespace toolkit
