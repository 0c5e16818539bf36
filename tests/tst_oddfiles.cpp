// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/readconfiguration.h"
#include "features/cardlist/thumbnailcache.h"
#include "outilssupport.h"
#include "photo/photofile.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/testhooks.h"
#include "register/constants.h"
#include "register/systemerror.h"
#include "testsupport.h"
#include "window/form1.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <QFileInfo>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace TestSupport;

namespace {

// A FIFO nobody writes to: an open that waits for a writer waits for ever.
void PutInPlace(const RegisterFolder &folder, const QString &name, const QString &kind)
{
    const QString path = folder.Path(name);
    QFile::remove(path);
    if (kind == QLatin1String("fifo"))
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    else {
        // 3 GB without a line end, sparse: nothing on the disk.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(3LL << 30));
    }
}

// A program run to its end, or killed after `seconds`: a hang fails the test.
OutilsSupport::Outcome RunWithin(const RegisterFolder &folder, const QStringList &arguments, int seconds = 60)
{
    QProcess process;
    process.setWorkingDirectory(folder.Path());
    process.start(QStringLiteral(FICHORA_OUTILS_PATH), arguments);
    OutilsSupport::Outcome outcome;
    if (!process.waitForFinished(seconds * 1000)) {
        process.kill();
        process.waitForFinished();
        outcome.Err = "still running after its time limit: " + arguments.join(QLatin1Char(' ')).toUtf8();
        return outcome;
    }
    outcome.Status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.Out = process.readAllStandardOutput();
    outcome.Err = process.readAllStandardError();
    return outcome;
}

quint32 Crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray PngChunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray chunk;
    const quint32 length = quint32(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk += char(length >> shift);
    const QByteArray body = type + data;
    const quint32 crc = Crc32(body);
    chunk += body;
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk += char(crc >> shift);
    return chunk;
}

// A sound PNG header for 30000 × 30000 RGB pixels: 2.7 GB once decoded.
QByteArray HugePng()
{
    QByteArray header;
    for (quint32 side : {30000u, 30000u})
        for (int shift = 24; shift >= 0; shift -= 8)
            header += char(side >> shift);
    header += QByteArray("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", QByteArray(64, '\0'))
           + PngChunk("IEND", QByteArray());
}

const QList<PhotoFixture> Pictures = {{"PHOTO.JPG", Qt::white}, {"sain.jpg", Qt::green}};

} // namespace

