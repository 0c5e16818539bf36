// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/verifier/verifier.h"

#include "outils/common/console.h"
#include "outils/common/readlock.h"
#include "outils/common/recovery.h"
#include "outils/common/register.h"
#include "outils/common/report.h"
#include "outils/sauvegarder/sauvegardes.h"
#include "register/boundedread.h"
#include "register/configfile.h"
#include "register/constants.h"
#include "register/datafiles.h"
#include "register/fileerror.h"
#include "register/historyfile.h"
#include "register/journal.h"
#include "register/legacyjournal.h"
#include "register/numberform.h"
#include "register/systemerror.h"
#include "register/slotcodec.h"
#include "register/total.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

const char VerifierHelp[] =
    "fichora-outils verifier\n"
    "    Contrôle VORNIKEL.DON, VORNIKEL.IMP, VORNIKEL.CFG et le dossier PHOTOS :\n"
    "    taille des fichiers, longueurs et marques hors des valeurs permises,\n"
    "    lignes de configuration que Fichora refuserait, quantités et prix qui\n"
    "    comptent dans le total un autre nombre que celui qu'ils montrent\n"
    "    (« 1,5 kg » compte 1), photos nommées dans\n"
    "    une fiche mais absentes de PHOTOS, vides, coupées, illisibles ou d'un\n"
    "    format que cet ordinateur ne sait pas lire, et photos qu'aucune fiche\n"
    "    ne nomme ; dit aussi si l'historique VORNIKEL.HIS (ce que « Annuler »\n"
    "    défait) est en bon état, absent ou endommagé, dont le registre n'a\n"
    "    jamais besoin.\n"
    "    Code de sortie 1 si un problème est trouvé, 0 sinon.\n"
    "    Le registre n'est que lu, sauf si Fichora s'est arrêté brutalement\n"
    "    (plantage, coupure de courant) : ce qu'il avait enregistré est alors\n"
    "    recopié de VORNIKEL.JNL dans le registre. Un journal fait pour d'autres\n"
    "    fichiers (registre restauré ou remplacé à la main) est mis de côté et\n"
    "    gardé : « restaurer --journal » le recopie s'il est bien le sien.";

