// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

namespace Platform {

// The window's own icon, a small card file, kept as a resource of the program.
QIcon BuiltInIcon();

} // namespace Platform
