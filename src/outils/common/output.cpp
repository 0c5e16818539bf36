// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/common/output.h"

#include "outils/common/exitstatus.h"

#include "register/fileaccess.h"
#include "register/systemerror.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Encoded(const QString &path)
{
    return QFile::encodeName(path);
}

QString AsideName(const OutputFile &output)
{
    return output.Folder + QStringLiteral("/.%1.%2").arg(QFileInfo(output.Path).fileName())
                                                    .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// A file of no name in the target's folder: a command killed while it
// writes leaves nothing at all. Where the file system has none, a hidden
// name beside the target, removed again on failure.
int CreateAside(OutputFile *output, int *error)
{
    int fd = ::open(Encoded(output->Folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
        *error = errno;
        return fd;
    }
    for (int tries = 0; tries < 100; ++tries) {
        output->Temporary = AsideName(*output);
        fd = ::open(Encoded(output->Temporary).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST)
            break;
    }
    *error = errno;
    if (fd < 0)
        output->Temporary.clear();
    return fd;
}

// The unnamed file given a hidden name beside the target, to be renamed.
bool NameAside(OutputFile *output, QString *reason)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(output->Fd);
    for (int tries = 0; tries < 100; ++tries) {
        const QString name = AsideName(*output);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, Encoded(name).constData(), AT_SYMLINK_FOLLOW) == 0) {
            output->Temporary = name;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    *reason = SystemErrorText(errno);
    return false;
}

bool OpenInPlace(const QString &target, OutputFile *output, int *error)
{
    output->InPlace = true;
    output->Fd = ::open(Encoded(target).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    *error = errno;
    return output->Fd >= 0;
}

bool OpenAside(const QString &target, const struct stat *existing, OutputFile *output, int *error)
{
    output->Path = FollowedPath(target);
    output->Folder = QFileInfo(output->Path).absolutePath();
    if (existing)
        output->KeptMode = int(existing->st_mode & 07777);
    output->Fd = CreateAside(output, error);
    return output->Fd >= 0;
}

// What the command wrote, out of Qt's buffer: a write that failed on the
// way (a full disk, /dev/full) fails here again with its reason.
bool FlushDevice(OutputFile *output, QString *reason)
{
    errno = 0;
    const bool flushed = output->Device.flush();
    const int error = errno != 0 ? errno : EIO;
    const bool ok = flushed && output->Device.error() == QFileDevice::NoError;
    output->Device.close();
    if (!ok)
        *reason = SystemErrorText(error);
    return ok;
}

// The bytes on the disk, the permissions of the file replaced, a name
// aside: all before the rename, so that the name never shows less.
bool FinishAside(OutputFile *output, QString *reason)
{
    if (!Platform::SyncData(output->Fd, reason))
        return false;
    // Best effort: a FAT memory stick has no permissions to keep.
    if (output->KeptMode >= 0)
        (void)::fchmod(output->Fd, mode_t(output->KeptMode));
    if (output->Temporary.isEmpty() && !NameAside(output, reason))
        return false;
    return Platform::CloseChecked(output->Fd, reason);
}

bool Rename(OutputFile *output, QString *reason)
{
    if (::rename(Encoded(output->Temporary).constData(), Encoded(output->Path).constData()) != 0) {
        *reason = SystemErrorText(errno);
        return false;
    }
    output->Temporary.clear();
    return true;
}

// Why `target` may not be written, or nothing; `existing` is null when it does not exist.
QString Refusal(const RegisterPaths &paths, const QString &target, const struct stat *existing, const QString &shown,
                const QString &example)
{
    if (existing && S_ISDIR(existing->st_mode))
        return QStringLiteral("Refusé : %1 est un dossier ; donnez le nom d'un fichier, par exemple %2.").arg(shown, example);
    if (existing && S_ISBLK(existing->st_mode))
        return QStringLiteral("Refusé : %1 est un disque ; donnez le nom d'un fichier, par exemple %2.").arg(shown, example);
    if (IsRegisterFile(paths, target))
        return QStringLiteral("Refusé : %1 est un fichier du registre ; choisissez un autre nom, par exemple %2.").arg(shown, example);
    return QString();
}

bool IsStandardOutput(const struct stat &existing)
{
    struct stat standardOutput;
    return ::fstat(STDOUT_FILENO, &standardOutput) == 0 && standardOutput.st_dev == existing.st_dev
           && standardOutput.st_ino == existing.st_ino;
}

} // namespace

bool OpenOutput(const RegisterPaths &paths, const QString &target, const QString &shown, const QString &example,
                OutputFile *output, OutputRefusal *refusal)
{
    output->Shown = shown;
    struct stat existing;
    const bool exists = ::stat(Encoded(target).constData(), &existing) == 0;
    refusal->Message = Refusal(paths, target, exists ? &existing : nullptr, shown, example);
    if (!refusal->Message.isEmpty()) {
        refusal->Status = ExitUsage;
        return false;
    }
    output->StandardOutput = exists && IsStandardOutput(existing);
    int error = 0;
    const bool opened = exists && (!S_ISREG(existing.st_mode) || output->StandardOutput)
                            ? OpenInPlace(target, output, &error)
                            : OpenAside(target, exists ? &existing : nullptr, output, &error);
    if (!opened || !output->Device.open(output->Fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        refusal->Message = QStringLiteral("Impossible d'écrire le fichier %1 : %2.").arg(shown, SystemErrorText(opened ? EBADF : error));
        refusal->Status = ExitProblem;
        DiscardOutput(output);
        return false;
    }
    return true;
}

bool CommitOutput(OutputFile *output, QString *problem)
{
    QString reason;
    bool ok = FlushDevice(output, &reason);
    if (ok && output->InPlace) {
        ok = Platform::CloseChecked(output->Fd, &reason);
    } else if (ok) {
        ok = FinishAside(output, &reason) && Rename(output, &reason);
        if (ok && !Platform::SyncFolder(output->Folder, &reason)) {
            *problem = QStringLiteral("Impossible d'enregistrer sur le disque le dossier de %1 : %2.").arg(output->Shown, reason);
            return false;
        }
    }
    if (!ok) {
        *problem = QStringLiteral("Impossible d'écrire le fichier %1 : %2.").arg(output->Shown, reason);
        DiscardOutput(output);
    }
    return ok;
}

void DiscardOutput(OutputFile *output)
{
    output->Device.close();
    Platform::CloseFile(output->Fd);
    if (!output->Temporary.isEmpty())
        ::unlink(Encoded(output->Temporary).constData());
    output->Temporary.clear();
}
