// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "outils/archiver/archivemembers.h"

#include <functional>

// Called as the archive grows: bytes of the members written, of all of them.
using ArchiveProgress = std::function<void(qint64 done, qint64 total)>;

// Writes the members as a ZIP file into the open, empty file `fd`: the
// photos stored as they are, the register's files compressed. Fills in
// each member's Crc. False with the reason, in French, in *error.
bool WriteZip(int fd, QList<ArchiveMember> *members, const ArchiveProgress &progress, QString *error);

// Reads the ZIP file open as `fd` back from its start as any unzip program
// would (through its central directory) and checks that it holds the
// members, in order, each of its size and CRC. False with the first
// difference, in French, in *error.
bool CheckZip(int fd, const QList<ArchiveMember> &members, QString *error);
