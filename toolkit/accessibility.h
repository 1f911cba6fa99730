// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleInterface>

namespace toolkit {

// What screen readers read of the toolkit's controls; installed by the Application.
QAccessibleInterface *ToolkitAccessible(const QString &className, QObject *object);

} // namespace toolkit
