// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string>

// The fuzz targets' file layer: the positioned file operations of
// register/fileaccess.h over files held in memory, with no system call, so
// that a run costs what the code under test costs. Files are made here and
// reached by their number; opening by name finds nothing, except for the
// name MemoryFileName gives, which a reader opens as that file.
int NewMemoryFile();
QString MemoryFileName(int fd);
std::string &MemoryFileBytes(int fd);
