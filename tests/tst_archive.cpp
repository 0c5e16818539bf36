// SPDX-License-Identifier: GPL-3.0-or-later
// The archive of a register through the built fichora-outils, read by the
// unzip program as a user would: every file of the register and of PHOTOS/
// in it, byte for byte, the photos stored as they are; a failure leaves no
// file at all; the commands a journal holds are in it. The archive's own
// check is tried on archives spoiled on purpose.
#include "outilssupport.h"
#include "testsupport.h"

#include "outils/archiver/zipwrite.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

using namespace OutilsSupport;
using namespace TestSupport;

namespace {

// Every name in the folder, hidden ones included.
QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QByteArray RandomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // A fixed seed gives the same bytes on every run, and random bytes barely compress. So a
    // member made of them keeps about its own size, and a stored photo of them shows up verbatim
    // in the archive.
    QRandomGenerator generator(29);
    for (char &c : bytes)
        c = char(generator.generate());
    return bytes;
}

// Every entry under the folder, hidden ones and links included, with its
// bytes (or its link's target, or that it is a folder).
QMap<QString, QByteArray> Snapshot(const QString &folder)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QFile file(info.filePath());
        // The key is the path after the folder, so it keeps its leading slash. A link is recorded
        // by its target and never followed, even when it points at a folder. A file that cannot be
        // opened reads as "?" rather than failing the snapshot.
        entries[info.filePath().mid(folder.size())] = info.isSymLink() ? "-> " + info.symLinkTarget().toUtf8()
                                                      : info.isDir()   ? QByteArray("dossier")
                                                      : file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?");
    }
    return entries;
}

// The register's files and photos, by their names in the archive.
QMap<QString, QByteArray> RegisterFixture(const RegisterFolder &folder)
{
    // Two cards, in slots 0 and 7, name the two photos that are written below.
    MakeRegister(folder, {{0, Record({"Chaise", "", "", "", "", "", "", "2", "12.50", "chaise.jpg"}, 1)},
                          {7, Record({"Table", "", "", "", "", "", "", "1", "80", "été.jpg"})}});
    QDir(folder.Path()).mkpath(QStringLiteral("PHOTOS/vacances"));
    // Larger than the chunks a photo is copied in, and not a whole number of them.
    folder.Write("PHOTOS/chaise.jpg", RandomBytes(3 * (1 << 20) + 12345));
    // A non-ASCII name, a nested folder and an empty file each test how the archive names and
    // stores members.
    folder.Write("PHOTOS/été.jpg", PictureBytes(QSize(40, 30), Qt::red, "JPG"));
    folder.Write("PHOTOS/vacances/plage.jpg", PictureBytes(QSize(30, 40), Qt::blue, "JPG"));
    folder.Write("PHOTOS/vide.jpg", QByteArray());
    folder.Write("VORNIKEL.ICO", "icône");
    QMap<QString, QByteArray> files;
    // The map is keyed by member name as it must appear in the archive. The bytes are read back
    // from disk, so a test compares the archive against what is actually there.
    for (const char *name : {"VORNIKEL.CFG", "VORNIKEL.DON", "VORNIKEL.IMP", "VORNIKEL.ICO", "PHOTOS/chaise.jpg",
                                "PHOTOS/vacances/plage.jpg", "PHOTOS/vide.jpg", "PHOTOS/été.jpg"})
        files[QString::fromUtf8(name)] = folder.Read(QString::fromUtf8(name));
    return files;
}

Outcome Unzip(const QStringList &arguments)
{
    return RunProgram(QDir::tempPath(), QStringLiteral("unzip"), arguments);
}

// An archive written by the library itself, to be spoiled.
struct WrittenZip
{
    QTemporaryDir Dir;
    QString Path;
    QList<ArchiveMember> Members;
};

bool WriteMembers(const QString &path, QList<ArchiveMember> *members)
{
    // With O_EXCL the open fails if the path already exists, so an existing archive is never
    // overwritten.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL, 0644);
    QString error;
    // WriteZip runs only if the open succeeded, and the descriptor is closed either way. The
    // member list is passed by pointer, and checkFindsADifference later hands that same list, as
    // WriteZip leaves it, to CheckZip.
    const bool ok = fd >= 0 && WriteZip(fd, members, nullptr, &error);
    if (fd >= 0)
        ::close(fd);
    return ok;
}

