// SPDX-License-Identifier: GPL-3.0-or-later
#include "benchsupport.h"

#include "register/datafiles.h"

#include <QDir>
#include <QFile>
#include <QList>

// Joins the 24 lines in their fixed order, each followed by CR LF, so every register the benchmark
// makes gets the same configuration bytes.
QByteArray Configuration()
{
    QByteArray bytes;
    const char *lines[] = {"$,;", "Inventaire,;", "Nom,;", "Ref,;", "Date,;", "Fournisseur,;", "Lieu,;", "Etat,;",
                           "Notes,;", "Qte,;", "Prix,;", "Photos,;", "Effacer,;", "Supprimer;", "Fiche #,;",
                           "Total,;", "Calcul,;", "Photos,;", "Imprime,;", "Restaurer,;", "Rechercher,;",
                           "Imprime O/N,;", "Imprime tous,;", "&Edition;"};
    for (const char *line : lines)
        bytes += QByteArray(line) + "\r\n";
    return bytes;
}

double PeakMemoryKiB()
{
    // Reads the peak resident set (VmHWM) from /proc/self/status. Where that file cannot be
    // opened, as on a system without /proc, the result is 0.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble();
    return 0;
}

// A register folder with `cards`, VORNIKEL.CFG and PHOTOS/.
void MakeRegister(const QString &folder, const std::vector<RecordData> &cards)
{
    // mkpath also creates `folder` itself, so the configuration file below has a directory to go
    // in.
    QDir().mkpath(folder + QStringLiteral("/PHOTOS"));
    QFile config(folder + QStringLiteral("/VORNIKEL.CFG"));
    // A failed open or write stops the whole run with qFatal rather than leaving a register
    // without its configuration.
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate) || config.write(Configuration()) < 0)
        qFatal("cannot write the configuration");
    config.close();
    DataFiles files;
    // The files are opened, initialised, filled from record 0, flushed and closed in that order,
    // so the register is on disk before anything else opens it.
    OpenDataFiles(files, folder + QLatin1Char('/'), QStringLiteral("VORNIKEL"));
    InitialiseDataFiles(files);
    WriteRecords(files, 0, cards);
    FlushDataFiles(files);
    CloseDataFiles(files);
}
