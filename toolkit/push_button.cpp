// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/push_button.h"

#include <QKeyEvent>

namespace toolkit {

// Turns Return or Enter, alone or from the keypad, into one click however long it is held; other
// keys go to QPushButton.
void PushButton::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || event->modifiers() & ~Qt::KeypadModifier) {
        QPushButton::keyPressEvent(event);
        return;
    }
    if (!event->isAutoRepeat())
        click();
}

} // namespace toolkit
