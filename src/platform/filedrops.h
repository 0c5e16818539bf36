// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <functional>

class QWidget;

namespace Platform {

// Files dragged from a file manager onto `window` or any of its controls:
// those `accepts` takes go to `dropped`, local paths in the order given.
// A drop holding none of them (other files, web addresses) is refused
// quietly; text dragged onto a box stays the box's own business.
void AcceptFileDrops(QWidget *window, const std::function<bool(const QString &)> &accepts,
                     const std::function<void(const QStringList &)> &dropped);

// Whether the file's first bytes are those of a picture this machine reads.
bool IsPictureFile(const QString &path);

} // namespace Platform
