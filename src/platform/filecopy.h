// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QString;

namespace Platform {

// Copies `source` to `target`, a name that must not exist yet (an existing
// file is never written over), and makes the copy and its folder's entry
// safe on the disk before it returns. On failure no copy is left and the
// system's reason is given in `reason`.
bool CopyFileDurably(const QString &source, const QString &target, QString *reason);

// Whether the two files hold the same bytes.
bool SameFileBytes(const QString &first, const QString &second);

} // namespace Platform
