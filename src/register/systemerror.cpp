// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/systemerror.h"

#include <QFileDevice>
#include <cerrno>
#include <sys/stat.h>

QString SystemErrorText(int error)
{
    // Several error numbers share one reason, such as EACCES and EPERM or EMFILE and ENFILE, so
    // the text alone does not always tell which number was set.
    switch (error) {
    case ENOENT: return QStringLiteral("le fichier ou le dossier n'existe pas");
    case EACCES:
    case EPERM: return QStringLiteral("l'accès est refusé");
    case ENOSPC: return QStringLiteral("le disque est plein");
    case EDQUOT: return QStringLiteral("le quota du disque est dépassé");
    case EROFS: return QStringLiteral("le disque est en lecture seule");
    case EIO: return QStringLiteral("erreur d'entrée-sortie du disque");
    case EEXIST: return QStringLiteral("le fichier existe déjà");
    case EISDIR: return QStringLiteral("c'est un dossier et non un fichier");
    case ENOTDIR: return QStringLiteral("un élément du chemin n'est pas un dossier");
    case ELOOP: return QStringLiteral("c'est un lien symbolique, qui n'est pas suivi");
    case ENAMETOOLONG: return QStringLiteral("le nom est trop long");
    case EMFILE:
    case ENFILE: return QStringLiteral("trop de fichiers sont ouverts");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("le fichier est occupé");
    case EFBIG: return QStringLiteral("le fichier est trop grand");
    case ENOTEMPTY: return QStringLiteral("le dossier n'est pas vide");
    case EXDEV: return QStringLiteral("le fichier est sur un autre disque");
    case ENOMEM: return QStringLiteral("la mémoire manque");
    case EINVAL: return QStringLiteral("l'opération n'est pas permise sur ce fichier");
    case EAGAIN: return QStringLiteral("le fichier est verrouillé par un autre programme");
    // What a FIFO, a device or an odd file system gives in a file's place.
    case ESPIPE: return QStringLiteral("ce n'est pas un fichier ordinaire (un tube ou un périphérique, où l'on ne peut pas se déplacer)");
    case ENXIO:
    case ENODEV: return QStringLiteral("ce n'est pas un fichier ordinaire, ou le périphérique est absent");
    case EOPNOTSUPP: return QStringLiteral("le système de fichiers ne permet pas cette opération");
    case EOVERFLOW: return QStringLiteral("le fichier est trop grand pour être lu");
    case ENOTCONN: return QStringLiteral("le disque n'est plus connecté");
    case ESTALE: return QStringLiteral("le fichier a disparu du disque réseau");
    case ETIMEDOUT: return QStringLiteral("le disque ne répond pas");
    case ENOMEDIUM: return QStringLiteral("aucun support n'est inséré dans le lecteur");
    case ENOLCK: return QStringLiteral("le disque ne permet pas de verrouiller le fichier");
    case ENOSYS: return QStringLiteral("le système ne permet pas cette opération");
    // Both numbers are read as a damaged file system and give the same text.
    case EUCLEAN:
    case EBADMSG: return QStringLiteral("le système de fichiers est abîmé");
    case EBADF: return QStringLiteral("le fichier n'est pas ouvert comme il le faudrait");
    case EINTR: return QStringLiteral("l'opération a été interrompue");
    case EPIPE: return QStringLiteral("le tube a été fermé de l'autre côté");
    case EDEADLK: return QStringLiteral("le verrou du fichier attendrait sans fin");
    // Zero means no error number was set, so no reason can be given.
    case 0: return QStringLiteral("erreur inconnue");
    }
    // Example: an unknown 1234 reads "erreur système n° 1234", so the number can still be looked
    // up.
    return QStringLiteral("erreur système n° %1").arg(error);
}

QString NotAPlainFileText(unsigned mode)
{
    // A folder reuses the EISDIR text, so both paths to this case read the same.
    if (S_ISDIR(mode))
        return SystemErrorText(EISDIR);
    if (S_ISFIFO(mode))
        return QStringLiteral("c'est un tube nommé (FIFO) et non un fichier ordinaire");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("c'est un périphérique et non un fichier ordinaire");
    if (S_ISSOCK(mode))
        return QStringLiteral("c'est une prise de communication (socket) et non un fichier ordinaire");
    // Any other type, a symbolic link among them, gets this general text.
    return QStringLiteral("ce n'est pas un fichier ordinaire");
}

// `file` is not read: the reason comes from errno alone, whatever call last set it, and a failure
// that left errno at 0 reads « erreur inconnue ».
QString FileErrorText(const QFileDevice &file)
{
    Q_UNUSED(file)
    return SystemErrorText(errno);
}
