// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/systemerror.h"

#include <QFileDevice>
#include <cerrno>

QString SystemErrorText(int error)
{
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
    case 0: return QStringLiteral("erreur inconnue");
    }
    return QStringLiteral("erreur système n° %1").arg(error);
}

QString FileErrorText(const QFileDevice &file)
{
    Q_UNUSED(file)
    return SystemErrorText(errno);
}
