// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

enum class ZipKind { File, Folder, Other };

// Told each member's name, kind and size in turn; false (with a French
// reason) stops the reading.
using ZipMemberStart = std::function<bool(const QString &name, ZipKind kind, qint64 size, QString *error)>;
// Given the member's bytes as they come, after its start.
using ZipMemberBytes = std::function<bool(const char *bytes, qint64 length, QString *error)>;

// Reads every member of the ZIP file, each one's CRC checked by the reader:
// a file that is damaged, cut short or no ZIP file at all gives false with
// the reason, in French, in *error.
bool ReadZip(const QString &path, const ZipMemberStart &start, const ZipMemberBytes &bytes, QString *error);
