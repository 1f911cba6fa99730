#pragma once

#include <QByteArray>

#include <array>
#include <cstddef>
#include <functional>

// The records file: twenty 8-bit lines, name and score of ranks 1 to 10 in turn,
// each ending in CR LF. Failures throw toolkit::Error with the messages below.

constexpr const char *kRecordsFileName = "4ts8h3.cdt";
constexpr int kRecordEntries = 20;

using RecordEntries = std::array<QByteArray, kRecordEntries>;

// The message for an operating-system error number: "File not found",
// "Invalid filename", "Too many open files", "File access denied", "I/O error %d".
QString IoErrorMessage(int errorNumber);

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
// so that an error leaves the entries before it stored.
void LoadRecords(const char *path,
                 const std::function<void(int index, const QByteArray &line)> &store);

// The exact bytes of the file: each entry followed by CR LF.
QByteArray SerializeRecords(const RecordEntries &entries);

// Replaces path with the entries. The bytes go to a new file in the same folder,
// which is flushed to the disk before it takes the old one's place; on any failure
// the old file stays whole and the new one is removed.
void SaveRecords(const char *path, const RecordEntries &entries);
