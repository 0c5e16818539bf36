// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QFileDevice;

// The system's reasons for a failed file operation, in French: the one table
// every message of the window and of fichora-outils takes them from, so that
// a full disk reads « le disque est plein » and never « No space left on
// device ».

// The reason for the system error number `error` (errno). An error the table
// does not know keeps its number, so that it can still be looked up.
QString SystemErrorText(int error);

// The reason a file of type `mode` (st_mode) was refused where a plain file
// was wanted: a folder, a FIFO, a device.
QString NotAPlainFileText(unsigned mode);

// The reason `file` failed, from the errno its last call left behind; call it
// right after the failure, before anything else can change errno.
QString FileErrorText(const QFileDevice &file);
