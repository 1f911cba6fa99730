// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <ostream>
#include <string_view>

namespace {

constexpr int kUsageError = 2;

constexpr std::string_view kUsage = R"(Usage: kugelix [--help | --version]
A ball puzzle: line up five balls of one colour on a board of 8 by 8 cells.

  -h, --help     print this help and exit
      --version  print the version and exit

The ten best results are kept in 4ts8h3.cdt in the folder the game is started
in; the installed kugelix command starts it in $XDG_DATA_HOME/kugelix (by
default ~/.local/share/kugelix). The first start reports "File not found."
and shows the default table.

Keys: Tab goes through the level buttons and the ranks of the table; Space,
Return or Enter presses a button. On the board the arrows move the cursor, Home
and End go to the ends of its row, Space or Return lifts and drops a ball,
Escape puts it back; Alt+F4 closes the board and Return answers the name prompt.
)";

} // namespace

std::optional<int> AnswerCommandLine(int argc, const char *const argv[], std::ostream &out,
                                     std::ostream &err)
{
    bool help = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument != "--version") {
            err << "kugelix: " << (argument[0] == '-' ? "unknown option" : "unexpected argument")
                << " '" << argument << "'\nTry 'kugelix --help'.\n";
            return kUsageError;
        }
    }
    if (argc < 2)
        return std::nullopt;
    if (help)
        out << kUsage;
    else
        out << "kugelix " KUGELIX_VERSION "\n";
    return 0;
}
