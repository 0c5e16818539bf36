// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Reading a small file of the register whole, whatever lies in its place: a
// FIFO or a folder is refused at once (the opens of fileaccess.h never
// wait), and a huge file costs no more memory than the bound the caller
// gives.
namespace Platform {

enum class ReadOutcome { Read, Missing, NotOpened, NotRead };

// The first `limit` bytes of the plain file at `path` into *bytes (all of
// them when it is smaller), and its whole size into *size. On NotOpened
// (a folder, a FIFO, no access) and NotRead, *reason says why in French.
// A link is followed only with `followLink`.
ReadOutcome ReadFileStart(const QString &path, long long limit, QByteArray *bytes, long long *size, QString *reason,
                          bool followLink = false);

// The whole plain file at `path`, when it holds no more than `largest`
// bytes; a larger one is NotRead, never read whole.
ReadOutcome ReadWholeFile(const QString &path, long long largest, QByteArray *bytes, QString *reason);

} // namespace Platform
