// SPDX-License-Identifier: GPL-3.0-or-later
// Fichora's benchmark: each operation's median time beside a peer measured in
// the same run on the same data, as a table and as JSON.
//   fichora-bench [--json FILE] [--quick] [--liste] [--photos] [--durables]
//   (--liste: the list of the cards alone; --photos: the photo rows alone;
//   --durables: the rows beside SQLite alone)

#include "benchsupport.h"
#include "cardlistbench.h"
#include "historybench.h"
#include "measure.h"
#include "peers.h"

#include "app/connectevents.h"
#include "features/computetotal.h"
#include "features/recordview.h"
#include "features/startup.h"
#include "platform/messages.h"
#include "photo/exifnote.h"
#include "register/datafiles.h"
#include "register/total.h"
#include "window/form1.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// One line of the table and of the JSON: an operation, its peer, both medians (µs, or KiB for
// memory rows) and the target ratio.
struct Row
{
    QString operation;
    QString peer;
    double fichora;
    double other;
    QString target;  // "<= 0.5", or "report"
};

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed open or a short write stops the run.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The same 401 records the SQLite peer holds.
void FillRegister(Form1 &window)
{
    // Records 0 through 400: field 8 is "1", field 9 is r % 97 with ".25" (record 100 gives
    // "3.25"), the other fields are fixed text.
    for (int r = 0; r <= 400; ++r) {
        RecordData data;
        for (int f = 1; f <= 10; ++f)
            data.Fields[f - 1] = f == 8 ? QStringLiteral("1") : f == 9 ? QStringLiteral("%1.25").arg(r % 97)
                                                            : QStringLiteral("Texte du champ %1").arg(f);
        // Odd records get a mark of 1, even ones 0.
        data.Mark = r % 2;
        WriteRecord(window.Files, r, data);
    }
    // A single flush after all 401 writes.
    FlushDataFiles(window.Files);
}

// A sky-to-sand gradient over the whole picture.
void PaintGradient(QPainter &painter, const QRect &area)
{
    // The gradient runs corner to corner, top left to bottom right.
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0, QColor(30, 90, 160));
    gradient.setColorAt(1, QColor(240, 200, 120));
    painter.fillRect(area, gradient);
}

// A 12-megapixel camera photo: 4000 x 3000 pixels stored, turned upright by
// its EXIF orientation 6 (a phone held upright), so shown 3000 x 4000.
void MakeLargePhoto(const QString &path, int seed = 0)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    PaintGradient(painter, image.rect());
    // 200 squares of 200 px, their positions wrapped inside the picture; `seed` shifts positions
    // and hues so each photo differs. With seed 0, square 1 lands at (137, 71) with hue 29.
    for (int i = 0; i < 200; ++i)
        painter.fillRect((i * 137 + seed * 53) % 3800, (i * 71) % 2800, 200, 200,
                         QColor::fromHsv((i * 29 + seed * 17) % 360, 200, 220));
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // Encoded in memory at quality 90, then given EXIF orientation 6 before it is written.
    image.save(&buffer, "JPG", 90);
    WriteFile(path, WithExifOrientation(jpeg, 6));
}

// What a RAW converter exports: 6000 x 4000 pixels of 16 bits a channel.
void MakeSixteenBitPng(const QString &path)
{
    // RGBX64 keeps 16 bits per channel, so the PNG is saved at that depth.
    QImage image(6000, 4000, QImage::Format_RGBX64);
    QPainter painter(&image);
    PaintGradient(painter, image.rect());
    painter.end();
    image.save(path, "PNG", 80);
}

