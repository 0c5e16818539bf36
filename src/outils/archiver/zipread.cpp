// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/archiver/zipread.h"

#include <QByteArray>
#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace {

using Archive = std::unique_ptr<struct archive, int (*)(struct archive *)>;

// Formats libarchive's last error on `archive` into the French message; a null error string shows
// as « ? ».
QString Damaged(struct archive *archive)
{
    const char *text = archive_error_string(archive);
    return QStringLiteral("l'archive est abîmée ou incomplète (%1)").arg(text ? QString::fromLocal8Bit(text) : QStringLiteral("?"));
}

QString EntryName(struct archive_entry *entry)
{
    // The UTF-8 name is used when libarchive can give one; otherwise the raw name is read in the
    // local 8-bit encoding, and an entry with no name at all gives a null QString.
    if (const char *utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    const char *raw = archive_entry_pathname(entry);
    return raw ? QString::fromLocal8Bit(raw) : QString();
}

ZipKind Kind(struct archive_entry *entry)
{
    // Only regular files and folders are told apart; links, devices and any other type all come
    // out as Other.
    switch (archive_entry_filetype(entry)) {
    case AE_IFREG: return ZipKind::File;
    case AE_IFDIR: return ZipKind::Folder;
    default: return ZipKind::Other;
    }
}

} // namespace

bool ReadZip(const QString &path, const ZipMemberStart &start, const ZipMemberBytes &bytes, QString *error)
{
    // The reader is freed by the unique_ptr on every return path, the early ones included.
    Archive archive(archive_read_new(), archive_read_free);
    // Through the central directory, as unzip programs read: a file cut
    // short has none and is refused at once.
    archive_read_support_format_zip_seekable(archive.get());
    // The file is read in blocks of 64 KiB.
    if (archive_read_open_filename(archive.get(), QFile::encodeName(path).constData(), 1 << 16) != ARCHIVE_OK) {
        *error = QStringLiteral("ce n'est pas une archive ZIP, ou elle est abîmée ou incomplète (%1)").arg(QString::fromLocal8Bit(archive_error_string(archive.get())));
        return false;
    }
    // One 1 MiB buffer is reused for the data of every member.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    struct archive_entry *entry = nullptr;
    int status = ARCHIVE_OK;
    // Any status other than ARCHIVE_OK ends the loop, warnings included; only ARCHIVE_EOF then
    // counts as a whole archive.
    while ((status = archive_read_next_header(archive.get(), &entry)) == ARCHIVE_OK) {
        // A false from either callback returns at once, with *error left as the callback set it.
        if (!start(EntryName(entry), Kind(entry), archive_entry_size(entry), error))
            return false;
        for (;;) {
            // A member's bytes come in pieces of at most 1 MiB: 0 ends the member, a negative
            // count is damage, so `bytes` is only ever called with a positive length.
            const la_ssize_t got = archive_read_data(archive.get(), buffer.data(), size_t(buffer.size()));
            if (got < 0) {
                *error = Damaged(archive.get());
                return false;
            }
            if (got == 0)
                break;
            if (!bytes(buffer.constData(), got, error))
                return false;
        }
    }
    if (status != ARCHIVE_EOF) {
        *error = Damaged(archive.get());
        return false;
    }
    return true;
}
