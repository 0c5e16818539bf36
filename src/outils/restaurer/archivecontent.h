// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A photo of an archive: its name under PHOTOS/ and what it holds.
struct ArchivePhoto
{
    QString Name;  // "chat.jpg", "vacances/plage.jpg"
    qint64 Size = 0;
    quint32 Crc = 0;
};

// What an archive made by archiver holds, read whole and checked.
struct ArchiveContent
{
    QByteArray Config;
    QByteArray Data;
    QByteArray Marks;
    QByteArray Icon;
    bool HasIcon = false;
    QList<ArchivePhoto> Photos;
};

// Reads the archive through and checks it before anything is written: a
// damaged or truncated file, one that is not a register's archive, or one
// holding a name that would land outside the register's folder (an
// absolute path, "..", a link) gives false with the reason in French.
bool ReadArchiveContent(const QString &path, ArchiveContent *content, QString *error);

// The CRC of a file's bytes, as the archive gives its members'; false when
// it cannot be read.
bool FileCrc(const QString &path, qint64 *size, quint32 *crc);
