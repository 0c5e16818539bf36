// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/archiver/zipwrite.h"

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <memory>

namespace {

using Archive = std::unique_ptr<struct archive, int (*)(struct archive *)>;

QString LibraryReason(struct archive *archive)
{
    const char *text = archive_error_string(archive);
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("erreur inconnue");
}

// The member's bytes as an unzip program gets them: their count and CRC.
bool ReadMember(struct archive *archive, qint64 *size, quint32 *crc)
{
    static thread_local QByteArray buffer(1 << 20, Qt::Uninitialized);
    *size = 0;
    *crc = quint32(crc32(0, nullptr, 0));
    for (;;) {
        const la_ssize_t got = archive_read_data(archive, buffer.data(), size_t(buffer.size()));
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        *crc = quint32(crc32(*crc, reinterpret_cast<const Bytef *>(buffer.constData()), uInt(got)));
        *size += got;
    }
}

} // namespace

bool CheckZip(int fd, const QList<ArchiveMember> &members, QString *error)
{
    Archive archive(archive_read_new(), archive_read_free);
    archive_read_support_format_zip_seekable(archive.get());
    // Opened afresh by name, so that the reading starts from the file's start
    // with a position of its own.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    if (archive_read_open_filename(archive.get(), self.constData(), 1 << 16) != ARCHIVE_OK) {
        *error = QStringLiteral("L'archive écrite ne se relit pas : %1.").arg(LibraryReason(archive.get()));
        return false;
    }
    struct archive_entry *entry = nullptr;
    int index = 0;
    int status = ARCHIVE_OK;
    while ((status = archive_read_next_header(archive.get(), &entry)) == ARCHIVE_OK) {
        const QString name = QString::fromUtf8(archive_entry_pathname_utf8(entry));
        if (index >= members.size() || name != members.at(index).Name) {
            *error = QStringLiteral("L'archive relue ne contient pas ce qui a été écrit (%1).").arg(name);
            return false;
        }
        qint64 size = 0;
        quint32 crc = 0;
        const ArchiveMember &member = members.at(index++);
        if (!ReadMember(archive.get(), &size, &crc)) {
            *error = QStringLiteral("%1 ne se relit pas dans l'archive : %2.").arg(name, LibraryReason(archive.get()));
            return false;
        }
        if (size != member.Size || crc != member.Crc) {
            *error = QStringLiteral("%1 relu dans l'archive ne correspond pas à l'original.").arg(name);
            return false;
        }
    }
    if (status != ARCHIVE_EOF) {
        *error = QStringLiteral("L'archive écrite ne se relit pas : %1.").arg(LibraryReason(archive.get()));
        return false;
    }
    if (index != members.size()) {
        *error = QStringLiteral("%1 manque dans l'archive relue.").arg(members.at(index).Name);
        return false;
    }
    return true;
}
