// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the records file's line reader, once as a file read
// delivers them and once in small pieces, and checks every line it returns.

#include "app/records_format.h"

#include <QByteArrayList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kLinesPastTheEnd = 3;

[[noreturn]] void Fail(const char *what, int lineIndex)
{
    std::fprintf(stderr, "line reader: %s (line %d)\n", what, lineIndex);
    std::abort();
}

// Delivers the data in pieces: as much as asked for, or, when split, pieces of
// 1 to 8 bytes whose sizes the data itself chooses.
LineReader::Source SourceOver(const QByteArray &data, bool split)
{
    return [&data, split, offset = qsizetype(0)](char *buffer, std::size_t size) mutable {
        const qsizetype left = data.size() - offset;
        qsizetype count = std::min<qsizetype>(qsizetype(size), left);
        if (split && count > 0)
            count = std::min<qsizetype>(count, (static_cast<unsigned char>(data[offset]) & 7) + 1);
        std::copy_n(data.constData() + offset, count, buffer);
        offset += count;
        return static_cast<std::size_t>(count);
    };
}

// Line i as the header describes it: LF ends a line, every CR is dropped, a
// Ctrl-Z ends the text of its line, and a read past the end gives an empty text.
QByteArray ExpectedLine(const QByteArrayList &pieces, int index)
{
    if (index >= pieces.size())
        return QByteArray();
    QByteArray line = pieces[index];
    const qsizetype ctrlZ = line.indexOf('\x1A');
    if (ctrlZ >= 0)
        line.truncate(ctrlZ);
    return line.replace('\r', QByteArray());
}

void CheckReader(const QByteArray &data, bool split)
{
    const QByteArrayList pieces = data.split('\n');
    const int lines = std::max<int>(kRecordEntries, int(pieces.size())) + kLinesPastTheEnd;
    LineReader reader(SourceOver(data, split));
    qsizetype bytesRead = 0;
    for (int index = 0; index < lines; ++index) {
        const QByteArray line = reader.ReadLine();
        if (line.contains('\n'))
            Fail("LF in a line", index);
        if (line.contains('\r'))
            Fail("CR in a line", index);
        if (line.contains('\x1A'))
            Fail("Ctrl-Z in a line", index);
        bytesRead += line.size();
        if (bytesRead > data.size())
            Fail("more bytes read than given", index);
        if (line != ExpectedLine(pieces, index))
            Fail("line differs from the split of the input", index);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    const QByteArray data(reinterpret_cast<const char *>(bytes), qsizetype(size));
    CheckReader(data, false);
    CheckReader(data, true);
    return 0;
}
