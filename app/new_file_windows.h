// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/file_io_windows.h"

#include <QByteArray>

#include <string>

// The file a save writes before it takes the place of the old one: created beside
// the target under a fresh random name that no other file has (CREATE_NEW), and
// held open, shared with no other writer, until it is in place. A later save can
// therefore tell a file a killed save left behind (its handle went with its
// process) from one that another running copy is still writing.
class NewFile
{
public:
    explicit NewFile(const std::wstring &target);
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;
    // Removes the file unless it has taken the target's place.
    ~NewFile();

    // Writes the bytes and flushes them to the disk.
    void WriteAndFlush(const QByteArray &bytes);
    // Puts the complete file in the target's place in one step.
    void Replace();

private:
    std::wstring target_;
    std::wstring name_;
    Handle file_;
    bool placed_ = false;
};

// Removes the files beside target that killed saves left behind, those that no
// running save holds. Best effort: what cannot be listed or opened stays.
void RemoveLeftovers(const std::wstring &target);
