// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPushButton>

namespace toolkit {

// A push button that Return and Enter press when it has the focus, as Space does;
// a plain QPushButton takes them only in a dialog.
class PushButton : public QPushButton
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace toolkit
