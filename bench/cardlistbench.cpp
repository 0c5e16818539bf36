// SPDX-License-Identifier: GPL-3.0-or-later
#include "cardlistbench.h"

#include "benchsupport.h"

#include "measure.h"

#include "app/connectevents.h"
#include "features/cardlist/cardlist.h"
#include "features/cardlist/cardlistmodel.h"
#include "features/cardlist/cardlistwindow.h"
#include "features/cardlist/columns.h"
#include "features/cardlist/thumbnailloader.h"
#include "features/startup.h"
#include "platform/messages.h"
#include "register/datafiles.h"
#include "window/form1.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QScrollBar>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>

#include <array>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// Every field as full as its box lets it be; photos named or not.
RecordData FullCard(int r, bool photo)
{
    RecordData data;
    for (int f = 1; f <= FieldsPerRecord; ++f) {
        QString text = f == QuantityField ? QStringLiteral("1")
                       : f == AmountField ? QStringLiteral("%1.25").arg(r % 97)
                       : f == PhotoField  ? (photo ? QStringLiteral("p%1.jpg").arg(r) : QStringLiteral("aucune"))
                                          : QStringLiteral("Carte %1 champ %2 texte de remplissage ").arg(r).arg(f);
        while (f != QuantityField && f != AmountField && f != PhotoField && text.size() < FieldMaxLength[f - 1])
            text += QLatin1Char('x');
        data.Fields[f - 1] = text.left(FieldMaxLength[f - 1]);
    }
    return data;
}

std::vector<RecordData> FullCards(bool photos)
{
    std::vector<RecordData> cards;
    for (int r = 0; r < RecordCount; ++r)
        cards.push_back(FullCard(r, photos));
    return cards;
}

// Field 3 of the grouped register: one of twelve rooms, as an inventory
// kept for the insurer holds them.
constexpr int GroupedField = 3;
constexpr int RoomCount = 12;

std::vector<RecordData> RoomCards()
{
    std::vector<RecordData> cards = FullCards(false);
    for (size_t r = 0; r < cards.size(); ++r)
        cards[r].Fields[GroupedField - 1] = QStringLiteral("Pièce %1").arg(r * 7 % RoomCount + 1);
    return cards;
}

// 400 names of one camera photo: each its own URI and cache entry, one file
// for the disk cache.
QStringList LinkPhotos(const QString &folder, const QString &largePhoto)
{
    QStringList paths;
    for (int r = 0; r < RecordCount; ++r) {
        const QString path = folder + QStringLiteral("/PHOTOS/p%1.jpg").arg(r);
        QFile::remove(path);
        if (::link(QFile::encodeName(largePhoto).constData(), QFile::encodeName(path).constData()) != 0)
            qFatal("cannot link %s", qPrintable(path));
        paths << path;
    }
    return paths;
}

std::unique_ptr<Form1> StartIn(const QString &folder)
{
    QDir::setCurrent(folder);
    auto window = std::make_unique<Form1>();
    ConnectEvents(*window);
    if (!Startup(*window))
        qFatal("startup failed: %s", qPrintable(Platform::RecordedMessages().join(' ')));
    return window;
}

void FillBareRow(QStandardItemModel *model, int row, int record, const RecordData &card)
{
    model->setItem(row, 0, new QStandardItem(QString::number(record + 1)));
    for (int c = 2; c < CardColumnCount; ++c) {
        const CardColumn column = CardColumns[c];
        const QString text = column.Kind == ColumnKind::Field ? card.Fields[column.Field - 1] : QStringLiteral("12.25");
        model->setItem(row, c, new QStandardItem(text));
    }
}

// The same rows as the list shows, texts only, in a model that does nothing else.
QStandardItemModel *BareModel(const std::vector<RecordData> &cards, QObject *parent)
{
    auto *model = new QStandardItemModel(int(cards.size()), CardColumnCount, parent);
    for (int r = 0; r < int(cards.size()); ++r)
        FillBareRow(model, r, r, cards[size_t(r)]);
    return model;
}

