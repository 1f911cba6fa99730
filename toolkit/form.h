// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Closing the main form terminates the application.
#include "toolkit/application.h"

#include <QWidget>

#include <functional>

namespace toolkit {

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