// Whatever lies in the place of a register's file or of a photo (a FIFO, a
// folder, a huge file, a name leading out of PHOTOS), the window and
// fichora-outils say so in French, at once, and never hang or crash. Every
// test runs under a time limit: a hang ends the test program, failed.
class OddFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        std::signal(SIGALRM, [](int) {
            const char message[] = "FAIL!  : time limit reached: a file open or read hung\n";
            [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
            ::_exit(1);
        });
    }

    void init()
    {
        Platform::ResetTestHooks();
        ::alarm(60);
    }
    void cleanup() { ::alarm(0); }

    void registerFileOfAnotherKind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says");
        QTest::addColumn<QString>("backupSays");
        const QString fifo = QStringLiteral("c'est un tube nommé (FIFO) et non un fichier ordinaire");
        const QString folder = QStringLiteral("c'est un dossier et non un fichier");
        for (const char *name : {"VORNIKEL.CFG", "VORNIKEL.DON", "VORNIKEL.IMP", "VORNIKEL.JNL"}) {
            QTest::addRow("%s as a FIFO", name) << name << "fifo" << fifo << fifo;
            QTest::addRow("%s as a folder", name) << name << "folder" << folder << folder;
        }
        QTest::newRow("VORNIKEL.CFG of 3 GB") << "VORNIKEL.CFG" << "huge" << "la ligne est trop longue"
                                             << "le fichier est trop grand : 3221225472 octets";
    }

    // The window refuses to start; the launcher's daily backup and verifier
    // name the file and what it is.
    void registerFileOfAnotherKind()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, says);
        QFETCH(QString, backupSays);
        RegisterFolder folder;
        OutilsSupport::MakeRegister(folder.Path(), {});
        PutInPlace(folder, name, kind);
        {
            auto window = StartWindow();
            QCOMPARE(Platform::RecordedExitCode(), 1);
            const QString message = Platform::RecordedMessages().value(0);
            QVERIFY2(message.contains(name) && message.contains(says), qPrintable(message));
        }
        for (const QStringList &command : {QStringList{"sauvegarder", "--quotidienne"}, QStringList{"verifier"}}) {
            const OutilsSupport::Outcome outcome = RunWithin(folder, command);
            const QString expected = command.first() == QLatin1String("verifier") ? says : backupSays;
            QVERIFY2(outcome.Status > 0 && outcome.Text().contains(name) && outcome.Text().contains(expected),
                     qPrintable(command.join(' ') + ": " + outcome.Text()));
        }
    }

    // A data file, print-mark file or journal of 3 GB is never read whole:
    // the window opens on the register and verifier ends.
    void hugeRegisterFile_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"VORNIKEL.DON", "VORNIKEL.IMP", "VORNIKEL.JNL"})
            QTest::newRow(name) << name;
    }

    void hugeRegisterFile()
    {
        QFETCH(QString, name);
        RegisterFolder folder;
        OutilsSupport::MakeRegister(folder.Path(), {});
        PutInPlace(folder, name, QStringLiteral("huge"));
        {
            auto window = StartWindow();
            QCOMPARE(Platform::RecordedExitCode(), -1);
            QVERIFY(window->isVisible());
        }
        const OutilsSupport::Outcome outcome = RunWithin(folder, {"verifier"});
        QVERIFY2(outcome.Status >= 0, qPrintable(outcome.Text()));
    }

    // The register never needs its history: a FIFO, a folder or 3 GB in its
    // place neither hangs nor stops the window, a card is still stored, and
    // historique and verifier end.
    void historyOfAnotherKind_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"fifo", "folder", "huge"})
            QTest::newRow(kind) << kind;
    }

    void historyOfAnotherKind()
    {
        QFETCH(QString, kind);
        RegisterFolder folder;
        OutilsSupport::MakeRegister(folder.Path(), {});
        PutInPlace(folder, QStringLiteral("VORNIKEL.HIS"), kind);
        // Read without its writer, it is left as it is and the listing ends.
        const OutilsSupport::Outcome listed = RunWithin(folder, {"historique"});
        QVERIFY2(listed.Status >= 0, qPrintable(listed.Text()));
        QVERIFY(QFileInfo::exists(folder.Path(QStringLiteral("VORNIKEL.HIS"))));
        {
            auto window = StartWindow();
            QCOMPARE(Platform::RecordedExitCode(), -1);
            QVERIFY(window->isVisible());
            TypeInto(window->Text[1], QStringLiteral("Gardée"));
            window->findChild<QPushButton *>(QStringLiteral("Rafrais"))->click();
        }
        QVERIFY(folder.Read("VORNIKEL.DON").contains("Gard\xE9" "e"));
        const OutilsSupport::Outcome outcome = RunWithin(folder, {"verifier"});
        QVERIFY2(outcome.Status >= 0, qPrintable(outcome.Text()));
    }

    // The configuration menu's re-read refuses it too, and the window keeps
    // its captions.
    void configurationReReadAsAFifo()
    {
        RegisterFolder folder;
        auto window = StartWindow();
        QCOMPARE(Platform::RecordedExitCode(), -1);
        PutInPlace(folder, QStringLiteral("VORNIKEL.CFG"), QStringLiteral("fifo"));
        QVERIFY(!ReloadConfiguration(*window));
        QVERIFY2(Platform::RecordedMessages().value(0).contains(QStringLiteral("tube nommé")),
                 qPrintable(Platform::RecordedMessages().value(0)));
        QCOMPARE(window->Label1->text(), QStringLiteral("Inventaire du matériel"));
    }

    void photoOfAnotherKind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says");
        QTest::newRow("FIFO") << "odd.jpg" << "fifo" << "tube nommé (FIFO)";
        QTest::newRow("folder") << "odd.jpg" << "folder" << "c'est un dossier";
        QTest::newRow("3 GB of nothing") << "odd.jpg" << "huge" << "abîmé ou n'est pas une image";
        QTest::newRow("30000 × 30000 PNG") << "odd.png" << "png" << "trop grande pour être affichée";
        QTest::newRow("a path out of PHOTOS") << "../ailleurs/secret.jpg" << "outside" << "hors du dossier PHOTOS";
    }

    // The window shows no photo, as for a missing one; the card list makes
    // no thumbnail; verifier names the photo and what is wrong with it; the
    // catalogue is made without it.
    void photoOfAnotherKind()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, says);
        RegisterFolder folder;
        QList<PhotoFixture> pictures = Pictures;
        WritePhotos(folder, pictures);
        // A photo the names that lead out of PHOTOS would show, were it opened.
        QDir().mkpath(folder.Path("ailleurs"));
        folder.Write("ailleurs/secret.jpg", PictureBytes(QSize(64, 48), Qt::red, "JPG"));
        pictures.append({"../ailleurs/secret.jpg", Qt::red});
        if (kind == QLatin1String("png"))
            folder.Write("PHOTOS/" + name, HugePng());
        else if (kind != QLatin1String("outside"))
            PutInPlace(folder, "PHOTOS/" + name, kind);
        QByteArray data = BlankDataFile();
        PutField(data, 0, PhotoField, name.toLatin1());
        PutField(data, 1, PhotoField, "sain.jpg");
        folder.Write("VORNIKEL.DON", data);
        {
            auto window = StartWindow();
            QCOMPARE(Platform::RecordedExitCode(), -1);
            QCOMPARE(ShownPhoto(*window, pictures), QString());
            QVERIFY(Platform::RecordedMessages().isEmpty());
        }
        if (kind != QLatin1String("outside"))
            QVERIFY(Thumbnail(folder.Path("PHOTOS/" + name)).isNull());
        const OutilsSupport::Outcome checked = RunWithin(folder, {"verifier"});
        QVERIFY2(checked.Status > 0 && checked.Text().contains("Fiche 1 : ") && checked.Text().contains(says),
                 qPrintable(checked.Text()));
        QVERIFY2(!checked.Text().contains("Fiche 2 : "), qPrintable(checked.Text()));
        const OutilsSupport::Outcome catalogue = RunWithin(folder, {"catalogue", "catalogue.pdf"});
        QVERIFY2(catalogue.Status == 0 && catalogue.Text().contains("1 photo absente"), qPrintable(catalogue.Text()));
    }

    // Typed into the photo field, "/" and "\\" are left out; other fields keep them.
    void photoFieldTakesNoPathSeparator()
    {
        RegisterFolder folder;
        auto window = StartWindow();
        TypeText(window->Text[PhotoField], QStringLiteral("../ailleurs\\secret.jpg"));
        QCOMPARE(window->Text[PhotoField]->text(), QStringLiteral("..ailleurssecret.jpg"));
        TypeText(window->Text[3], QStringLiteral("12/03\\24"));
        QCOMPARE(window->Text[3]->text(), QStringLiteral("12/03\\24"));
    }

    // A photo added through the Open dialog that is a FIFO, or whose name
    // holds a "\\", is refused with a message; the field keeps its list.
    void addedPhotoOfAnotherKind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says");
        QTest::newRow("FIFO from elsewhere") << "ailleurs/tube.jpg" << "fifo" << "ce n'est pas un fichier ordinaire";
        QTest::newRow("backslash in its name") << "ailleurs/a\\b.jpg" << "jpeg" << "barre oblique";
    }

    void addedPhotoOfAnotherKind()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, says);
        RegisterFolder folder;
        WritePhotos(folder, Pictures);
        QDir().mkpath(folder.Path("ailleurs"));
        if (kind == QLatin1String("fifo"))
            PutInPlace(folder, name, kind);
        else
            folder.Write(name, PictureBytes(QSize(8, 8), Qt::red, "JPG"));
        auto window = StartWindow();
        TypeInto(window->Text[PhotoField], QStringLiteral("sain.jpg"));
        Platform::AnswerNextOpenDialog(folder.Path(name));
        QTest::mouseClick(window->OpenFile, Qt::LeftButton);
        QCOMPARE(window->Text[PhotoField]->text(), QStringLiteral("sain.jpg"));
        QVERIFY2(Platform::RecordedMessages().value(0).contains(says), qPrintable(Platform::RecordedMessages().value(0)));
        QCOMPARE(QDir(folder.Path("PHOTOS")).entryList(QDir::Files | QDir::System).size(), Pictures.size());
    }

    // The window's own pictures are decorations: it starts without them.
    void decorationOfAnotherKind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        for (const char *name : {"PHOTOS/PHOTO.JPG", "PHOTOS/FOND.JPG", "VORNIKEL.ICO"})
            for (const char *kind : {"fifo", "folder"})
                QTest::addRow("%s as a %s", name, kind) << name << kind;
    }

    void decorationOfAnotherKind()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        RegisterFolder folder;
        QDir().mkpath(folder.Path("PHOTOS"));
        PutInPlace(folder, name, kind);
        auto window = StartWindow();
        QCOMPARE(Platform::RecordedExitCode(), -1);
        QVERIFY(Platform::RecordedMessages().isEmpty());
        QVERIFY(window->isVisible());
    }

    // What a FIFO, a device or an odd file system may answer reads in French.
    void systemErrorsInFrench_data()
    {
        QTest::addColumn<int>("error");
        const int errors[] = {ESPIPE, ENXIO, EISDIR, ENODEV, EOPNOTSUPP, EINVAL, EXDEV, ETXTBSY, EFBIG,
                              EOVERFLOW, EIO, ENAMETOOLONG, EROFS, ENOTDIR, EMFILE, ENFILE, ENOTCONN, ESTALE,
                              ETIMEDOUT, ENOMEDIUM, ENOLCK, ENOSYS, EUCLEAN, EBADF, EINTR, EPIPE, EDEADLK, ELOOP};
        for (const int error : errors)
            QTest::addRow("%s", strerrorname_np(error)) << error;
    }

    void systemErrorsInFrench()
    {
        QFETCH(int, error);
        QVERIFY2(!SystemErrorText(error).contains(QStringLiteral("n°")), qPrintable(SystemErrorText(error)));
    }

};

QTEST_MAIN(OddFilesTest)
#include "tst_oddfiles.moc"
