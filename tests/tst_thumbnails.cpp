// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/cardlist/cardlistmodel.h"
#include "features/cardlist/cardlistwindow.h"
#include "features/cardlist/columns.h"
#include "features/cardlist/thumbnailloader.h"
#include "platform/testhooks.h"
#include "register/constants.h"
#include "testsupport.h"
#include "window/form1.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QSignalSpy>
#include <QTableView>
#include <QSettings>
#include <QTest>

#include <memory>

using namespace TestSupport;

// The list's thumbnails: made in the background, upright, and kept in the
// desktop's shared thumbnail cache, which is read back while it is fresh.
class ThumbnailTest : public QObject
{
    Q_OBJECT

private:
    // A fresh folder for each test that XDG_CACHE_HOME points at; resetting it in cleanup deletes
    // every thumbnail the test made.
    std::unique_ptr<QTemporaryDir> m_cache;

    // A JPEG stored on its side: red on the left, blue on the right, with the
    // EXIF orientation "turn 90° clockwise to view", so that upright it is
    // red above blue and taller than wide.
    static QByteArray SidewaysJpeg(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(0, 0, width / 2, height, Qt::red);
        // Using width - width / 2 covers odd widths, so the two halves fill every column.
        painter.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
        painter.end();
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG", 95);
        const QByteArray tiff = QByteArray("MM\0\x2a\0\0\0\x08", 8)          // big-endian, IFD at 8
                                + QByteArray("\0\x01", 2)                    // one entry
                                + QByteArray("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12)  // Orientation = 6
                                + QByteArray(4, '\0');                       // no next IFD
        const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
        // A segment's length counts its own two length bytes but not the FF E1 marker, hence the
        // +2. It is stored high byte first.
        const int length = int(exif.size()) + 2;
        const QByteArray app1 = QByteArray("\xff\xe1", 2) + char(length >> 8) + char(length & 0xff) + exif;
        // The APP1 segment goes right after the two-byte start marker. A 300 by 200 image stored
        // this way is 200 by 300 upright.
        return jpeg.left(2) + app1 + jpeg.mid(2);
    }

    // The cache entry's name worked out here from the standard's own words:
    // the MD5 of the URI file:// followed by the absolute path.
    QString CacheEntry(const QString &path) const
    {
        // The path is made absolute first and is not percent-escaped. This suits plain names only,
        // so the escaping test builds its own URI.
        const QByteArray uri = "file://" + QFileInfo(path).absoluteFilePath().toUtf8();
        // An example of the entry's name: the 32 hex digits of the MD5, with .png added, inside
        // thumbnails/normal.
        return m_cache->path() + "/thumbnails/normal/"
               + QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex() + ".png";
    }

    // Whole seconds, the unit of the Thumb::MTime text in cache entries.
    static qint64 MTime(const QString &path) { return QFileInfo(path).lastModified().toSecsSinceEpoch(); }

    static bool IsColour(const QImage &image, int x, int y, QColor wanted)
    {
        const QColor c = image.pixelColor(x, y);
        // A tolerance of 60 per channel absorbs JPEG and scaling blur around the pure colours.
        return qAbs(c.red() - wanted.red()) < 60 && qAbs(c.green() - wanted.green()) < 60
               && qAbs(c.blue() - wanted.blue()) < 60;
    }

    static void WriteEntry(const QString &entry, const QString &uri, qint64 mtime)
    {
        QDir().mkpath(QFileInfo(entry).absolutePath());
        // An 8 by 8 green picture that nothing else here produces, so reading it back is
        // unmistakable.
        QImage green(8, 8, QImage::Format_RGB32);
        green.fill(Qt::green);
        green.setText("Thumb::URI", uri);
        green.setText("Thumb::MTime", QString::number(mtime));
        QVERIFY(green.save(entry, "PNG"));
    }

    static QImage Made(ThumbnailLoader &loader, const QString &path)
    {
        // The spy is made before Request so the emission can be caught. A null image means nothing
        // arrived within 10 s.
        QSignalSpy ready(&loader, &ThumbnailLoader::ThumbnailReady);
        loader.Request(path);
        if (!ready.wait(10000))
            return QImage();
        // The image is the signal's second argument, from its first emission.
        return ready.first().at(1).value<QImage>();
    }

private slots:
    void init()
    {
        Platform::ResetTestHooks();
        m_cache = std::make_unique<QTemporaryDir>();
        // The variable is set before any loader exists, so every thumbnail lands in this test's
        // folder.
        qputenv("XDG_CACHE_HOME", m_cache->path().toUtf8());
        // The list keeps its place and columns there rather than in the user's settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_cache->path());
    }

    void cleanup()
    {
        // The variable is unset before the folder goes, so no later code can write into a deleted
        // folder.
        Platform::ResetTestHooks();
        qunsetenv("XDG_CACHE_HOME");
        m_cache.reset();
    }

    void thumbnailsArriveUprightAndLandInTheSharedCache()
    {
        RegisterFolder folder;
        folder.Write("PHOTOS/vase.jpg", SidewaysJpeg(300, 200));
        QByteArray data = BlankDataFile();
        // Fills a field of a record in the blank data. Record 0 names two photos; record 2 names a
        // file that is never written; record 3 names none.
        auto put = [&](int record, int field, const QByteArray &text) { PutField(data, record, field, text); };
        put(0, 1, "Vase");
        put(0, 10, "vase.jpg,autre.jpg");
        put(2, 1, "Sans fichier");
        put(2, 10, "absent.jpg");
        put(3, 1, "Sans photo");
        folder.Write("VORNIKEL.DON", data);
        auto window = StartWindow();
        // The list is made at its first opening; its thumbnails come later, queued.
        window->CardList->trigger();
        CardListWindow *list = window->findChild<CardListWindow *>();
        QSignalSpy ready(list->Thumbnails, &ThumbnailLoader::ThumbnailReady);

        // The vase and the missing file are asked for as their rows show; the
        // card without a photo asks for nothing.
        while (ready.size() < 2)
            QVERIFY(ready.wait(10000));
        const QString vase = folder.Path("PHOTOS/vase.jpg");
        const QPixmap shown = list->Model->index(0, PhotoColumn).data(Qt::DecorationRole).value<QPixmap>();
        QVERIFY(!shown.isNull());
        // Taller than wide proves the EXIF turn was applied, since the stored picture is 300 wide
        // and 200 high.
        QVERIFY(shown.height() > shown.width());
        QVERIFY(list->Model->index(1, PhotoColumn).data(Qt::DecorationRole).isNull());
        QVERIFY(list->Model->index(2, PhotoColumn).data(Qt::DecorationRole).isNull());

        const QString entry = CacheEntry(vase);
        QVERIFY2(QFile::exists(entry), qPrintable(entry));
        const QImage cached(entry);
        QCOMPARE(cached.text("Thumb::URI"), "file://" + vase);
        QCOMPARE(cached.text("Thumb::MTime"), QString::number(MTime(vase)));
        // The upright 200 by 300 is scaled so its long side is 128: 200 × 128 / 300 = 85.3, kept
        // as 85.
        QCOMPARE(cached.size(), QSize(85, 128));
        // Column 42 is the middle. Red near the top (y 10) and blue near the bottom (y 118) show
        // red above blue.
        QVERIFY(IsColour(cached, 42, 10, Qt::red));
        QVERIFY(IsColour(cached, 42, 118, Qt::blue));
        // Neither group nor others may read the entry.
        QCOMPARE(QFile::permissions(entry) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        // Exactly one file in the cache: the missing photo leaves no entry behind.
        QCOMPARE(QDir(m_cache->path() + "/thumbnails/normal").entryList(QDir::Files).size(), 1);
    }

    // A photo changed while the list was closed shows changed when it opens again.
    void aChangedPhotoIsMadeAgainWhenTheListOpensAgain()
    {
        RegisterFolder folder;
        folder.Write("PHOTOS/vase.jpg", SidewaysJpeg(300, 200));
        QByteArray data = BlankDataFile();
        PutField(data, 0, 1, "Vase");
        PutField(data, 0, 10, "vase.jpg");
        folder.Write("VORNIKEL.DON", data);
        auto window = StartWindow();
        // The list is made at its first opening; its thumbnails come later, queued.
        window->CardList->trigger();
        CardListWindow *list = window->findChild<CardListWindow *>();
        QSignalSpy ready(list->Thumbnails, &ThumbnailLoader::ThumbnailReady);
        QVERIFY(ready.wait(10000));
        // Closing the list before the photo changes, so the change happens while it is closed.
        list->close();

        const QString vase = folder.Path("PHOTOS/vase.jpg");
        QImage green(300, 200, QImage::Format_RGB32);
        green.fill(Qt::green);
        // The photo becomes green and landscape, with no EXIF, so it must show wider than high.
        QVERIFY(green.save(vase, "JPG"));
        QFile file(vase);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The time is moved 10 s ahead so it surely differs from the MTime in the existing entry,
        // even when the rewrite falls in the same second.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime));
        file.close();
        window->CardList->trigger();
        QVERIFY(ready.wait(10000));
        const QImage shown = list->Model->index(0, PhotoColumn).data(Qt::DecorationRole).value<QPixmap>().toImage();
        QVERIFY(!shown.isNull());
        QVERIFY(shown.width() > shown.height());
        QVERIFY(IsColour(shown, shown.width() / 2, shown.height() / 2, Qt::green));
        // The entry was rewritten with the photo's new time.
        QCOMPARE(QImage(CacheEntry(vase)).text("Thumb::MTime"), QString::number(MTime(vase)));
    }

    void aCacheEntryIsReadBackOnlyWhileFresh_data()
    {
        // mtimeOffset shifts the entry's MTime; uriSuffix makes its URI name another file;
        // readBack says whether the green entry should come back.
        QTest::addColumn<qint64>("mtimeOffset");
        QTest::addColumn<QString>("uriSuffix");
        QTest::addColumn<bool>("readBack");
        QTest::newRow("fresh") << qint64(0) << QString() << true;
        QTest::newRow("older picture time") << qint64(-100) << QString() << false;
        QTest::newRow("another file") << qint64(0) << QStringLiteral("x") << false;
    }

    void aCacheEntryIsReadBackOnlyWhileFresh()
    {
        QFETCH(qint64, mtimeOffset);
        QFETCH(QString, uriSuffix);
        QFETCH(bool, readBack);
        RegisterFolder folder;
        folder.Write("PHOTOS/vase.jpg", SidewaysJpeg(300, 200));
        const QString vase = folder.Path("PHOTOS/vase.jpg");
        const QString entry = CacheEntry(vase);
        // The entry is written under the exact name the loader will look up, with content the test
        // controls.
        WriteEntry(entry, "file://" + vase + uriSuffix, MTime(vase) + mtimeOffset);

        ThumbnailLoader loader;
        const QImage made = Made(loader, vase);
        QVERIFY(!made.isNull());
        QCOMPARE(IsColour(made, 4, 4, Qt::green), readBack);
        const QImage cached(entry);
        // A stale entry is replaced by a freshly made 85 by 128 one carrying the real time; for
        // example, MTime - 100 becomes MTime.
        QCOMPARE(cached.size(), readBack ? QSize(8, 8) : QSize(85, 128));
        QCOMPARE(cached.text("Thumb::MTime"), QString::number(MTime(vase) + (readBack ? mtimeOffset : 0)));
    }

    // The entry's name follows the file managers' escaping of the URI.
    void aNameWithBlanksAndSignsIsEscapedAsTheDesktopDoesIt()
    {
        RegisterFolder folder;
        // The name holds blanks, é, #, ;, brackets, parentheses, ~ and !.
        const QString name = QStringLiteral("vase bleu é#;[1](2)~!.jpg");
        folder.Write("PHOTOS/" + name, SidewaysJpeg(40, 20));
        const QString base = QFileInfo(folder.Path("PHOTOS")).absoluteFilePath();
        // Blanks become %20, é's two UTF-8 bytes become %C3%A9, and # ; [ ] are escaped, while ( )
        // ~ ! are left as they are.
        const QByteArray uri = "file://" + base.toUtf8() + "/vase%20bleu%20%C3%A9%23%3B%5B1%5D(2)~!.jpg";
        ThumbnailLoader loader;
        QVERIFY(!Made(loader, folder.Path("PHOTOS/" + name)).isNull());
        const QString entry = m_cache->path() + "/thumbnails/normal/"
                              + QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex() + ".png";
        QVERIFY(QFile::exists(entry));
        // The URI stored inside the entry is the escaped form too.
        QCOMPARE(QImage(entry).text("Thumb::URI"), QString::fromLatin1(uri));
    }

    void aSmallPictureIsKeptAtItsSizeAndAnUnreadableOneGivesNothing()
    {
        RegisterFolder folder;
        folder.Write("PHOTOS/petit.jpg", SidewaysJpeg(40, 20));
        folder.Write("PHOTOS/casse.jpg", "pas une image");
        ThumbnailLoader loader;
        // The upright 20 by 40 is under 128 on both sides, so it is kept at that size, not
        // enlarged.
        QCOMPARE(Made(loader, folder.Path("PHOTOS/petit.jpg")).size(), QSize(20, 40));
        QVERIFY(Made(loader, folder.Path("PHOTOS/casse.jpg")).isNull());
        // An unreadable file gives a null image and leaves no entry in the cache.
        QVERIFY(!QFile::exists(CacheEntry(folder.Path("PHOTOS/casse.jpg"))));
    }
};

QTEST_MAIN(ThumbnailTest)
#include "tst_thumbnails.moc"