// A register of 400 records, each with one of eight 12-megapixel photos.
QString MakeCatalogueRegister(const QString &path)
{
    QDir().mkpath(path + QStringLiteral("/PHOTOS"));
    WriteFile(path + QStringLiteral("/VORNIKEL.CFG"), Configuration());
    // Eight photos, p0.jpg to p7.jpg, each with its own seed.
    for (int p = 0; p < 8; ++p)
        MakeLargePhoto(path + QStringLiteral("/PHOTOS/p%1.jpg").arg(p), p);
    DataFiles files;
    OpenDataFiles(files, path + QLatin1Char('/'), QStringLiteral("VORNIKEL"));
    InitialiseDataFiles(files);
    // Record r gets name "Objet r+1", quantity "1", price "r.50" and photo p(r % 8); e.g. record
    // 13 gets "Objet 14", "13.50" and "p5.jpg".
    for (int r = 0; r < 400; ++r) {
        RecordData data;
        data.Fields[0] = QStringLiteral("Objet %1").arg(r + 1);
        data.Fields[7] = QStringLiteral("1");
        data.Fields[8] = QStringLiteral("%1.50").arg(r);
        data.Fields[9] = QStringLiteral("p%1.jpg").arg(r % 8);
        WriteRecord(files, r, data);
    }
    FlushDataFiles(files);
    CloseDataFiles(files);
    return path;
}

void RunCatalogue(const QString &folder, bool oneCore)
{
    QProcess process;
    // The tool is run inside the catalogue folder, so bench.pdf is written there.
    process.setWorkingDirectory(folder);
    const QStringList command = {QStringLiteral(FICHORA_OUTILS_PATH), QStringLiteral("catalogue"),
                                 QStringLiteral("bench.pdf")};
    // taskset -c 0 pins the tool and its threads to CPU 0 for the one-core peer.
    if (oneCore)
        process.start(QStringLiteral("taskset"), QStringList{QStringLiteral("-c"), QStringLiteral("0")} + command);
    else
        process.start(command.first(), command.mid(1));
    // A timeout of 600 s, a crash or a non-zero exit code stops the run and prints the tool's
    // standard error.
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        qFatal("catalogue failed: %s", process.readAllStandardError().constData());
}

std::unique_ptr<Form1> Start()
{
    auto window = std::make_unique<Form1>();
    // Events are connected before Startup so the first record shown goes through them.
    ConnectEvents(*window);
    if (!Startup(*window))
        qFatal("startup failed: %s", qPrintable(Platform::RecordedMessages().join(' ')));
    return window;
}

// Child mode: peak memory of a window showing `photo` of `folder` in record
// 1, or no photo when it is empty. The photo is made by the parent, so that
// only showing it counts here.
int MeasureMemory(const QString &photoFolder, const QString &photo)
{
    // A fresh temporary folder as working directory gives each child an empty register of its own.
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    QDir().mkdir(QStringLiteral("PHOTOS"));
    WriteFile(QStringLiteral("VORNIKEL.CFG"), Configuration());
    if (!photo.isEmpty())
        QFile::link(photoFolder + QLatin1Char('/') + photo, QStringLiteral("PHOTOS/") + photo);
    auto window = Start();
    if (!photo.isEmpty()) {
        // The photo name goes into Text[10] and the Rafrais button is clicked, so the window loads
        // and shows that photo.
        window->Text[10]->setText(photo);
        window->findChild<QPushButton *>(QStringLiteral("Rafrais"))->click();
    }
    // Pending events, the paint among them, run before the peak is read.
    QApplication::processEvents();
    std::printf("%.0f\n", PeakMemoryKiB());
    return 0;
}

double PeakMemoryOfChild(const QString &photoFolder, const QString &photo)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory"), photoFolder, photo});
    // The child has 120 s; output that is empty or not a number gives 0.
    child.waitForFinished(120000);
    return child.readAllStandardOutput().trimmed().toDouble();
}

// The table alone, for a run of some of the rows.
void PrintRows(const QList<Row> &rows)
{
    // Ratio is Fichora over the peer; this table's peer column is 52 wide, wider than the full
    // table's 44.
    for (const Row &row : rows)
        std::printf("%-62s %-52s %12.1f %12.1f %8.2f %8s\n", qPrintable(row.operation), qPrintable(row.peer),
                    row.fichora, row.other, row.fichora / row.other, qPrintable(row.target));
}

} // namespace