namespace {

// One slot per record from 0 to RecordCount inclusive, the last being the spare record.
constexpr long long FullMarkFileSize = (RecordCount + 1LL) * MarkSlotLength;  // 802 bytes
// This size lacks only the spare record's slot. CheckMarkFileSize reports it as a remark, not a
// problem.
constexpr long long MarkFileSizeWithoutSpare = RecordCount * (long long)MarkSlotLength;

// The file's bytes, no more than `limit` of them (bytes past it are never read
// by the window); false when the file is missing or unreadable, with a problem added.
bool ReadFile(const RegisterPaths &paths, const QString &path, long long limit, QByteArray *bytes,
              long long *size, Report &report)
{
    QString reason;
    // Only the configuration path follows a symbolic link. At most `limit` bytes land in `bytes`,
    // but `size` must carry the file's real size, since the size checks compare it above the
    // limit.
    switch (Platform::ReadFileStart(path, limit, bytes, size, &reason, /*followLink=*/path == paths.ConfigPath)) {
    case Platform::ReadOutcome::Missing:
        // A missing file counts as a problem even though Fichora would create it.
        AddProblem(report, QStringLiteral("%1 est introuvable (Fichora en créerait un vide au démarrage).").arg(Shown(paths, path)));
        return false;
    case Platform::ReadOutcome::NotOpened:
        AddProblem(report, QStringLiteral("%1 ne peut pas être ouvert : %2.").arg(Shown(paths, path), reason));
        return false;
    case Platform::ReadOutcome::NotRead:
        AddProblem(report, QStringLiteral("%1 ne peut pas être lu : %2.").arg(Shown(paths, path), reason));
        return false;
    case Platform::ReadOutcome::Read:
        break;
    }
    return true;
}

void CheckDataFileSize(const RegisterPaths &paths, long long size, Report &report)
{
    // Only the exact full size passes silently. An empty file gets its own message, and every
    // other size says what Fichora does with it.
    if (size == FullDataFileSize)
        return;
    if (size == 0) {
        AddProblem(report, QStringLiteral("%1 est vide (Fichora le remplira de fiches vides au prochain démarrage).").arg(Shown(paths, paths.DataPath)));
        return;
    }
    QString problem = QStringLiteral("%1 compte %2 octets au lieu de %3")
                          .arg(Shown(paths, paths.DataPath)).arg(size).arg(FullDataFileSize);
    // A larger file is explained by its surplus. A shorter one is split by whether it ends
    // mid-slot (size not a multiple of SlotLength) or on a slot boundary.
    if (size > FullDataFileSize)
        problem += QStringLiteral(" : les %1 octets en trop ne sont jamais lus.").arg(size - FullDataFileSize);
    else if (size % SlotLength != 0)
        problem += QStringLiteral(" : sa dernière case est coupée, et les fiches au-delà de la fin se lisent vides.");
    else
        problem += QStringLiteral(" : les fiches au-delà de la fin se lisent vides.");
    AddProblem(report, problem);
}

void CheckLengthWords(const QByteArray &data, Report &report)
{
    QStringList problems;
    // Slots are numbered from 1. The loop stops once a slot's two-byte length word would run past
    // the bytes read, so a short file is checked only as far as it goes.
    for (int slot = 1; SlotOffset(slot) + 2 <= data.size(); ++slot) {
        const int length = SlotLengthWord(data.constData() + SlotOffset(slot));
        // A length up to FieldLength is accepted; only longer ones are reported.
        if (length <= FieldLength)
            continue;
        // With ten fields per record, slot 23 gives record (22 / 10) = 2 and field 22 % 10 + 1 =
        // 3.
        const int record = (slot - 1) / FieldsPerRecord;
        const int field = (slot - 1) % FieldsPerRecord + 1;
        problems.append(QStringLiteral("%1, champ %2 : longueur %3 (50 au plus) ; Fichora n'en lit que 50 caractères.")
                            .arg(RecordName(record)).arg(field).arg(length));
    }
    AddProblems(report, problems);
}

QString SlotTextAt(const QByteArray &data, int slot)
{
    const long long offset = SlotOffset(slot);
    // A slot that starts past the end of the bytes reads as an empty text. Otherwise the decoder
    // is bounded by the bytes that remain, so a cut last slot decodes from what is there.
    return offset < data.size() ? DecodeSlot(data.constData() + offset, data.size() - offset) : QString();
}

// A quantity or price that counts another number than the one it shows
// makes a total that does not add up as the cards read.
void CheckCountedNumbers(const QByteArray &data, Report &report)
{
    QStringList problems;
    for (int r = 0; r < RecordCount; ++r) {
        for (const int field : {QuantityField, AmountField}) {
            // The field's number from 1 serves directly as the slot index: record r's field f is
            // slot r * FieldsPerRecord + f, matching the slot numbering CheckLengthWords uses.
            const QString text = SlotTextAt(data, r * FieldsPerRecord + field);
            const bool amount = field == AmountField;
            if (CountsOtherThanShown(text, amount))
                problems.append(QStringLiteral("%1, %2 « %3 » : compte %4 dans le total.")
                                    .arg(RecordName(r), amount ? QStringLiteral("prix") : QStringLiteral("quantité"), text,
                                         FrenchAmount(QString::number(CountedNumber(text, amount), 'g', 15))));
        }
    }
    AddProblems(report, problems);
}

// The photo list text of records 0 to 400, as the window reads it.
QStringList PhotoLists(const QByteArray &data)
{
    QStringList lists;
    // The loop runs to RecordCount inclusive, so the list also holds the spare record's photos.
    // Records past the end of a short file give empty texts.
    for (int r = 0; r <= RecordCount; ++r)
        lists.append(SlotTextAt(data, r * FieldsPerRecord + PhotoField));
    return lists;
}

void CheckMarkFileSize(const RegisterPaths &paths, long long size, Report &report)
{
    const QString name = Shown(paths, paths.MarkPath);
    if (size == FullMarkFileSize)
        return;
    if (size == 0) {
        AddProblem(report, QStringLiteral("%1 est vide (Fichora remettra toutes les marques à 0 au prochain démarrage).").arg(name));
        return;
    }
    // Checked after the empty case and before the generic message, so exactly this one short size
    // becomes a remark.
    if (size == MarkFileSizeWithoutSpare) {
        AddRemark(report, QStringLiteral("%1 compte 800 octets et non 802 : c'est normal quand il a été créé "
                                         "alors que %2 existait déjà ; la marque de la fiche de réserve se lit alors 0.")
                              .arg(name, Shown(paths, paths.DataPath)));
        return;
    }
    QString problem = QStringLiteral("%1 compte %2 octets au lieu de 802").arg(name).arg(size);
    if (size > FullMarkFileSize)
        problem += QStringLiteral(" : les octets en trop ne sont jamais lus.");
    else
        problem += QStringLiteral(" : les marques au-delà de la fin se lisent 0.");
    AddProblem(report, problem);
}

void CheckMarks(const QByteArray &marks, Report &report)
{
    QStringList problems;
    // The loop stops at the spare record or at the first slot starting past the end of the bytes.
    // DecodeMark gets the remaining length, so a cut last slot is still decoded; any value other
    // than 0 or 1 is listed.
    for (int r = 0; r <= RecordCount && r * MarkSlotLength < marks.size(); ++r) {
        const int mark = DecodeMark(marks.constData() + r * MarkSlotLength, marks.size() - r * MarkSlotLength);
        if (mark != 0 && mark != 1)
            problems.append(QStringLiteral("%1 : marque d'impression %2 (0 ou 1 attendu).").arg(RecordName(r)).arg(mark));
    }
    AddProblems(report, problems);
}

void CheckConfiguration(const RegisterPaths &paths, Report &report)
{
    // The configuration is loaded by path here, after the read lock has been released, unlike the
    // data and mark files.
    const ConfigResult result = LoadConfigurationFile(paths.ConfigPath);
    const QString name = Shown(paths, paths.ConfigPath);
    QStringList problems;
    for (const ConfigProblem &problem : result.Problems) {
        if (problem.Line == 0)
            problems.append(QStringLiteral("%1 : %2").arg(name, problem.Problem));
        else
            problems.append(QStringLiteral("%1, ligne %2 : %3").arg(name).arg(problem.Line).arg(problem.Problem));
    }
    AddProblems(report, problems);
    // Windows-1252 goes without saying; an editor's UTF-8 is read as well.
    if (result.Utf8)
        AddRemark(report, QStringLiteral("%1 est en UTF-8 (et non en Windows-1252) : Fichora le lit ainsi, accents et € compris.").arg(name));
}

void ReportRecovery(Recovery found, Report &report)
{
    // Only a replayed or rolled-back write is announced here. A journal set aside now is reported
    // by ReportSetAsideJournals, which runs right after and also lists journals set aside earlier.
    switch (found) {
    case Recovery::Finished:
        report.Lines.append(QStringLiteral("Des changements enregistrés dans VORNIKEL.JNL manquaient encore au registre "
                                           "(arrêt brutal, coupure de courant) : ils y ont été recopiés."));
        break;
    case Recovery::PutBack:
        report.Lines.append(QStringLiteral("Une écriture interrompue (arrêt brutal ou coupure de courant) a été annulée : "
                                           "le registre est revenu à son état d'avant cette écriture."));
        break;
    case Recovery::SetAside:
    case Recovery::Nothing:
    case Recovery::Busy:
        break;
    }
}

// A journal set aside, now or at a start of the window, is named every time
// with the way to apply it: it may hold the only copy of cards stored before
// a crash, on files that only look changed.
void ReportSetAsideJournals(const RegisterPaths &paths, Report &report)
{
    for (const QString &name : SetAsideJournals(paths.Folder, paths.BaseName)) {
        QFile file(paths.Folder + name);
        // Only the first JournalLargestExtent bytes are examined. A recognised rollback journal
        // gets its own message and skips the generic one; a file that cannot be opened falls
        // through to the generic message.
        if (file.open(QIODevice::ReadOnly) && IsRollbackJournal(file.read(JournalLargestExtent))) {
            AddProblem(report, QStringLiteral("%1 : journal d'une version précédente de Fichora, mis de côté. Il garde les "
                                              "anciennes valeurs d'une écriture interrompue, qui ne correspondaient pas "
                                              "à VORNIKEL.DON et VORNIKEL.IMP : elles n'y ont pas été remises, et ces "
                                              "fichiers n'ont pas été touchés.").arg(name));
            continue;
        }
        AddProblem(report, QStringLiteral("%1 : journal mis de côté. Il contient des modifications enregistrées avant un "
                                          "arrêt brutal qui ne sont pas dans le registre : au démarrage, VORNIKEL.DON et "
                                          "VORNIKEL.IMP n'avaient plus le contenu pour lequel il avait été fait (restaurés, "
                                          "remplacés ou vidés à la main, ou ce journal vient d'un autre registre), et ils "
                                          "n'ont pas été touchés. Gardez-le. S'il est bien celui de ce registre, "
                                          "« fichora-outils restaurer --journal %1 » y recopie ses modifications, après une "
                                          "sauvegarde de l'état présent.").arg(name));
    }
}

// The history serves « Annuler » and each card's earlier versions; the
// register never needs it, which the report says whatever its state.
void ReportHistory(const RegisterPaths &paths, const HistoryCheck &check, Report &report)
{
    // Only the file name is printed, not the folder.
    const QString name = QFileInfo(HistoryPath(paths.Folder, paths.BaseName)).fileName();
    switch (check.State) {
    case HistoryCheck::Sound:
        // The plural is built twice, once for the noun and once for the participle: 1 gives "1
        // commande gardée", 3 gives "3 commandes gardées".
        report.Lines.append(QStringLiteral("Historique %1 en bon état : %2 gardée%3, que Fichora peut annuler et rétablir.")
                                .arg(name, QStringLiteral("%1 commande%2").arg(check.Commands).arg(check.Commands > 1 ? "s" : ""),
                                     check.Commands > 1 ? QStringLiteral("s") : QString()));
        break;
    case HistoryCheck::Missing:
        report.Lines.append(QStringLiteral("Pas d'historique (%1 absent) : rien à annuler pour l'instant. Le registre n'en a "
                                           "pas besoin ; Fichora en commence un à la prochaine modification.").arg(name));
        break;
    case HistoryCheck::Damaged:
        AddRemark(report, QStringLiteral("l'historique %1 est endommagé (illisible à partir de l'octet %2). Le registre n'en a "
                                         "pas besoin et reste intact ; au prochain démarrage, Fichora le met de côté et en "
                                         "commence un nouveau : les modifications d'avant ne pourront plus être annulées.")
                              .arg(name)
                              .arg(check.DamagedAt));
        break;
    }
    // Histories set aside are listed by the pattern BaseName-historique-ecarte-*.HIS in the
    // register's folder, each as a remark whatever the current history's state.
    for (const QString &aside : QDir(paths.Folder).entryList({paths.BaseName + QStringLiteral("-historique-ecarte-*.HIS")}, QDir::Files))
        AddRemark(report, QStringLiteral("%1 : historique endommagé mis de côté par Fichora ; le registre ne s'en sert plus, "
                                         "vous pouvez le supprimer.").arg(aside));
}

} // namespace

