// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/picture.h"

// Registers the compiled-in pictures and icon of the static library; the pictures
// below call it themselves.
void LoadAssetResources();

// The pictures compiled into the program, each with its twice-size drawing.
toolkit::Picture BoardBackground();
// code 1 to 8.
toolkit::Picture BallPicture(int code);
