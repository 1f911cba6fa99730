// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/file_io_posix.h"

#include <QByteArray>

// The file a save writes before it takes the place of the old one. Only this save
// made it, under a name nobody else can have chosen, and never through a link, so
// nothing else in the folder is ever opened for writing. Where the file system
// allows, it has no name until it is complete, so that a killed save leaves nothing
// behind; elsewhere it is created under a fresh random name at once. It is locked
// while its save holds it, so that a later save can tell a file a killed save left
// behind from one that another running copy is still writing.
class NewFile
{
public:
    // A new file in target's folder, created with the default permissions under the
    // umask: an unnamed one, or a named one where the folder or the system (without
    // /proc) cannot have it.
    explicit NewFile(const QByteArray &target);
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;
    // Removes the file's name unless it has taken the target's place.
    ~NewFile();

    int Get() const { return file_.Get(); }
    // Puts the complete, synced file in the target's place, then flushes the folder
    // as far as it can: once the rename is done, the file is in place.
    void Replace();

private:
    bool CreateUnnamed();
    void CreateNamed();
    void LinkUnnamed();

    QByteArray target_;
    QByteArray name_; // empty while the file has no name
    Descriptor file_;
    bool placed_ = false;
};

// Removes the files beside target that killed saves left behind, those that no
// running save holds. Best effort: what cannot be listed or opened stays.
void RemoveLeftovers(const QByteArray &target);
