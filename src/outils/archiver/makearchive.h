// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "outils/archiver/archivemembers.h"
#include "outils/archiver/zipwrite.h"
#include "outils/common/register.h"

#include <QList>
#include <QString>
#include <QStringList>

// An archive of the register about to be written.
struct ArchiveWork
{
    QList<ArchiveMember> Members;
    QStringList Skipped;  // what PHOTOS/ holds that is not a file, left out
    bool Busy = false;    // the window has the register open
    QString Target;       // TITRE-AAAA-MM-JJ_HHMMSS.zip in the folder
};

// Why no archive can be made in `folder`: the register's files missing, a
// folder that does not exist, or one inside PHOTOS/ or SAUVEGARDES/ (the
// archive would land among what it holds); empty when it can.
QString ArchiveRefusal(const RegisterPaths &paths, const QString &folder);

// The register's files read between two commands of a writer and the photos
// listed, for an archive in `folder` (not refused) named after `title`; false
// with a French message when the files cannot be read.
bool PrepareArchive(const RegisterPaths &paths, const QString &folder, const QString &title, ArchiveWork *work, QString *error);

// A progress callback throws it to stop the archive: nothing is left under
// the archive's name.
struct ArchiveStopped
{
};

// Writes the archive, reads it back and checks it, and puts it on the disk
// under its name; false with a French message (and the exit status the
// command line gives) when no archive was made.
bool WriteArchive(const RegisterPaths &paths, ArchiveWork *work, const ArchiveProgress &progress, int *status, QString *error);

// "1,5" or "12": a size in megabytes as the messages give it.
QString Megabytes(qint64 bytes);
