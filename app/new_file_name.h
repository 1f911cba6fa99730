// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

// The names a save gives the files it writes before they take the target's place:
// the target's name, ".tmp-" and 16 lower-case hexadecimal digits, fresh for each
// file. The suffix is plain ASCII, so that POSIX's byte names and Windows' wide
// ones share the scheme.

constexpr std::string_view kNewFileInfix = ".tmp-";
constexpr std::size_t kNewFileDigits = 16;

// ".tmp-" and 16 random digits from the system's source of randomness.
std::string RandomNewFileSuffix();

// Whether name (a name in the target's folder, without a folder) is one a save of
// the target called targetName gives its new files.
template<typename Char>
bool IsNewFileName(std::basic_string_view<Char> name, std::basic_string_view<Char> targetName)
{
    if (name.size() != targetName.size() + kNewFileInfix.size() + kNewFileDigits
        || name.substr(0, targetName.size()) != targetName)
        return false;
    const std::basic_string_view<Char> suffix = name.substr(targetName.size());
    const auto isLowerHexDigit = [](Char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    };
    return std::equal(kNewFileInfix.begin(), kNewFileInfix.end(), suffix.begin(),
                      [](char infix, Char c) { return c == Char(infix); })
            && std::all_of(suffix.begin() + kNewFileInfix.size(), suffix.end(), isLowerHexDigit);
}
