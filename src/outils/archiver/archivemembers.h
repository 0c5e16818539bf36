// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "outils/common/register.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// One file of the archive: the register's own files read into memory under
// the command lock, the photos read from the disk as they are written.
struct ArchiveMember
{
    QString Name;         // in the archive: "VORNIKEL.DON", "PHOTOS/chat.jpg"
    QString Source;       // the photo's path; empty for a file held in Bytes
    QByteArray Bytes;
    qint64 Size = 0;
    QDateTime Modified;
    bool Stored = false;  // written as it is: photos are compressed already
    quint32 Crc = 0;      // of the bytes written, filled in by the writer
};

// The register's configuration, data file, print-mark file and icon (where
// there is one), read under the readers' lock so that no command is half in
// them. False with a French message in *error.
bool ReadRegisterMembers(const RegisterPaths &paths, QList<ArchiveMember> *members, QString *error);

// Every plain file under PHOTOS/, links to files followed, in name order;
// anything else found there (a FIFO, a device, a socket) is named in *skipped.
QList<ArchiveMember> PhotoMembers(const RegisterPaths &paths, QStringList *skipped);
