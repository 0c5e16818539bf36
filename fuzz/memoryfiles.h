// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The fuzz targets' file layer: the positioned file operations of
// register/fileaccess.h over files held in memory, with no system call, so
// that a run costs what the code under test costs. Files are made here and
// reached by their number; opening by name finds nothing.
int NewMemoryFile();
std::string &MemoryFileBytes(int fd);
