// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/records_format.h"

#include <utility>

namespace {

// Turns the bytes of a records file into table entries and back, and words the failures.
// ReadRecordsFile puts a BoundedReader beneath a LineReader, so the size limit counts raw bytes as
// the source gives them, including those the line rules later drop. SerializeRecords writes what
// ReadRecords takes in, and neither touches a file itself.
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kCtrlZ = '\x1A';

// Reads through a source, failing as a file too large once it has given more than
// the largest records file.
class BoundedReader
{
public:
    BoundedReader(const LineReader::Source &read, const toolkit::Error &tooLarge)
        : read_(read)
        , tooLarge_(tooLarge)
    { }

    std::size_t Read(char *buffer, std::size_t size)
    {
        const std::size_t count = read_(buffer, size);
        // Checked before the subtraction, so left_ never goes negative. Exactly 262144 bytes pass
        // and bring it to 0; one byte more throws.
        if (qint64(count) > left_)
            throw tooLarge_;
        left_ -= qint64(count);
        return count;
    }

    void Drain()
    {
        char buffer[4096];
        while (Read(buffer, sizeof buffer) > 0) { }
    }

private:
    // Held by reference, so the source and the error must outlive the reader, as ReadRecordsFile's
    // parameters do.
    const LineReader::Source &read_;
    const toolkit::Error &tooLarge_;
    qint64 left_ = kMaxRecordsFileSize;
};

} // namespace

LineReader::LineReader(Source source)
    : source_(std::move(source))
{ }

// A CR is never part of the text: before LF it belongs to the line end, and
// anywhere else it is dropped. So every CR is skipped and LF alone ends the line.
QByteArray LineReader::ReadLine()
{
    QByteArray text;
    bool textEnded = false;
    char byte;
    while (NextByte(byte)) {
        if (byte == kLineFeed)
            break;
        // The loop still runs on to the line feed, so the next call starts on a fresh line: "AB",
        // Ctrl-Z, "CD", LF, "EF" gives "AB" and then "EF".
        if (byte == kCtrlZ)
            textEnded = true;
        if (!textEnded && byte != kCarriageReturn)
            text.append(byte);
    }
    return text;
}

bool LineReader::NextByte(char &byte)
{
    if (position_ == filled_) {
        if (atEnd_)
            return false;
        filled_ = source_(buffer_, sizeof buffer_);
        position_ = 0;
        if (filled_ == 0) {
            atEnd_ = true;
            return false;
        }
    }
    byte = buffer_[position_++];
    return true;
}

bool ReadRecords(LineReader &reader, RecordsTable &table)
{
    for (int index = 0; index < kRecordEntries; ++index) {
        QByteArray entry = reader.ReadLine();
        // The limit is 262144 / 20 - 2 = 13105 bytes, measured after CRs and any text behind a
        // Ctrl-Z are dropped.
        if (entry.size() > kMaxEntrySize)
            return false;
        table.Entry(index) = std::move(entry);
    }
    return true;
}

void ReadRecordsFile(const LineReader::Source &read, const toolkit::Error &tooLarge,
                     RecordsTable &table)
{
    BoundedReader bounded(read, tooLarge);
    LineReader reader(
            [&bounded](char *buffer, std::size_t size) { return bounded.Read(buffer, size); });
    if (!ReadRecords(reader, table))
        throw tooLarge;
    // Bytes the LineReader buffered past the twentieth line are already counted, so this goes on
    // from the source. After a short file it asks the source once more, which must then give 0
    // again.
    bounded.Drain();
}

QByteArray SerializeRecords(const RecordsTable &table)
{
    QByteArray bytes;
    for (int index = 0; index < kRecordEntries; ++index)
        bytes += table.Entry(index) + "\r\n";
    return bytes;
}

QString IoErrorMessage(IoFailure failure, int errorNumber)
{
    switch (failure) {
    case IoFailure::FileNotFound:
        return QStringLiteral("File not found");
    case IoFailure::PathNotFound:
        return QStringLiteral("Invalid filename");
    case IoFailure::TooManyOpenFiles:
        return QStringLiteral("Too many open files");
    case IoFailure::AccessDenied:
        return QStringLiteral("File access denied");
    case IoFailure::Other:
        // Only this case puts the number in the text: 27 gives "I/O error 27".
        break;
    }
    return QStringLiteral("I/O error %1").arg(errorNumber);
}