ArchiveMember Member(const QString &name, const QByteArray &bytes)
{
    ArchiveMember member;
    member.Name = name;
    member.Bytes = bytes;
    member.Size = bytes.size();
    member.Modified = QDateTime::currentDateTime();
    return member;
}

// The one archive in the folder archiver was told to write into.
QString MadeArchive(const RegisterFolder &folder, const QString &out)
{
    const Outcome outcome = Run(folder, {"archiver", out});
    const QStringList made = Entries(out);
    // Anything but success with exactly one new entry gives an empty string, which callers check
    // with QVERIFY before using it.
    return outcome.Status == 0 && made.size() == 1 ? out + QLatin1Char('/') + made.first() : QString();
}

bool WriteSmallZip(WrittenZip *zip)
{
    zip->Path = zip->Dir.filePath(QStringLiteral("essai.zip"));
    // The register file is compressed and the photo is stored as it is, matching how archiver
    // treats the two kinds.
    for (const auto &[name, stored] : {std::pair<QString, bool>{"VORNIKEL.DON", false}, {"PHOTOS/a.jpg", true}}) {
        ArchiveMember member;
        member.Name = name;
        // That is 10000 bytes: 5000 random ones, then 5000 'x'. The run of 'x' lets a test find
        // the stored member's data in the archive.
        member.Bytes = RandomBytes(5000) + QByteArray(5000, 'x');
        member.Size = member.Bytes.size();
        member.Modified = QDateTime::currentDateTime();
        member.Stored = stored;
        zip->Members.append(member);
    }
    return WriteMembers(zip->Path, &zip->Members);
}

} // namespace

class TestArchive : public QObject
{
    Q_OBJECT

private slots:
    void archiveHoldsTheRegister_data()
    {
        QTest::addColumn<bool>("homeFolder");
        QTest::newRow("dossier donné") << false;
        // With no folder given, HOME is pointed at the temporary folder, so the default location
        // ends up there too.
        QTest::newRow("dossier personnel par défaut") << true;
    }