int main(int argc, char *argv[])
{
    // Set before QApplication is built, since the platform plugin is chosen when it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Messages are recorded rather than shown, so a failing Start can print them.
    Platform::RecordInsteadOfShowing(true);
    const QStringList arguments = application.arguments();
    // Child modes are dispatched first; each prints its figure and returns without running any
    // benchmark.
    if (arguments.value(1) == QStringLiteral("--memory"))
        return MeasureMemory(arguments.value(2), arguments.value(3));
    if (arguments.value(1) == QStringLiteral("--memory-liste") || arguments.value(1) == QStringLiteral("--memory-liste-fermee"))
        return MeasureCardListMemory(arguments.value(2), arguments.value(1) == QStringLiteral("--memory-liste"));
    if (arguments.value(1) == QStringLiteral("--memoire-historique"))
        return MeasureHistoryMemory(arguments.value(2).toInt());
    const bool listOnly = arguments.contains(QStringLiteral("--liste"));
    // --historique: only the rows of the register's history.
    const bool historyOnly = arguments.contains(QStringLiteral("--historique"));
    const bool quick = arguments.contains(QStringLiteral("--quick"));
    // --photos: only the rows of the photos (the move, the catalogue, the memory).
    const bool photosOnly = arguments.contains(QStringLiteral("--photos"));
    // --durables: only the rows beside SQLite.
    const bool durablesOnly = arguments.contains(QStringLiteral("--durables"));
    // --demarrage: only the start-up row, for a profile or a quick look.
    const bool startupOnly = arguments.contains(QStringLiteral("--demarrage"));
    // Builds the catalogue register at the given path and exits.
    if (arguments.value(1) == QStringLiteral("--catalogue-register")) {
        MakeCatalogueRegister(arguments.value(2));
        return 0;
    }
    // Cheap operations get 200 or 2000 runs; durable ones, which flush each time, 10 or 60.
    const int fast = quick ? 200 : 2000;
    const int durable = quick ? 10 : 60;
    // indexOf greater than 0 skips argument 0, the program; a relative path resolves against the
    // start directory, restored before the file is written.
    const QString jsonPath = arguments.indexOf(QStringLiteral("--json")) > 0
                                 ? arguments.value(arguments.indexOf(QStringLiteral("--json")) + 1)
                                 : QStringLiteral("bench-results.json");

    // The folder is made under the start directory and removed when `folder` goes out of scope at
    // the end of main.
    QTemporaryDir folder(QDir::current().filePath(QStringLiteral("bench-XXXXXX")));
    const QString start = QDir::currentPath();
    // The register files and PHOTOS are relative, so every later step runs inside this folder.
    QDir::setCurrent(folder.path());
    QDir().mkdir(QStringLiteral("PHOTOS"));
    WriteFile(QStringLiteral("VORNIKEL.CFG"), Configuration());
    MakeLargePhoto(QStringLiteral("PHOTOS/grande.jpg"));

    QList<Row> rows;
    // The card-list rows run unless --photos, --durables or --demarrage is given.
    if (!photosOnly && !durablesOnly && !startupOnly)
        for (const CardListBenchRow &row : BenchCardList(folder.path(), folder.filePath(QStringLiteral("PHOTOS/grande.jpg")), quick))
            rows.append({row.Operation, row.Peer, row.Fichora, row.Other, row.Target});
    // The card-list rows move the working directory to register folders of their own, so it is set
    // back to the bench folder.
    QDir::setCurrent(folder.path());
    // With --durables the history rows still run; only --photos, --demarrage or --liste leave them
    // out, unless --historique is given.
    if (historyOnly || (!photosOnly && !startupOnly && !listOnly)) {
        for (const CardListBenchRow &row : BenchHistory(folder.path(), quick))
            rows.append({row.Operation, row.Peer, row.Fichora, row.Other, row.Target});
        // Two children: a history of 0 commands and one of 10,000.
        const double none = HistoryMemoryOfChild(0), many = HistoryMemoryOfChild(10000);
        rows.append({"peak memory (KiB) of a register with 10,000 commands of history", "the same with none", many, none,
                     "<= 1.05"});
    }
    // --liste and --historique print the rows gathered so far and end here.
    if (listOnly || historyOnly) {
        PrintRows(rows);
        QDir::setCurrent(start);
        return 0;
    }
    // The window opens on the bench folder's register, which FillRegister then fills.
    auto window = Start();
    FillRegister(*window);
    // The filled window is released first so only the timed windows are alive during the start-up
    // runs.
    if (startupOnly) {
        window->close();
        window.reset();
        // The peer is a Form1 shown and closed with neither ConnectEvents nor Startup.
        const std::vector<double> startup = InterleavedMedians(quick ? 5 : 30, {
            [&] { auto w = Start(); w->close(); }, [&] { Form1 w; w.show(); w.close(); }});
        std::printf("start-up %.1f, bare window %.1f, ratio %.2f\n", startup[0], startup[1], startup[0] / startup[1]);
        QDir::setCurrent(start);
        return 0;
    }
    // Two SQLite peers, the second in WAL mode with synchronous=FULL.
    sqlite3 *db = OpenSqlitePeer(folder.filePath(QStringLiteral("peer.sqlite")));
    sqlite3 *wal = OpenSqlitePeer(folder.filePath(QStringLiteral("peer-wal.sqlite")), true);

    // `r` is shared by all the timed steps below; a step of 37 modulo 400 visits every record
    // before repeating, as 37 and 400 share no factor: 0, 37, 74, …
    int r = 0;
    if (!photosOnly) {
        // Each pair is timed in turn, Fichora then its peer, so that both see the
        // same load on a busy machine.
        const std::vector<double> read = InterleavedMedians(fast, {
            [&] { ReadRecord(window->Files, (r = (r + 37) % 400)); }, [&] { SqliteReadRow(db, (r = (r + 37) % 400)); }});
        rows.append({"ReadRecord", "SQLite row read by rowid", read[0], read[1], "<= 0.5"});

        // A new text each time, as for Fichora: SQLite skips a write that changes
        // nothing. Durable on return: one flush of the journal commits the store.
        const std::vector<double> store = InterleavedMedians(durable, {
            [&] { window->Text[1]->setText(QString::number(r++)); StoreRecord(*window); FlushDataFiles(window->Files); },
            [&] { SqliteUpdateRow(db, 5, QByteArray::number(r++).constData()); },
            [&] { SqliteUpdateRow(wal, 5, QByteArray::number(r++).constData()); }});
        // The same Fichora median is set against both SQLite peers, the journalled one and the WAL
        // one.
        rows.append({"StoreRecord, durable on return", "SQLite durable single-row UPDATE", store[0], store[1], "report"});
        rows.append({"StoreRecord, durable on return", "SQLite WAL, synchronous=FULL, same UPDATE", store[0], store[2], "<= 1.0"});

        // What importer --remplacer writes: 400 changed cards, one command, one commit.
        const std::vector<double> import = InterleavedMedians(durable, {
            [&] {
                // One new text for all 400 cards on each run.
                const QString text = QString::number(r++);
                for (int record = 0; record < 400; ++record) {
                    RecordData data;
                    for (int f = 0; f < 10; ++f)
                        data.Fields[f] = text;
                    data.Mark = 1;
                    WriteRecord(window->Files, record, data);
                }
                // A single flush commits all 400 writes.
                FlushDataFiles(window->Files);
            },
            [&] { SqliteReplaceAll(wal, QByteArray::number(r++).constData()); }});
        rows.append({"importer --remplacer's writes: 400 cards, durable", "SQLite WAL, synchronous=FULL, 400-row transaction",
                     import[0], import[1], "<= 1.0"});

        // The data file is opened once outside the timed steps, for the floor's raw read.
        const int fd = ::open("VORNIKEL.DON", O_RDONLY | O_CLOEXEC);
        const std::vector<double> total = InterleavedMedians(fast, {
            [&] { ComputeTotal(*window); }, [&] { SqliteSum(db); }, [&] { FloorTotal(fd); }});
        rows.append({"ComputeTotal", "SQLite SUM over 400 rows", total[0], total[1], "<= 1.0"});
        rows.append({"ComputeTotal", "floor: one read and a parse of 800 slots", total[0], total[2], "<= 1.5"});
        ::close(fd);

        // Shift delete of record 0: Efface unchecked, record 0 shown, one click;
        // all or nothing and durable on return.
        window->Efface1->setChecked(false);
        // Three timed steps: Fichora's click, then the same shift in each SQLite peer.
        const std::vector<double> shift = InterleavedMedians(durable, {
            [&] { window->Efface->click(); }, [&] { SqliteShiftUp(db); }, [&] { SqliteShiftUp(wal); }});
        rows.append({"shift delete of record 0, durable on return", "SQLite: one transaction updating 399 rows",
                     shift[0], shift[1], "<= 1.0"});
        rows.append({"shift delete of record 0, durable on return", "SQLite WAL, synchronous=FULL, same transaction",
                     shift[0], shift[2], "<= 1.0"});
        // Efface1 is checked again once the shift deletes are timed.
        window->Efface1->setChecked(true);
    }
    // --durables closes both peers and prints only the rows gathered so far.
    if (durablesOnly) {
        CloseSqlitePeer(db);
        CloseSqlitePeer(wal);
        PrintRows(rows);
        QDir::setCurrent(start);
        return 0;
    }

    // A move to a record whose photo is a 4000 x 3000 JPEG turned by its EXIF
    // orientation, against decoding it whole and turning it.
    window->CurrentSlot = SlotOfRecord(1);
    window->Text[10]->setText(QStringLiteral("grande.jpg"));
    StoreRecord(*window);
    window->CurrentSlot = 1;
    ShowRecord(*window);
    // `position` flips between 0 and 1, so every setValue changes the value and moves to another
    // record.
    int position = 0;
    const std::vector<double> move = InterleavedMedians(quick ? 5 : 30, {
        [&] { window->HScroll1->setValue(position = 1 - position); },
        [&] {
            QImageReader reader(QStringLiteral("PHOTOS/grande.jpg"));
            // The peer decodes the whole JPEG and applies its EXIF orientation.
            reader.setAutoTransform(true);
            const QImage image = reader.read();
        }});
    rows.append({"one move of HScroll1 to a record with a 12-MP EXIF-turned photo",
                 "full-size decode of that JPEG, turned upright", move[0], move[1], "<= 0.3"});
    // The window is released before the start-up rows, which create their own.
    window->close();
    window.reset();

    if (!photosOnly) {
        const std::vector<double> startup = InterleavedMedians(quick ? 5 : 30, {
            [&] { auto w = Start(); w->close(); }, [&] { Form1 w; w.show(); w.close(); }});
        rows.append({"startup to record 1 shown, in-process", "a bare window with the same controls shown",
                     startup[0], startup[1], "<= 1.5"});

        // First-run initialisation against one durable write of the whole file.
        QByteArray whole(208520, '\0');
        const std::vector<double> firstRun = InterleavedMedians(durable, {
            [&] {
                DataFiles files;
                // The "first-" prefix puts first-RUN.DON, .IMP and .JNL in the bench folder.
                OpenDataFiles(files, folder.path() + QStringLiteral("/first-"), QStringLiteral("RUN"));
                InitialiseDataFiles(files);
                FlushDataFiles(files);
                CloseDataFiles(files);
            },
            [&] {
                // The floor writes the buffer in one go, then fdatasync makes it durable.
                const int out = ::open("floor.bin", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                FloorWriteWholeFile(out, whole.constData(), whole.size());
                ::fdatasync(out);
                ::close(out);
            }}, [&] {
                // Between runs the three files are deleted, so each initialisation starts from
                // nothing.
                for (const char *name : {"first-RUN.DON", "first-RUN.IMP", "first-RUN.JNL"})
                    QFile::remove(QString::fromLatin1(name));
            });
        rows.append({"first-run initialisation", "floor: one write of 208,520 bytes", firstRun[0], firstRun[1], "report"});
    }
    // Both peers are closed once every SQLite row is timed.
    CloseSqlitePeer(db);
    CloseSqlitePeer(wal);

    // The catalogue of 400 records with 12-megapixel photos, its photos
    // decoded on every core, against the same catalogue on one core (one
    // decoding thread).
    const QString catalogueFolder = MakeCatalogueRegister(folder.filePath(QStringLiteral("catalogue")));
    // One run in quick mode, three otherwise, each a full catalogue.
    const std::vector<double> catalogue = InterleavedMedians(quick ? 1 : 3, {
        [&] { RunCatalogue(catalogueFolder, false); }, [&] { RunCatalogue(catalogueFolder, true); }});
    rows.append({"catalogue of 400 records with 12-MP photos, every core", "the same catalogue on one core (taskset -c 0)",
                 catalogue[0], catalogue[1], "<= 0.6"});

    const QString photos = folder.filePath(QStringLiteral("PHOTOS"));
    // The 16-bit PNG is made by the parent for the second memory child.
    MakeSixteenBitPng(folder.filePath(QStringLiteral("PHOTOS/brute.png")));
    // Three children: the JPEG, the PNG and, with an empty name, no photo at all.
    const double withPhoto = PeakMemoryOfChild(photos, QStringLiteral("grande.jpg"));
    const double withPng = PeakMemoryOfChild(photos, QStringLiteral("brute.png"));
    const double without = PeakMemoryOfChild(photos, QString());
    // The start directory is restored so a relative --json path resolves from where the bench was
    // started.
    QDir::setCurrent(start);

    std::printf("%-62s %-44s %12s %12s %8s %8s\n", "Operation", "Peer", "Fichora µs", "Peer µs", "Ratio", "Target");
    QJsonArray json;
    for (const Row &row : rows) {
        // Fichora's median over the peer's; under 1 means Fichora was faster.
        const double ratio = row.fichora / row.other;
        std::printf("%-62s %-44s %12.1f %12.1f %8.2f %8s\n", qPrintable(row.operation), qPrintable(row.peer),
                    row.fichora, row.other, ratio, qPrintable(row.target));
        json.append(QJsonObject{{"operation", row.operation}, {"peer", row.peer}, {"fichora_us", row.fichora},
                                {"peer_us", row.other}, {"ratio", ratio}, {"target", row.target}});
    }
    // The memory figures are printed apart from the table and go into their own JSON object.
    std::printf("\nPeak memory (VmHWM): window showing a 12-MP EXIF-turned JPEG %.0f KiB, a 24-MP 16-bit PNG %.0f KiB,"
                " no photo %.0f KiB\n", withPhoto, withPng, without);
    QJsonObject document{{"operations", json},
                         {"peak_memory_kib", QJsonObject{{"with_photo", withPhoto}, {"with_16_bit_png", withPng},
                                                         {"without_photo", without}}}};
    QFile out(jsonPath);
    // If the file cannot be opened nothing is written, but its path is still printed.
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(QJsonDocument(document).toJson());
    std::printf("JSON: %s\n", qPrintable(QFileInfo(out).absoluteFilePath()));
    return 0;
}
