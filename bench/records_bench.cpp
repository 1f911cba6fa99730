// SPDX-License-Identifier: GPL-3.0-or-later
// Costs of hostile records: the conversion error of a 10 MB score text up to its
// error box, and the main window loading and drawing the largest records file the
// load takes. Prints one "name: value unit" line a figure, the median of several runs.

#include "app/Unit1.h"
#include "app/records_format.h"
#include "toolkit/application.h"
#include "toolkit/error.h"
#include "toolkit/text.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 5;
constexpr qsizetype kTenMegabytes = 10 * 1024 * 1024;

template<class Work>
double MedianMilliseconds(Work &&work)
{
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Closes every modal box as soon as it is shown.
void CloseModalBoxes()
{
    QTimer::singleShot(0, [] {
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
        else
            CloseModalBoxes();
    });
}

void ConversionError()
{
    // Spaces before a letter: the conversion reads the whole text before it fails.
    const QByteArray text = QByteArray(kTenMegabytes, ' ') + 'x';
    const double conversion = MedianMilliseconds([&] {
        try {
            toolkit::StrToInt(text);
        } catch (const toolkit::Error &) { }
    });
    std::printf("StrToInt of a 10 MB score text, message included: %.1f ms\n", conversion);
    const double box = MedianMilliseconds([&] {
        CloseModalBoxes();
        toolkit::Dispatch(nullptr, [&] { toolkit::StrToInt(text); });
    });
    std::printf("error box of a 10 MB score text, shown and closed: %.1f ms\n", box);
}

// Twenty of the longest entries of NUL bytes, the slowest text to lay out, filling
// the file.
void LargestFile()
{
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    RecordsTable table;
    for (int index = 0; index < kRecordEntries; ++index)
        table.Entry(index) = QByteArray(kMaxEntrySize, '\0');
    QFile file(QString::fromLatin1(kRecordsFileName));
    if (!file.open(QIODevice::WriteOnly) || file.write(SerializeRecords(table)) < 0)
        return;
    file.close();
    const double load = MedianMilliseconds([] {
        GameState game;
        TForm1 form1(game);
        form1.show();
        form1.grab();
    });
    std::printf("main window loading and drawing the largest records file: %.0f ms\n", load);
}

double PeakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).replace("kB", "").trimmed().toDouble() / 1024;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    toolkit::Application application(argc, argv, QStringLiteral("Kugelix"), TForm1::NamesColour());
    ConversionError();
    LargestFile();
    std::printf("records bench peak memory: %.1f MB VmHWM\n", PeakMegabytes());
    return 0;
}
