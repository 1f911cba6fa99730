// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/file_io.h"
#include "app/new_file.h"

#include <QByteArray>

#include <array>
#include <cstddef>
#include <functional>

// The records file: twenty 8-bit lines, name and score of ranks 1 to 10 in turn,
// each ending in CR LF. Failures throw toolkit::Error with the messages of
// IoErrorMessage.

constexpr const char *kRecordsFileName = "4ts8h3.cdt";
constexpr int kRecordEntries = 20;
// The largest file the load reads: fifty times the 5 KB of twenty 255-character
// lines, and small enough that the slowest label texts it can give (NUL bytes,
// which no font has) are drawn within half a second.
constexpr qint64 kMaxRecordsFileSize = 256 << 10;

using RecordEntries = std::array<QByteArray, kRecordEntries>;

// Splits text into lines: LF or CR LF ends a line, a lone CR is dropped, a Ctrl-Z
// ends the text of its line (the rest of that line is skipped), a last line needs
// no line end, and every read past the end gives an empty text.
class LineReader
{
public:
    // Fills buffer with up to size bytes and returns how many; 0 at the end.
    // May throw toolkit::Error.
    using Source = std::function<std::size_t(char *buffer, std::size_t size)>;

    explicit LineReader(Source source);
    QByteArray ReadLine();

private:
    bool NextByte(char &byte);

    Source source_;
    char buffer_[4096];
    std::size_t position_ = 0;
    std::size_t filled_ = 0;
    bool atEnd_ = false;
};

// Reads path line by line, handing entry i (0 to 19) to store as soon as it is read,
// so that an error leaves the entries before it stored. Only a regular file is read,
// and opening never waits: a folder fails with "I/O error 21", any other file that
// is not a regular one with "File access denied". A file of more than
// kMaxRecordsFileSize bytes fails with "I/O error 27" as soon as more has been read.
void LoadRecords(const char *path,
                 const std::function<void(int index, const QByteArray &line)> &store);

// Whether anything stands at path, a link or a folder included; also when that
// cannot be told, so that a save keeps rather than loses it.
bool SomethingAt(const char *path);

// The exact bytes of the file: each entry followed by CR LF.
QByteArray SerializeRecords(const RecordEntries &entries);

// What a save does with the file it replaces. One that could not be loaded is kept
// as path + ".bak", replacing an older one; the new file then has the default
// permissions, since the old ones may be why it could not be read.
enum class OldFile { Replace, KeepAsBackup };

// Replaces path with the entries. The bytes go to a new file in the same folder that
// only this save made (see NewFile), which is flushed to the disk before it takes
// the old one's place; on any failure the old file stays whole and the new one is
// removed. The new file has the old one's permissions if the old one is a regular
// file, else the default ones under the umask. Nothing at path is opened.
void SaveRecords(const char *path, const RecordEntries &entries, OldFile oldFile = OldFile::Replace,
                 NewFile::Kind kind = NewFile::Kind::Unnamed);
