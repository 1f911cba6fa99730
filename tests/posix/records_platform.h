// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The records store's messages that carry this platform's own error numbers, for
// the suites that run on every platform. This file is the POSIX one; CMake puts
// the folder of the platform's on the include path.

#include <QString>

// A records file larger than the load takes: EFBIG.
inline const QString kFileTooLargeMessage = QStringLiteral("I/O error 27");
// A save over a folder that holds something: EISDIR.
inline const QString kSaveOverFolderMessage = QStringLiteral("I/O error 21");