// The grouped list's rows in a bare table: a heading row spanning the table
// before the cards of each room, as the list shows them.
QTableView *BareGroupedTable(const std::vector<RecordData> &cards)
{
    auto *table = new QTableView;
    auto *model = new QStandardItemModel(int(cards.size()) + RoomCount, CardColumnCount, table);
    std::vector<int> headings;
    int row = 0;
    for (int room = 1; room <= RoomCount; ++room) {
        const QString value = QStringLiteral("Pièce %1").arg(room);
        const int heading = row++;
        headings.push_back(heading);
        for (int r = 0; r < int(cards.size()); ++r)
            if (cards[size_t(r)].Fields[GroupedField - 1] == value)
                FillBareRow(model, row++, r, cards[size_t(r)]);
        model->setItem(heading, 0, new QStandardItem(QStringLiteral("%1 — %2 fiches").arg(value).arg(row - heading - 1)));
    }
    table->setModel(model);
    for (const int heading : headings)
        table->setSpan(heading, 0, 1, CardColumnCount);
    return table;
}

void WaitForThumbnails(ThumbnailLoader &loader, int count)
{
    int arrived = 0;
    QEventLoop loop;
    QObject::connect(&loader, &ThumbnailLoader::ThumbnailReady, &loop, [&] {
        if (++arrived == count)
            loop.quit();
    });
    if (arrived < count)
        loop.exec();
}

double ThumbnailsMicroseconds(const QStringList &paths)
{
    ThumbnailLoader loader;
    QElapsedTimer timer;
    timer.start();
    for (const QString &path : paths)
        loader.Request(path);
    WaitForThumbnails(loader, int(paths.size()));
    return double(timer.nsecsElapsed()) / 1000.0;
}

} // namespace

