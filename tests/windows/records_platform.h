// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The records store's messages that carry this platform's own error numbers, for
// the suites that run on every platform. This file is the Windows one; CMake puts
// the folder of the platform's on the include path.

#include <QString>

// A records file larger than the load takes: ERROR_FILE_TOO_LARGE.
inline const QString kFileTooLargeMessage = QStringLiteral("I/O error 223");
// A save over a folder: ERROR_ACCESS_DENIED.
inline const QString kSaveOverFolderMessage = QStringLiteral("File access denied");
