// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/archiver/zipwrite.h"

#include "register/fileaccess.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <memory>

namespace {

// 1 MiB, both libarchive's output block size and the size of each read from a photo.
constexpr qint64 ChunkSize = 1 << 20;

// Where libarchive's blocks go: straight to the file, each write checked.
struct Sink
{
    // The caller's file descriptor; each block goes to it at Offset, not at the descriptor's own
    // position.
    int Fd = -1;
    // Bytes written so far, starting from 0, so each block lands right after the previous one; the
    // file must therefore start empty.
    long long Offset = 0;
    // Filled by Platform::WriteAt when a write fails; Why then reports it in place of libarchive's
    // own message.
    QString Reason;
};

la_ssize_t WriteBlock(struct archive *, void *data, const void *buffer, size_t length)
{
    auto *sink = static_cast<Sink *>(data);
    // Returning -1 makes libarchive fail the call that produced this block, and that call's caller
    // reports the reason through Why.
    if (!Platform::WriteAt(sink->Fd, sink->Offset, static_cast<const char *>(buffer), (long long)length, &sink->Reason))
        return -1;
    sink->Offset += (long long)length;
    return la_ssize_t(length);
}

using Archive = std::unique_ptr<struct archive, int (*)(struct archive *)>;
using Entry = std::unique_ptr<struct archive_entry, void (*)(struct archive_entry *)>;

QString Why(struct archive *archive, const Sink &sink)
{
    if (!sink.Reason.isEmpty())
        return sink.Reason;
    const char *text = archive_error_string(archive);
    // « erreur inconnue » when neither the sink nor libarchive has a message.
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("erreur inconnue");
}

bool WriteHeader(struct archive *archive, const ArchiveMember &member)
{
    // Between two members, once the last one is finished, the method may change.
    if ((member.Stored ? archive_write_zip_set_compression_store(archive) : archive_write_zip_set_compression_deflate(archive)) != ARCHIVE_OK)
        return false;
    // The entry is freed as soon as its header is written.
    Entry entry(archive_entry_new(), archive_entry_free);
    archive_entry_set_pathname_utf8(entry.get(), member.Name.toUtf8().constData());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    // The size goes into the header before any byte, so the bytes that follow must total exactly
    // member.Size.
    archive_entry_set_size(entry.get(), member.Size);
    // Whole seconds only; the nanoseconds are 0.
    archive_entry_set_mtime(entry.get(), member.Modified.toSecsSinceEpoch(), 0);
    return archive_write_header(archive, entry.get()) == ARCHIVE_OK;
}

bool WriteBytes(struct archive *archive, const char *bytes, qint64 length, ArchiveMember *member)
{
    // The CRC runs over exactly the bytes handed to libarchive, continuing from member->Crc, so it
    // must be reset before each member.
    member->Crc = quint32(crc32(member->Crc, reinterpret_cast<const Bytef *>(bytes), uInt(length)));
    // True only when libarchive took every byte.
    return archive_write_data(archive, bytes, size_t(length)) == la_ssize_t(length);
}

// A photo read in chunks, so that a large one never sits whole in memory;
// one that changes size meanwhile is a failure, the header holding its size.
bool WriteSource(struct archive *archive, const Sink &sink, ArchiveMember *member, qint64 *done, qint64 total,
                 const ArchiveProgress &progress, QString *error)
{
    QFile file(member->Source);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Impossible de lire %1 : %2.").arg(member->Name, file.errorString());
        return false;
    }
    QByteArray chunk(int(ChunkSize), Qt::Uninitialized);
    // At most 1 MiB per read: a 2.5 MiB photo goes in reads of 1, 1 and 0.5 MiB.
    qint64 left = member->Size;
    while (left > 0) {
        const qint64 got = file.read(chunk.data(), qMin(left, ChunkSize));
        // A read of 0 before Size bytes are in means the file got shorter; a negative one is a
        // read error.
        if (got <= 0) {
            *error = got < 0 ? QStringLiteral("Impossible de lire %1 : %2.").arg(member->Name, file.errorString())
                             : QStringLiteral("%1 a raccourci pendant l'archivage.").arg(member->Name);
            return false;
        }
        if (!WriteBytes(archive, chunk.constData(), got, member)) {
            *error = QStringLiteral("Impossible d'écrire l'archive : %1.").arg(Why(archive, sink));
            return false;
        }
        left -= got;
        *done += got;
        // Called after every chunk with the running count over all members and the total of all
        // their sizes.
        if (progress)
            progress(*done, total);
    }
    // Exactly Size bytes have been copied by now; any byte still left means the file grew.
    if (!file.atEnd()) {
        *error = QStringLiteral("%1 a grandi pendant l'archivage.").arg(member->Name);
        return false;
    }
    return true;
}

} // namespace

bool WriteZip(int fd, QList<ArchiveMember> *members, const ArchiveProgress &progress, QString *error)
{
    Archive archive(archive_write_new(), archive_write_free);
    Sink sink;
    sink.Fd = fd;
    // hdrcharset marks the names as UTF-8, matching archive_entry_set_pathname_utf8 in
    // WriteHeader.
    archive_write_set_format_zip(archive.get());
    archive_write_set_format_option(archive.get(), "zip", "hdrcharset", "UTF-8");
    archive_write_set_bytes_per_block(archive.get(), int(ChunkSize));
    // 1 means the last block is not padded, so the file ends right after the central directory.
    archive_write_set_bytes_in_last_block(archive.get(), 1);
    // Only a write callback is given, with no open or close one: the descriptor is neither opened
    // nor closed here and stays the caller's.
    if (archive_write_open2(archive.get(), &sink, nullptr, WriteBlock, nullptr, nullptr) != ARCHIVE_OK) {
        *error = QStringLiteral("Impossible de commencer l'archive : %1.").arg(Why(archive.get(), sink));
        return false;
    }
    // The total is summed before the first byte is written, so that every progress call can give
    // it.
    qint64 total = 0, done = 0;
    for (const ArchiveMember &member : *members)
        total += member.Size;
    for (ArchiveMember &member : *members) {
        // crc32(0, nullptr, 0) is zlib's starting CRC value, from which WriteBytes carries on.
        member.Crc = quint32(crc32(0, nullptr, 0));
        if (!WriteHeader(archive.get(), member)) {
            *error = QStringLiteral("Impossible d'écrire l'archive : %1.").arg(Why(archive.get(), sink));
            return false;
        }
        // A member without Source is written from Bytes, which must hold at least Size bytes; done
        // moves by its size with no progress call of its own.
        if (member.Source.isEmpty()) {
            if (!WriteBytes(archive.get(), member.Bytes.constData(), member.Size, &member)) {
                *error = QStringLiteral("Impossible d'écrire l'archive : %1.").arg(Why(archive.get(), sink));
                return false;
            }
            done += member.Size;
        } else if (!WriteSource(archive.get(), sink, &member, &done, total, progress, error)) {
            return false;
        }
        // Each member is finished before the next header, which is what lets WriteHeader switch
        // the compression.
        if (archive_write_finish_entry(archive.get()) != ARCHIVE_OK) {
            *error = QStringLiteral("Impossible d'écrire l'archive : %1.").arg(Why(archive.get(), sink));
            return false;
        }
    }
    // The central directory, which unzip programs read first.
    if (archive_write_close(archive.get()) != ARCHIVE_OK) {
        *error = QStringLiteral("Impossible de terminer l'archive : %1.").arg(Why(archive.get(), sink));
        return false;
    }
    return true;
}
