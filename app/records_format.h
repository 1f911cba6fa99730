// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/records_table.h"
#include "toolkit/error.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>

// The records file's format, the same on every platform: twenty 8-bit lines, the
// table's entries in turn, each ending in CR LF; and the messages of its failures.

constexpr const char *kRecordsFileName = "4ts8h3.cdt";
// The largest file the load reads: fifty times the 5 KB of twenty 255-character
// lines, and small enough that the slowest label texts it can give (NUL bytes,
// which no font has) are drawn within half a second.
constexpr qint64 kMaxRecordsFileSize = 256 << 10;
// The longest entry the load takes: twenty of them with their line ends fit in the
// largest file. So whatever table the load took, with results entered (a name of
// at most 255 characters and a score), is saved within that size and loads again.
constexpr qsizetype kMaxEntrySize = kMaxRecordsFileSize / kRecordEntries - 2;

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

// Reads the twenty entries into table, each one as soon as it is read, so that an
// error of the source leaves the entries before it in table. Returns false at the
// first entry longer than kMaxEntrySize, which is not stored, and reads no further.
[[nodiscard]] bool ReadRecords(LineReader &reader, RecordsTable &table);

// Reads a whole records file from read: its twenty entries into table as ReadRecords
// does, then the rest of the file, for its size only. Throws tooLarge as soon as
// read has given more than kMaxRecordsFileSize bytes, or at an entry longer than
// kMaxEntrySize.
void ReadRecordsFile(const LineReader::Source &read, const toolkit::Error &tooLarge,
                     RecordsTable &table);

// The exact bytes of the file: each entry followed by CR LF.
QByteArray SerializeRecords(const RecordsTable &table);

// The failures the messages tell apart. Each platform maps its own error numbers
// onto them; the number in "I/O error %d" is the platform's.
enum class IoFailure { FileNotFound, PathNotFound, TooManyOpenFiles, AccessDenied, Other };

// "File not found", "Invalid filename", "Too many open files", "File access denied",
// or "I/O error" and the error number for any other failure.
QString IoErrorMessage(IoFailure failure, int errorNumber);
