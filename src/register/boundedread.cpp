// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/boundedread.h"

#include "register/fileaccess.h"

#include <algorithm>

namespace Platform {

ReadOutcome ReadFileStart(const QString &path, long long limit, QByteArray *bytes, long long *size, QString *reason,
                          bool followLink)
{
    bool missing = false;
    int fd = OpenForReading(path, &missing, reason, followLink);
    // Missing is checked before the descriptor, so an absent file is reported as Missing rather
    // than NotOpened.
    if (missing)
        return ReadOutcome::Missing;
    if (fd < 0)
        return ReadOutcome::NotOpened;
    bool ok = FileSize(fd, size, reason);
    // A file that grows meanwhile is read no further than the bound either.
    const long long wanted = ok ? std::min(*size, limit) : 0;
    bytes->resize(qsizetype(wanted));
    long long got = 0;
    // If the size could not be read, nothing is read and the result is NotRead.
    ok = ok && ReadAt(fd, 0, bytes->data(), wanted, &got, reason);
    // Cut to the bytes actually read, since the file may have shrunk after its size was taken.
    bytes->truncate(qsizetype(got));
    // Closed whether the read succeeded or not.
    CloseFile(fd);
    return ok ? ReadOutcome::Read : ReadOutcome::NotRead;
}

ReadOutcome ReadWholeFile(const QString &path, long long largest, QByteArray *bytes, QString *reason)
{
    long long size = 0;
    // One byte past the largest is asked for, so a larger file shows up without being read whole:
    // with largest 100, at most 101 bytes are read.
    const ReadOutcome outcome = ReadFileStart(path, largest + 1, bytes, &size, reason);
    if (outcome != ReadOutcome::Read || bytes->size() <= largest)
        return outcome;
    // The partial bytes are dropped so a caller never sees a cut-off file as read; the reason
    // gives the file's full size.
    bytes->clear();
    *reason = QStringLiteral("le fichier est trop grand : %1 octets").arg(size);
    return ReadOutcome::NotRead;
}

} // namespace Platform
