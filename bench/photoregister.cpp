// SPDX-License-Identifier: GPL-3.0-or-later
#include "photoregister.h"

#include "benchsupport.h"
#include "measure.h"

#include "register/constants.h"
#include "register/datafiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QThreadPool>

#include <cstdint>

namespace {

// There is one photo for each card.
constexpr int PhotoCount = RecordCount;

QString PhotoName(int r)
{
    // The number is zero-padded to three digits: r=7 gives "p007.jpg", and r=399 gives "p399.jpg".
    return QStringLiteral("p%1.jpg").arg(r, 3, 10, QLatin1Char('0'));
}

// Noise that JPEG cannot squeeze much, over a gradient: about as many bytes
// as a camera's photo of the same size.
void MakeNoisePhoto(const QString &path, int seed)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    // The seed moves the starting state, so each photo gets its own noise.
    std::uint32_t state = 2463534242u + std::uint32_t(seed) * 7919u;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // This is one 32-bit xorshift step, and a nonzero state stays nonzero.
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // The low six bits give noise from -32 to 31.
            const int noise = int(state & 63) - 32;
            // A diagonal band repeats every 7000 steps of x+y and is scaled to 0..159: x+y=3500
            // with seed 0 gives 80. The seed shifts where the band starts.
            const int base = (x + y + seed * 97) % 7000 * 160 / 7000;
            // Each channel is clamped to 0..255: blue at base 158 with noise 31 is 200-79+31=152.
            line[x] = qRgb(qBound(0, 40 + base + noise, 255), qBound(0, 90 + base / 2 + noise, 255),
                           qBound(0, 200 - base / 2 + noise, 255));
        }
    }
    // Written aside and renamed, so that a run cut short leaves no half photo.
    if (!image.save(path + QStringLiteral(".part"), "JPG", 90) || !QFile::rename(path + QStringLiteral(".part"), path))
        qFatal("cannot write %s", qPrintable(path));
}

void MakeMissingPhotos(const QString &photos)
{
    // The pool is local, and its waitForDone below blocks until every queued photo is written
    // before the function returns.
    QThreadPool pool;
    for (int r = 0; r < PhotoCount; ++r) {
        const QString path = photos + QLatin1Char('/') + PhotoName(r);
        // Photos already present are kept, so a later run makes only those still missing.
        if (!QFile::exists(path))
            pool.start([path, r] { MakeNoisePhoto(path, r); });
    }
    pool.waitForDone();
}

void WriteCards(const QString &folder)
{
    // There is one RecordData per card. The field constants count from 1, hence the -1.
    std::vector<RecordData> cards(static_cast<size_t>(RecordCount));
    for (int r = 0; r < RecordCount; ++r) {
        RecordData &data = cards[size_t(r)];
        // For r=5 this gives "Objet 6", "Pièce 6", amount "5.50" and photo "p005.jpg", with the
        // quantity always "1".
        data.Fields[0] = QStringLiteral("Objet %1").arg(r + 1);
        data.Fields[1] = QStringLiteral("Pièce %1").arg(r % 12 + 1);
        data.Fields[QuantityField - 1] = QStringLiteral("1");
        data.Fields[AmountField - 1] = QStringLiteral("%1.50").arg(r);
        data.Fields[PhotoField - 1] = PhotoName(r);
    }
    MakeRegister(folder, cards);
}

void Run(const QString &folder, const QString &program, const QStringList &arguments)
{
    QProcess process;
    // Making the register folder the working directory lets relative arguments such as "." name
    // the register.
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // Each run may take up to 30 minutes. A timeout, crash or nonzero exit stops the benchmark and
    // prints the tool's standard error.
    if (!process.waitForFinished(1800000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
}

} // namespace

QString PhotoRegister(const QString &cache)
{
    const QString folder = cache + QStringLiteral("/registre");
    // mkpath makes both levels and succeeds if they already exist.
    QDir().mkpath(folder + QStringLiteral("/PHOTOS"));
    MakeMissingPhotos(folder + QStringLiteral("/PHOTOS"));
    WriteCards(folder);
    return folder;
}

ArchiveTimes TimeArchives(const QString &outils, const QString &registerFolder, const QString &outputFolder, int runs)
{
    const QString zipPath = outputFolder + QStringLiteral("/zip.zip");
    // The three commands run in turn each round, with the prepare step before every timing, and
    // their medians come back in this order: archiver, zip, then zip followed by sync.
    const std::vector<double> times = InterleavedMedians(runs, {
        [&] { Run(registerFolder, outils, {QStringLiteral("archiver"), outputFolder}); },
        [&] { Run(registerFolder, QStringLiteral("zip"), {QStringLiteral("-0"), QStringLiteral("-r"), QStringLiteral("-q"), zipPath, QStringLiteral(".")}); },
        [&] {
            Run(registerFolder, QStringLiteral("zip"), {QStringLiteral("-0"), QStringLiteral("-r"), QStringLiteral("-q"), zipPath, QStringLiteral(".")});
            // sync is given the archive's path, so this timing includes flushing it; the gap from
            // the plain zip median is that flush's cost.
            Run(registerFolder, QStringLiteral("sync"), {zipPath});
        }}, [&] {
            // Each writes a new file, and the disk has the last one's bytes
            // behind it before the next starts.
            QDir(outputFolder).removeRecursively();
            QDir().mkpath(outputFolder);
            // With no argument, sync flushes everything pending, including the removal just done.
            Run(registerFolder, QStringLiteral("sync"), {});
        });
    // prepare clears the output only before a timing, so the last timing's output is still there
    // until this.
    QDir(outputFolder).removeRecursively();  // gigabytes
    // The indices follow the order of the operations above.
    return {times[0], times[1], times[2]};
}
