// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

// `fichora --help` and `fichora --version` print and end before any window
// or display is asked for: the exit code, or nothing when the window is to
// open. Every other argument is left to Qt.
std::optional<int> AnswerCommandLine(int argc, char *argv[]);
