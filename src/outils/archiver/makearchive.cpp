// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/archiver/makearchive.h"

#include "outils/archiver/zipwrite.h"
#include "outils/common/output.h"
#include "outils/common/recovery.h"
#include "register/fileerror.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

// The title as a file name a memory stick formatted for Windows takes too.
QString SafeTitle(const QString &title)
{
    // Control characters and the characters Windows forbids become '-': "Chats/Chiens" gives
    // "Chats-Chiens". Spaces are then simplified, leading dots and dashes dropped, the name cut to
    // 80 characters, and trailing dots and spaces dropped. An empty result becomes Fichora.
    QString safe;
    for (const QChar c : title)
        safe += c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c) ? QLatin1Char('-') : c;
    safe = safe.simplified();
    while (!safe.isEmpty() && (safe.startsWith(QLatin1Char('.')) || safe.startsWith(QLatin1Char('-'))))
        safe.remove(0, 1);
    // The name is cut before its end is trimmed, so a cut that leaves a trailing space or dot is
    // trimmed too.
    safe.truncate(80);
    while (!safe.isEmpty() && (safe.endsWith(QLatin1Char('.')) || safe.endsWith(QLatin1Char(' '))))
        safe.chop(1);
    return safe.isEmpty() ? QStringLiteral("Fichora") : safe;
}

// A name no file has yet: two archives in the same second get -2, -3...
QString ArchiveName(const QString &folder, const QString &title)
{
    const QString stem = SafeTitle(title) + QLatin1Char('-')
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
    QString name = stem + QStringLiteral(".zip");
    // The search for a free name stops at -999.
    for (int n = 2; QFileInfo::exists(folder + QLatin1Char('/') + name) && n < 1000; ++n)
        name = stem + QStringLiteral("-%1.zip").arg(n);
    return name;
}

QString MegabytesOf(qint64 bytes)
{
    // These are decimal megabytes with a French decimal comma: 1 500 000 bytes give "1,5", and 12
    // 400 000 give "12".
    const double mo = double(bytes) / 1e6;
    return QLocale(QLocale::French).toString(mo, 'f', mo < 10 ? 1 : 0);
}

// The register's files as they stand between two commands, the journal's
// commands finished first.
bool ReadRegister(const RegisterPaths &paths, QList<ArchiveMember> *members, bool *busy, QString *error)
{
    // A journal left by an interrupted command is finished first, so the files are read between
    // two commands.
    try {
        *busy = RecoverInterruptedWrite(paths) == Recovery::Busy;
    } catch (const FileError &failure) {
        *error = failure.Message + QStringLiteral("\nLe journal VORNIKEL.JNL n'a pas pu être repris.");
        return false;
    }
    return ReadRegisterMembers(paths, members, error);
}

// The folder's refusal, or nothing: the archive may not land among the
// photos it holds, nor among the register's own files.
QString FolderRefusal(const RegisterPaths &paths, const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("Le dossier %1 n'existe pas.").arg(folder);
    // Both paths are resolved through links and compared with a trailing slash, so /r/PHOTOS2 is
    // not taken for a folder inside /r/PHOTOS.
    const QString followed = FollowedPath(folder) + QLatin1Char('/');
    if (followed.startsWith(FollowedPath(paths.PhotoFolder) + QLatin1Char('/')))
        return QStringLiteral("Refusé : %1 est dans PHOTOS/, que l'archive contient ; choisissez un autre dossier.").arg(folder);
    // A file name that would land in the folder is checked with IsRegisterFile, to tell whether
    // the folder belongs to the register.
    if (IsRegisterFile(paths, folder + QStringLiteral("/archive.zip")))
        return QStringLiteral("Refusé : %1 est dans SAUVEGARDES/, qui est au registre ; choisissez un autre dossier.").arg(folder);
    return QString();
}

} // namespace

QString Megabytes(qint64 bytes)
{
    return MegabytesOf(bytes);
}

QString ArchiveRefusal(const RegisterPaths &paths, const QString &folder)
{
    // Without the configuration and the data file there is no register to archive.
    for (const QString &needed : {paths.ConfigPath, paths.DataPath})
        if (!QFileInfo::exists(needed))
            return QStringLiteral("Le fichier %1 est introuvable : lancez la commande depuis le dossier du registre.").arg(Shown(paths, needed));
    return FolderRefusal(paths, folder);
}

bool PrepareArchive(const RegisterPaths &paths, const QString &folder, const QString &title, ArchiveWork *work, QString *error)
{
    if (!ReadRegister(paths, &work->Members, &work->Busy, error)) {
        *error += QStringLiteral("\nAucune archive n'a été faite.");
        return false;
    }
    // Photos come after the register's files. CheckZip expects the members back in exactly this
    // list order.
    work->Members += PhotoMembers(paths, &work->Skipped);
    work->Target = QDir::cleanPath(folder + QLatin1Char('/') + ArchiveName(folder, title));
    return true;
}

bool WriteArchive(const RegisterPaths &paths, ArchiveWork *work, const ArchiveProgress &progress, int *status, QString *error)
{
    OutputFile output;
    OutputRefusal refusal;
    if (!OpenOutput(paths, work->Target, work->Target, QStringLiteral("~/"), &output, &refusal)) {
        *error = refusal.Message;
        *status = refusal.Status;
        return false;
    }
    bool ok = false;
    try {
        // The check rereads the archive against the Crc values WriteZip filled in, and && skips it
        // when writing failed.
        ok = WriteZip(output.Fd, &work->Members, progress, error) && CheckZip(output.Fd, work->Members, error);
        if (ok && progress) {
            // Once more after the check, so that a stop asked meanwhile comes before the name is given.
            qint64 total = 0;
            // The total is the sum of the member sizes, so the last progress call reports
            // everything written, such as 3 MB of 3 MB.
            for (const ArchiveMember &member : work->Members)
                total += member.Size;
            progress(total, total);
        }
    } catch (const ArchiveStopped &) {
        // Nothing is committed after a stop; the partly written output is discarded.
        DiscardOutput(&output);
        *error = QStringLiteral("Archive interrompue : aucun fichier écrit.");
        *status = 1;
        return false;
    }
    // The archive gets its name only after it has been written and has passed the check.
    ok = ok && CommitOutput(&output, error);
    if (!ok) {
        DiscardOutput(&output);
        *error += QStringLiteral("\nAucune archive n'a été faite.");
        *status = 1;
        return false;
    }
    return true;
}
