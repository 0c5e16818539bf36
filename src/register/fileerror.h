// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <exception>

// A data file that could not be opened, read or written. Commands let it
// travel to the edge of event handling, which takes the command's writes
// back, reports it and ends the program; no command swallows one.
struct FileError : std::exception
{
    FileError(QString message) : Message(std::move(message)) {}
    const char *what() const noexcept override { return "Fichora file error"; }
    QString Message;  // French, names the file and the system's reason
};

// The French messages of a failed file operation: %1 is the file, %2 the
// system's reason.
inline const QString CannotOpen = QStringLiteral("Impossible d'ouvrir ou de créer le fichier %1 :\n%2.");
inline const QString CannotOpenForReading = QStringLiteral("Impossible d'ouvrir le fichier %1 :\n%2.");
inline const QString CannotRead = QStringLiteral("Impossible de lire le fichier %1 :\n%2.");
inline const QString CannotWrite = QStringLiteral("Impossible d'écrire dans le fichier %1 :\n%2.");
inline const QString CannotSync = QStringLiteral("Impossible d'enregistrer sur le disque le fichier %1 :\n%2.");

// Throws the FileError of `message` for the file at `path`.
[[noreturn]] void ThrowFileError(const QString &message, const QString &path, const QString &reason);
