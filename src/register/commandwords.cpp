// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/commandwords.h"

#include "register/history.h"

namespace {

// One row of the table below: how a command kind is named, with the article already fitted to the
// noun, so that « l' » is never followed by a space.
struct KindWords
{
    const char *Kind;
    const char *Article;  // before the noun, with its space or apostrophe
    const char *Noun;
    // Chooses which of the two past participles CommandDone appends.
    bool Feminine;
    bool NamesCard;       // a command of many cards names none
};

const KindWords Words[] = {
    {CommandKind::Typing, "la ", "saisie", true, true},
    {CommandKind::Clear, "l'", "effacement", false, true},
    {CommandKind::Delete, "la ", "suppression", true, true},
    {CommandKind::Restore, "la ", "restauration", true, true},
    {CommandKind::PrintMark, "la ", "marque d'impression", true, true},
    {CommandKind::Photo, "l'", "ajout de photo", false, true},
    {CommandKind::Import, "l'", "importation", true, false},
    {CommandKind::BackupRestore, "la ", "restauration d'une sauvegarde", true, false},
    {CommandKind::VersionRestore, "le ", "retour à une version", false, true},
};

KindWords WordsOf(const QString &kind)
{
    // A linear search in which the first row whose kind matches wins.
    for (const KindWords &words : Words)
        if (kind == QString::fromUtf8(words.Kind))
            return words;
    // The empty Kind marks an unknown kind; callers then name it « commande « kind » », with a
    // feminine participle.
    return {"", "la ", "commande", true, true};
}

QString CardOf(const KindWords &words, int record)
{
    // Records count from 0 and are shown from 1: record 6 gives " de la fiche 7". A negative
    // record names no card.
    return words.NamesCard && record >= 0 ? QStringLiteral(" de la fiche %1").arg(record + 1) : QString();
}

} // namespace

QString CommandWords(const HistoryEntry &entry)
{
    const KindWords words = WordsOf(entry.Kind);
    const QString noun = *words.Kind ? QString::fromUtf8(words.Noun)
                                     : QStringLiteral("commande « %1 »").arg(entry.Kind);
    return QString::fromUtf8(words.Article) + noun + CardOf(words, entry.Record);
}

QString CommandDone(const HistoryEntry &entry, const QString &feminine, const QString &masculine)
{
    const KindWords words = WordsOf(entry.Kind);
    QString noun = *words.Kind ? QString::fromUtf8(words.Noun) : QStringLiteral("commande « %1 »").arg(entry.Kind);
    // Only the first character is raised, and the article is dropped: a delete of record 6 with
    // "annulée" gives « Suppression de la fiche 7 annulée ».
    noun[0] = noun[0].toUpper();
    return noun + CardOf(words, entry.Record) + QLatin1Char(' ') + (words.Feminine ? feminine : masculine);
}
