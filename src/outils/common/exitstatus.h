// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Exit statuses: 0 success, 1 an error or a problem found, 2 a command line
// that makes no sense.
constexpr int ExitOk = 0;
constexpr int ExitProblem = 1;
constexpr int ExitUsage = 2;
