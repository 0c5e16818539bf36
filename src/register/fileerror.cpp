// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/fileerror.h"

#include <QDir>

// Fills %1 with the path in the platform's own separators and %2 with the system's reason, then
// throws.
void ThrowFileError(const QString &message, const QString &path, const QString &reason)
{
    throw FileError(message.arg(QDir::toNativeSeparators(path), reason));
}