QList<CardListBenchRow> BenchCardList(const QString &folder, const QString &largePhoto, bool quick)
{
    QList<CardListBenchRow> rows;
    const QString start = QDir::currentPath();
    const QByteArray cacheBefore = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(folder + QStringLiteral("/cache")));
    // The list's columns and place are kept in the bench's folder, not the user's.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder + QStringLiteral("/config"));
    const QString plain = folder + QStringLiteral("/liste");
    const QString withPhotos = folder + QStringLiteral("/liste-photos");
    const QString grouped = folder + QStringLiteral("/liste-groupes");
    MakeRegister(plain, FullCards(false));
    MakeRegister(withPhotos, FullCards(true));
    MakeRegister(grouped, RoomCards());
    const std::vector<RecordData> cards = FullCards(false);
    const int runs = quick ? 10 : 60;

    {
        auto window = StartIn(plain);
        // Opening: the list made, filled from the register, shown and painted.
        QTableView *bare = nullptr;
        const std::vector<double> open = InterleavedMedians(runs, {
            [&] {
                BuildCardList(*window);
                OpenCardList(*window);
                QApplication::processEvents();
            },
            [&] {
                bare = new QTableView;
                bare->setModel(BareModel(cards, bare));
                bare->resize(960, 640);
                bare->show();
                QApplication::processEvents();
            }}, [&] {
                delete CardListOf(*window);
                delete bare;
                bare = nullptr;
            });
        rows.append({"open the list of 400 full cards (thumbnails aside)",
                     "a bare QTableView over a QStandardItemModel, same rows", open[0], open[1], "<= 1.5"});

        window->close();
    }

    {
        // Opening the list grouped by a field of twelve values: twelve
        // headings with their counts and subtotals among the 400 rows.
        auto window = StartIn(grouped);
        const std::vector<RecordData> rooms = RoomCards();
        QTableView *bare = nullptr;
        const auto openGrouped = [&] {
            // The choices are the captions, filled as it opens; the
            // grouping is made before the first paint.
            CardListWindow *list = BuildCardList(*window);
            OpenCardList(*window);
            list->Group->setCurrentIndex(GroupedField);
            QApplication::processEvents();
            if (!list->Model->IsHeading(0))
                qFatal("the list is not grouped");
        };
        const auto openBare = [&] {
            bare = BareGroupedTable(rooms);
            bare->resize(960, 640);
            bare->show();
            QApplication::processEvents();
        };
        // Deleted, the list keeps no settings: each opening is the first for
        // the register, its columns fitted to their texts.
        const auto closeBoth = [&] {
            delete CardListOf(*window);
            delete bare;
            bare = nullptr;
        };
        const std::vector<double> open = InterleavedMedians(runs, {openGrouped, openBare}, closeBoth);
        rows.append({"open the list of 400 cards grouped by a field (12 headings)",
                     "a bare QTableView over the same rows, headings spanned", open[0], open[1], "<= 1.5"});
        // Closed once, it keeps its columns: later starts restore them.
        openGrouped();
        CardListOf(*window)->close();
        const std::vector<double> reopen = InterleavedMedians(runs, {openGrouped, openBare}, closeBoth);
        rows.append({"the same, its columns as kept at the last start", "a bare QTableView over the same rows, headings spanned",
                     reopen[0], reopen[1], "report"});
        closeBoth();
        window->close();
    }

    {
        auto window = StartIn(plain);
        BuildCardList(*window);
        // One keystroke: the filter grows or shrinks by one character.
        OpenCardList(*window);
        QApplication::processEvents();
        QLineEdit *filter = CardListOf(*window)->Filter;
        std::vector<std::array<QString, 7>> upper(cards.size());
        const QLocale language = QLocale::system();
        for (size_t r = 0; r < cards.size(); ++r)
            for (int f = 0; f < 7; ++f)
                upper[r][size_t(f)] = language.toUpper(cards[r].Fields[f]);
        // Each side has its own count, so that each keystroke changes the text.
        int k = 0;
        int j = 0;
        int matched = 0;
        const auto keystroke = [&] { filter->setText(++k % 2 ? QStringLiteral("carte 12") : QStringLiteral("carte 1")); };
        const auto floor = [&] {
            const QString wanted = language.toUpper(++j % 2 ? QStringLiteral("carte 12") : QStringLiteral("carte 1"));
            for (const auto &texts : upper)
                for (const QString &text : texts)
                    if (text.contains(wanted)) {
                        ++matched;
                        break;
                    }
        };
        const std::vector<double> key = InterleavedMedians(runs * 10, {keystroke, floor});
        rows.append({"one keystroke in the filter over 400 cards", "a plain loop over the 400 x 7 upper-cased texts",
                     key[0], key[1], "<= 1.5"});
        const std::vector<double> painted = InterleavedMedians(runs, {[&] {
            keystroke();
            QApplication::processEvents();
        }, floor});
        rows.append({"one keystroke in the filter, table repainted", "a plain loop over the 400 x 7 upper-cased texts",
                     painted[0], painted[1], "report"});
        if (matched == 0)
            qFatal("the filter loop matched nothing");

        // What keeping the list current adds to each command: a move of the
        // record scroll bar with the list open, then closed.
        QScrollBar *bar = window->HScroll1;
        int position = 0;
        const double withList = MedianMicroseconds(runs * 5, [&] { bar->setValue(position = 1 - position); });
        CardListOf(*window)->close();
        const double withoutList = MedianMicroseconds(runs * 5, [&] { bar->setValue(position = 1 - position); });
        rows.append({"one move of HScroll1, the list open (kept current)", "the same move, the list closed",
                     withList, withoutList, "report"});
        window->close();
    }

    // 400 camera photos: decoded the first time, read back from the cache after.
    const QStringList photos = LinkPhotos(withPhotos, largePhoto);
    QDir(folder + QStringLiteral("/cache")).removeRecursively();
    const double first = ThumbnailsMicroseconds(photos);
    const double cached = ThumbnailsMicroseconds(photos);
    rows.append({"400 thumbnails of 4000 x 3000 JPEGs, from the shared cache",
                 "the same 400 the first time (decoded, cache written)", cached, first, "<= 0.1"});

    const double open = CardListMemoryOfChild(withPhotos, true);
    const double closed = CardListMemoryOfChild(withPhotos, false);
    rows.append({"peak memory KiB (not µs): list open, 400 thumbnails shown",
                 "the same window and register, list never opened", open, closed, "report"});

    QDir::setCurrent(start);
    if (cacheBefore.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", cacheBefore);
    return rows;
}

int MeasureCardListMemory(const QString &registerFolder, bool listOpen)
{
    auto window = StartIn(registerFolder);
    if (listOpen) {
        window->CardList->trigger();
        CardListWindow *list = CardListOf(*window);
        // Every row asked for its picture, as scrolling the whole list does.
        for (int row = 0; row < list->Model->rowCount(); ++row)
            list->Model->index(row, PhotoColumn).data(Qt::DecorationRole);
        WaitForThumbnails(*list->Thumbnails, list->Model->rowCount());
    }
    QApplication::processEvents();
    std::printf("%.0f\n", PeakMemoryKiB());
    return 0;
}

double CardListMemoryOfChild(const QString &registerFolder, bool listOpen)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {listOpen ? QStringLiteral("--memory-liste") : QStringLiteral("--memory-liste-fermee"), registerFolder});
    child.waitForFinished(600000);
    return child.readAllStandardOutput().trimmed().toDouble();
}