    void archiveHoldsTheRegister()
    {
        QFETCH(bool, homeFolder);
        RegisterFolder folder;
        const QMap<QString, QByteArray> files = RegisterFixture(folder);
        QTemporaryDir out;
        // HOME is restored right after the run, before any check can return early, so later rows
        // and tests see the original value.
        const QByteArray home = qgetenv("HOME");
        if (homeFolder)
            qputenv("HOME", QFile::encodeName(out.path()));
        const Outcome outcome = Run(folder, homeFolder ? QStringList{"archiver"} : QStringList{"archiver", out.path()});
        qputenv("HOME", home);
        QCOMPARE(outcome.Status, 0);
        const QStringList made = Entries(out.path());
        QCOMPARE(made.size(), 1);
        // The name is the title, a hyphen, the date as four, two and two digits, an underscore,
        // and a six-digit time.
        QVERIFY2(QRegularExpression(QStringLiteral("^Inventaire du matériel-\\d{4}-\\d\\d-\\d\\d_\\d{6}\\.zip$")).match(made.first()).hasMatch(),
                 qPrintable(made.first()));
        const QString zip = out.filePath(made.first());
        // The 3 MiB plus 12345 random bytes of chaise.jpg are stored uncompressed. So the reported
        // size begins with 3 and a French decimal comma.
        QVERIFY2(outcome.Text().contains(QStringLiteral("Archive faite : %1 (3,").arg(zip)), qPrintable(outcome.Text()));

        // unzip -t checks every member's CRC, and -Z1 lists bare names, one per line.
        const Outcome tested = Unzip({"-t", zip});
        QVERIFY2(tested.Status == 0, tested.Out);
        const Outcome listed = Unzip({"-Z1", zip});
        QStringList names = QString::fromUtf8(listed.Out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        names.sort();
        // QMap keys are already in QString order and names.sort() uses the same order, so the two
        // lists match when the members match.
        QCOMPARE(names, QStringList(files.keys()));
        for (auto it = files.begin(); it != files.end(); ++it)
            QVERIFY2(Unzip({"-p", zip, it.key()}).Out == it.value(), qPrintable(it.key()));
        // Photos as they are, the register's files compressed.
        const QString verbose = QString::fromUtf8(Unzip({"-v", zip}).Out);
        QVERIFY2(verbose.contains(QRegularExpression(QStringLiteral("Stored .*PHOTOS/chaise\\.jpg"))), qPrintable(verbose));
        // In unzip's verbose listing a deflated member shows as Defl: followed by a letter for the
        // level.
        QVERIFY2(verbose.contains(QRegularExpression(QStringLiteral("Defl:\\S .*VORNIKEL\\.DON"))), qPrintable(verbose));
    }

    // The title as a name a memory stick for Windows takes.
    void titleMadeSafe()
    {
        RegisterFolder folder(WithLine(2, "Cave/\xe0 vin: 2024*,; titre"));
        MakeRegister(folder, {});
        QTemporaryDir out;
        QCOMPARE(Run(folder, {"archiver", out.path()}).Status, 0);
        const QStringList made = Entries(out.path());
        QCOMPARE(made.size(), 1);
        QVERIFY2(made.first().startsWith(QStringLiteral("Cave-à vin- 2024--20")), qPrintable(made.first()));
    }

    void failureLeavesNoFile_data()
    {
        QTest::addColumn<QByteArray>("failure");
        QTest::addColumn<QString>("says");
        // Each row injects a failure through FICHORA_TEST_FAIL, at a write in one row and at the
        // sync to disk in the other, and gives the French words the error must hold.
        QTest::newRow("disque plein") << QByteArray("write:1:28") << QStringLiteral("le disque est plein");
        QTest::newRow("mise sur le disque") << QByteArray("sync:1:5") << QStringLiteral("entrée-sortie");
    }

    void failureLeavesNoFile()
    {
        QFETCH(QByteArray, failure);
        QFETCH(QString, says);
        RegisterFolder folder;
        RegisterFixture(folder);
        QTemporaryDir out;
        qputenv("FICHORA_TEST_FAIL", failure);
        const Outcome outcome = Run(folder, {"archiver", out.path()});
        // The variable is unset at once, so later runs in the same process environment are not
        // made to fail.
        qunsetenv("FICHORA_TEST_FAIL");
        QCOMPARE(outcome.Status, 1);
        QVERIFY2(outcome.Err.contains(says.toUtf8()) && outcome.Err.contains("Aucune archive"), outcome.Err);
        // An empty output folder means no partial or temporary archive is left behind.
        QCOMPARE(Entries(out.path()), QStringList());
    }

    // Among the photos it holds, among the backups, or nowhere: nothing written.
    void folderRefused()
    {
        RegisterFolder folder;
        RegisterFixture(folder);
        QVERIFY(QDir(folder.Path()).mkdir("SAUVEGARDES"));
        // The three targets are a folder inside the photos being archived, a folder that does not
        // exist, and the backups folder.
        for (const QString &target : {folder.Path("PHOTOS/vacances"), folder.Path("absent"), folder.Path("SAUVEGARDES")}) {
            // The snapshot is taken afresh for each target, so each refusal is checked on its own.
            const QStringList before = Entries(folder.Path("PHOTOS/vacances"));
            const Outcome outcome = Run(folder, {"archiver", target});
            QCOMPARE(outcome.Status, 1);
            QVERIFY2(outcome.Err.contains(target.toUtf8()), outcome.Err);
            QCOMPARE(Entries(folder.Path("PHOTOS/vacances")), before);
            QCOMPARE(Entries(folder.Path("SAUVEGARDES")), QStringList());
        }
    }

    // An import killed after its commit: the archive holds it whole.
    void journalFinishedFirst()
    {
        RegisterFolder folder;
        MakeRegister(folder, {});
        // The CSV is UTF-8 with CR LF line ends: a header and two rows that --remplacer puts in
        // place of the cards.
        folder.Write("liste.csv", "D\xc3\xa9signation;Marque\r\nUn;1\r\nDeux;1\r\n");
        const QByteArray data = folder.Read("VORNIKEL.DON");
        QProcess importer;
        importer.setWorkingDirectory(folder.Path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FICHORA_TEST_STOP"), QStringLiteral("write:2:0:/VORNIKEL.IMP"));
        importer.setProcessEnvironment(env);
        importer.start(QStringLiteral(FICHORA_OUTILS_PATH), {"importer", "liste.csv", "--remplacer"});
        QVERIFY(importer.waitForStarted());
        // Polls for up to 20 s until the data file differs, which means the import has written its
        // cards.
        QTRY_VERIFY_WITH_TIMEOUT(folder.Read("VORNIKEL.DON") != data, 20000);
        ::kill(pid_t(importer.processId()), SIGKILL);
        QVERIFY(importer.waitForFinished(20000));
        // On disk the journal still starts with four zero bytes. The archive's copy below must
        // start with 1, 0, 1, 0 instead.
        QCOMPARE(folder.Read("VORNIKEL.IMP").left(4), QByteArray(4, '\0'));

        QTemporaryDir out;
        QCOMPARE(Run(folder, {"archiver", out.path()}).Status, 0);
        const QByteArray marks = Unzip({"-p", out.filePath(Entries(out.path()).value(0)), "VORNIKEL.IMP"}).Out;
        QCOMPARE(marks.left(4), QByteArray("\1\0\1\0", 4));
    }

    // Into a register changed since: --essai says so and writes nothing,
    // then the register is the archive's again, byte for byte, the photos
    // the archive lacks kept, the ones it replaces kept in the backup.
    void restoreIntoAChangedRegister()
    {
        RegisterFolder folder;
        const QMap<QString, QByteArray> files = RegisterFixture(folder);
        QTemporaryDir out;
        const QString zip = MadeArchive(folder, out.path());
        QVERIFY(!zip.isEmpty());
        // Card 0 changed, card 3 filled, card 7 emptied: the other way round for the restore.
        MakeRegister(folder, {{0, Record({"Chaise", "", "", "", "", "", "", "3", "12.50", "chaise.jpg"}, 1)},
                              {3, Record({"Lampe", "", "", "", "", "", "", "1", "9"})}, {7, Record({})}});
        folder.Write("VORNIKEL.CFG", WithLine(2, "Autre titre,; titre"));
        folder.Write("PHOTOS/chaise.jpg", "retouchée");
        QVERIFY(QFile::remove(folder.Path("PHOTOS/vacances/plage.jpg")));
        folder.Write("PHOTOS/nouvelle.jpg", "prise depuis");
        const QByteArray changedData = folder.Read("VORNIKEL.DON");
        const QMap<QString, QByteArray> changed = Snapshot(folder.Path());

        const Outcome trial = Run(folder, {"restaurer", zip, "--essai"});
        QCOMPARE(trial.Status, 0);
        // From the restore's side: card 0 is changed back, card 3 is emptied and card 7 is filled
        // again. plage.jpg is added back, chaise.jpg is replaced, and the photo taken since is
        // kept.
        for (const char *says : {"1 changée, 1 vidée, 1 remplie", "1 ajoutée, 1 remplacée", "ajoutée : PHOTOS/vacances/plage.jpg",
                                 "remplacée : PHOTOS/chaise.jpg", "VORNIKEL.CFG", "gardées : nouvelle.jpg"})
            QVERIFY2(trial.Out.contains(says), trial.Out);
        // The trial run must leave every byte, link and folder as it found them.
        QCOMPARE(Snapshot(folder.Path()), changed);

        const Outcome restored = Run(folder, {"restaurer", zip});
        QVERIFY2(restored.Status == 0, restored.Err);
        for (auto it = files.begin(); it != files.end(); ++it)
            QVERIFY2(folder.Read(it.key()) == it.value(), qPrintable(it.key()));
        QCOMPARE(folder.Read("PHOTOS/nouvelle.jpg"), QByteArray("prise depuis"));
        QVERIFY2(restored.Out.contains("gardées : nouvelle.jpg"), restored.Out);
        // A restore leaves exactly one backup folder, whose name ends in -avant-restauration.
        const QStringList backups = QDir(folder.Path("SAUVEGARDES")).entryList({"*-avant-restauration"}, QDir::Dirs);
        QCOMPARE(backups.size(), 1);
        const QString before = "SAUVEGARDES/" + backups.first() + "/";
        QCOMPARE(folder.Read(before + "VORNIKEL.DON"), changedData);
        QCOMPARE(folder.Read(before + "PHOTOS/chaise.jpg"), QByteArray("retouchée"));
        // Nothing left aside, and a second time there is nothing to change.
        QVERIFY(!Snapshot(folder.Path("PHOTOS")).keys().join(' ').contains("restauration"));
        QVERIFY(Run(folder, {"restaurer", zip, "--essai"}).Out.contains("0 changées, 0 vidées, 0 remplies"));
    }

    void refusedBeforeAnythingIsWritten_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says");
        QTest::newRow("tronquée") << QStringLiteral("tronquée") << QStringLiteral("incomplète");
        QTest::newRow("../x") << QStringLiteral("../x") << QStringLiteral("sortirait du dossier du registre : ../x");
        QTest::newRow("PHOTOS/../../x") << QStringLiteral("PHOTOS/../../x") << QStringLiteral("sortirait");
        QTest::newRow("chemin absolu") << QStringLiteral("/tmp/x") << QStringLiteral("sortirait");
        QTest::newRow("lien") << QStringLiteral("lien") << QStringLiteral("lien ou un fichier spécial : PHOTOS/lien");
        QTest::newRow("faite par zip d'un autre dossier") << QStringLiteral("zip") << QStringLiteral("pas une archive de registre Fichora");
        QTest::newRow("octet abîmé") << QStringLiteral("abîmée") << QStringLiteral("abîmée");
    }

    void refusedBeforeAnythingIsWritten()
    {
        QFETCH(QString, kind);
        QFETCH(QString, says);
        RegisterFolder folder;
        RegisterFixture(folder);
        QTemporaryDir out;
        const QString good = MadeArchive(folder, out.path());
        QVERIFY(!good.isEmpty());
        const QString bad = out.filePath("mauvaise.zip");
        QFile file(good);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        if (kind == QStringLiteral("tronquée")) {
            QFile cut(bad);
            // Cutting the last 200 bytes removes the end of the archive, where its directory is
            // kept.
            QVERIFY(cut.open(QIODevice::WriteOnly) && cut.write(bytes.left(bytes.size() - 200)) > 0);
        } else if (kind == QStringLiteral("abîmée")) {
            QByteArray spoiled = bytes;
            // The photo is stored uncompressed, so its first 64 bytes locate it verbatim. Flipping
            // one bit 1000 bytes further in spoils its content but not the archive's structure.
            spoiled[spoiled.indexOf(folder.Read("PHOTOS/chaise.jpg").left(64)) + 1000] ^= 1;
            QFile cut(bad);
            QVERIFY(cut.open(QIODevice::WriteOnly) && cut.write(spoiled) > 0);
        } else if (kind == QLatin1String("lien")) {
            QVERIFY(QFile::copy(good, bad));
            // If the first link fails because PHOTOS does not exist yet, the folder is made and
            // the link is tried again.
            QVERIFY(QFile::link(QStringLiteral("/etc/hostname"), out.filePath("PHOTOS/lien")) || (QDir(out.path()).mkdir("PHOTOS")
                    && QFile::link(QStringLiteral("/etc/hostname"), out.filePath("PHOTOS/lien"))));
            // zip -y stores the link itself rather than the file it points to. Running zip from
            // the output folder names the member PHOTOS/lien.
            QCOMPARE(RunProgram(out.path(), "zip", {"-qy", bad, "PHOTOS/lien"}).Status, 0);
        } else if (kind == QLatin1String("zip")) {
            const QFileInfo register_(folder.Path());
            // Zipping from the parent folder prefixes every member with the register folder's
            // name, which is not the layout of a register archive.
            QCOMPARE(RunProgram(register_.absolutePath(), "zip", {"-qr", bad, register_.fileName()}).Status, 0);
        } else {
            // For the path rows, the kind is itself the member name. That member holds "dehors"
            // and sits beside the three register files, so only its path is wrong.
            QList<ArchiveMember> members{Member(kind, "dehors"), Member("VORNIKEL.CFG", folder.Read("VORNIKEL.CFG")),
                                         Member("VORNIKEL.DON", folder.Read("VORNIKEL.DON")),
                                         Member("VORNIKEL.IMP", folder.Read("VORNIKEL.IMP"))};
            QVERIFY(WriteMembers(bad, &members));
        }
        // The register is changed after the good archive was made, so a restore that went ahead
        // would have cards to write.
        MakeRegister(folder, {{3, Record({"Lampe", "", "", "", "", "", "", "1", "9"})}});
        const QMap<QString, QByteArray> before = Snapshot(folder.Path());
        const QMap<QString, QByteArray> outside = Snapshot(QFileInfo(folder.Path()).absolutePath() + "/x");
        // Both the trial and the real restore must fail with status 1 and leave the register
        // exactly as the snapshot shows.
        for (const bool trial : {true, false}) {
            const Outcome outcome = Run(folder, trial ? QStringList{"restaurer", bad, "--essai"} : QStringList{"restaurer", bad});
            QCOMPARE(outcome.Status, 1);
            QVERIFY2(outcome.Err.contains(says.toUtf8()) && outcome.Err.contains("Rien n'a été restauré"), outcome.Err);
            QCOMPARE(Snapshot(folder.Path()), before);
        }
        // A member named ../x or PHOTOS/../../x would land beside the register folder.
        QVERIFY(!QFileInfo::exists(QFileInfo(folder.Path()).absolutePath() + "/x"));
        QVERIFY(!QFileInfo::exists("/tmp/x") || kind != QLatin1String("/tmp/x"));
        Q_UNUSED(outside);
    }

    // The check after writing finds a member that differs in any way.
    void checkFindsADifference_data()
    {
        QTest::addColumn<QString>("spoil");
        QTest::newRow("octet changé dans une photo") << QStringLiteral("octet");
        QTest::newRow("CRC attendu autre") << QStringLiteral("crc");
        QTest::newRow("taille attendue autre") << QStringLiteral("taille");
        QTest::newRow("membre en moins") << QStringLiteral("moins");
        QTest::newRow("membre en trop") << QStringLiteral("trop");
    }

    void checkFindsADifference()
    {
        QFETCH(QString, spoil);
        WrittenZip zip;
        QVERIFY(WriteSmallZip(&zip));
        QFile file(zip.Path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QString error;
        // The intact archive must pass first, so the failure below can only come from the
        // spoiling.
        QVERIFY2(CheckZip(file.handle(), zip.Members, &error), qPrintable(error));
        if (spoil == QLatin1String("octet")) {
            // The stored photo's bytes hold its fixture text uncompressed.
            const QByteArray all = file.readAll();
            // Deflate does not keep 5000 'x' in a row, so the last such run is the stored photo's
            // data. Adding 100 lands inside that run.
            const qint64 at = all.lastIndexOf(QByteArray(5000, 'x')) + 100;
            // The seek follows readAll, which moved the position. The flush lets CheckZip, which
            // reads through the handle, see the change.
            QVERIFY(file.seek(at) && file.write("y", 1) == 1 && file.flush());
        } else if (spoil == QLatin1String("crc")) {
            // Member 1 is the stored photo and member 0 the compressed data file.
            zip.Members[1].Crc ^= 1;
        } else if (spoil == QLatin1String("taille")) {
            zip.Members[0].Size += 1;
        } else if (spoil == QLatin1String("moins")) {
            // Listing the first member twice leaves the archive with one member fewer than
            // expected; removing the last one, below, leaves it with one too many.
            zip.Members.append(zip.Members.first());
        } else {
            zip.Members.removeLast();
        }
        QVERIFY(!CheckZip(file.handle(), zip.Members, &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_MAIN(TestArchive)
#include "tst_archive.moc"