int Verifier(const QStringList &words)
{
    Arguments arguments;
    // When the arguments are rejected, the command returns ExitUsage before any recovery or read
    // touches the register.
    if (!SortArguments(words, {}, 0, &arguments))
        return ExitUsage;
    const RegisterPaths paths = CurrentRegister();
    Report report;
    try {
        // Recovery runs first, so the checks below see the register after any journal has been
        // replayed or rolled back. A FileError is recorded as a problem, and checking continues.
        ReportRecovery(RecoverInterruptedWrite(paths), report);
        ReportSetAsideJournals(paths, report);
        for (const QString &name : AbandonedBackups(paths))
            AddRemark(report, QStringLiteral("%1 : sauvegarde interrompue, incomplète ; la prochaine sauvegarde la supprime.").arg(name));
    } catch (const FileError &failure) {
        AddProblem(report, failure.Message);
    }
    // Both files read between two commands of a writer, never inside one.
    int lock = -1;
    try {
        lock = HoldReadLock(paths);
    } catch (const FileError &failure) {
        AddProblem(report, failure.Message);
    }
    QByteArray data, marks;
    long long dataSize = 0, markSize = 0;
    // Both files and the history are read while the lock is held, and the lock is released at
    // once. The checks that follow work only on these in-memory copies, apart from the
    // configuration and the photos, which are read afterwards.
    const bool haveData = ReadFile(paths, paths.DataPath, FullDataFileSize, &data, &dataSize, report);
    const bool haveMarks = ReadFile(paths, paths.MarkPath, FullMarkFileSize, &marks, &markSize, report);
    const HistoryCheck history = CheckHistoryFile(HistoryPath(paths.Folder, paths.BaseName));
    ReleaseReadLock(lock);
    // Each check runs only on a file that was read. The size check comes before the content checks
    // for the same file.
    if (haveData) {
        CheckDataFileSize(paths, dataSize, report);
        CheckLengthWords(data, report);
        CheckCountedNumbers(data, report);
    }
    if (haveMarks) {
        CheckMarkFileSize(paths, markSize, report);
        CheckMarks(marks, report);
    }
    CheckConfiguration(paths, report);
    ReportHistory(paths, history, report);
    // The photo lists come from the data bytes, so without a data file the photo checks are
    // skipped and only a remark says so.
    if (haveData)
        CheckPhotos(paths, PhotoLists(data), report);
    else
        AddRemark(report, QStringLiteral("sans fichier de données, les photos ne sont pas contrôlées."));

    for (const QString &line : report.Lines)
        PrintOut(line);
    // The exit code depends only on ProblemCount: ExitOk when it is zero, ExitProblem otherwise,
    // after every report line has been printed.
    if (report.ProblemCount == 0) {
        PrintOut(QStringLiteral("Aucun problème trouvé."));
        return ExitOk;
    }
    PrintOut(report.ProblemCount == 1 ? QStringLiteral("1 problème trouvé.")
                                      : QStringLiteral("%1 problèmes trouvés.").arg(report.ProblemCount));
    return ExitProblem;
}
