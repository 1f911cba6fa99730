// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

namespace toolkit {

// The modal text-input box: caption, word-wrapped prompt, a one-line field of at
// most 255 characters holding the default text all selected, "OK" (Enter) and
// "Cancel" (Esc). It belongs to (is transient for) owner's window. Texts are 8-bit
// Windows-1251. The field takes no line breaks and no Ctrl-Z, so an answer always
// fits on one line of a text file. Timers go on while it is open.
//
// answered receives the answer exactly once, before InputQuery returns: the
// field's text on OK and the default text otherwise, or, when AnswerOpenQuery
// comes first, the field's text. An error it raises leaves InputQuery.
void InputQuery(QWidget *owner, const QString &caption, const QString &prompt,
                const QByteArray &defaultText,
                const std::function<void(const QByteArray &answer)> &answered);

// For a program that ends while the input box is open: answers it as its OK would,
// so that what the player typed counts. An error the answer raises is dropped, as
// the program ends regardless. Does nothing when no box is open. Also runs at an
// exit forced while a box is open (after a lost display).
void AnswerOpenQuery();

} // namespace toolkit
