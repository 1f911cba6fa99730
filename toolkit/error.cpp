// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/error.h"

namespace toolkit {

// The UTF-8 bytes are kept as a member because what() returns a pointer into them.
Error::Error(QString message)
    : message_(std::move(message))
    , utf8_(message_.toUtf8())
{ }

QString ErrorBoxText(const QString &message)
{
    // "Failed" gains a stop; "Failed!" does not.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

} // namespace toolkit
