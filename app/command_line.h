// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <optional>

// The options answered in the terminal before any window or display is opened:
// --help (-h) and --version print to out and end with status 0; anything else
// on the command line is reported to err and ends with status 2. Without
// arguments there is nothing to answer and the game starts.
std::optional<int> AnswerCommandLine(int argc, const char *const argv[], std::ostream &out,
                                     std::ostream &err);
