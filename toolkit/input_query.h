// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace toolkit {

// The modal text-input box: caption, word-wrapped prompt, a one-line field of at
// most 255 characters holding the default text all selected, "OK" (Enter) and
// "Cancel" (Esc). Returns the field's text on OK and the default text otherwise.
// Texts are 8-bit Windows-1251. The field takes no line breaks and no Ctrl-Z, so
// an answer always fits on one line of a text file. Timers go on while it is open.
QByteArray InputQuery(const QString &caption, const QString &prompt, const QByteArray &defaultText);

} // namespace toolkit
