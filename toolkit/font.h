// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

namespace toolkit {

// The one font of the windows and of the boxes they open: an 11-pixel sans serif,
// standing in for an 8-point one at 96 pixels per inch.
QFont WindowFont();

// Makes the window font's family available to Qt where the system lacks it.
void InstallWindowFont();

} // namespace toolkit
