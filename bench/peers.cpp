// SPDX-License-Identifier: GPL-3.0-or-later
#include "peers.h"

#include <QFile>

#include <charconv>
#include <map>
#include <sqlite3.h>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace {

void Exec(sqlite3 *db, const char *sql)
{
    // error stays null unless sqlite3_exec allocates a message, hence the fallback text below.
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is copied into a std::string before sqlite3_free releases the buffer it
        // points into, so the exception never holds freed memory.
        const std::string message = error ? error : "sqlite error";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

sqlite3_stmt *Prepare(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    // A length of -1 makes SQLite read the SQL up to its terminating NUL; on failure the
    // database's current error message becomes the exception text.
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    return statement;
}

} // namespace

sqlite3 *OpenSqlitePeer(const QString &path, bool writeAheadLog)
{
    // A file left by an earlier run is removed first, so each peer starts from an empty database
    // with the schema below.
    QFile::remove(path);
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toLocal8Bit().constData(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot open the SQLite peer");
    // Only the write-ahead variant switches its journal; otherwise SQLite keeps its default
    // rollback journal.
    if (writeAheadLog)
        Exec(db, "PRAGMA journal_mode=WAL");
    Exec(db, "PRAGMA synchronous=FULL");
    Exec(db, "CREATE TABLE records(id INTEGER PRIMARY KEY, f1 TEXT, f2 TEXT, f3 TEXT, f4 TEXT, f5 TEXT,"
             " f6 TEXT, f7 TEXT, qty TEXT, amount TEXT, photos TEXT, mark INTEGER)");
    // All the inserts share one transaction, so filling the table costs one commit rather than one
    // per row.
    Exec(db, "BEGIN");
    sqlite3_stmt *insert = Prepare(db, "INSERT INTO records VALUES(?,?,?,?,?,?,?,?,?,?,?,?)");
    // r runs from 0 to 400 inclusive, giving ids 0 to 400.
    for (int r = 0; r <= 400; ++r) {
        sqlite3_bind_int(insert, 1, r);
        for (int f = 1; f <= 10; ++f) {
            // Parameter f+1 is filled because parameter 1 is the id, so f=8 is qty, always "1",
            // and f=9 is amount: for r=100, 100 % 97 = 3 gives "3.25". Every other column gets a
            // fixed text ending in its field number.
            const QByteArray text = f == 8 ? QByteArray("1") : f == 9 ? QByteArray::number(r % 97) + ".25"
                                                              : QByteArray("Texte du champ ") + QByteArray::number(f);
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because text is
            // destroyed at the end of each pass.
            sqlite3_bind_text(insert, f + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        // The mark alternates between 0 and 1 with the row's parity.
        sqlite3_bind_int(insert, 12, r % 2);
        sqlite3_step(insert);
        // Reset lets the one prepared statement be stepped again for the next row, whose bindings
        // all replace these.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec(db, "COMMIT");
    return db;
}

void CloseSqlitePeer(sqlite3 *db)
{
    sqlite3_close(db);
}

void SqliteReadRow(sqlite3 *db, int rowid)
{
    // One prepared statement for each database: the peers run side by side.
    static std::map<sqlite3 *, sqlite3_stmt *> statements;
    // This is a reference into the map, so the statement prepared below is stored for this db and
    // reused by every later call. A db seen for the first time gets a null entry.
    sqlite3_stmt *&select = statements[db];
    if (!select)
        select = Prepare(db, "SELECT f1,f2,f3,f4,f5,f6,f7,qty,amount,photos,mark FROM records WHERE id=?");
    sqlite3_bind_int(select, 1, rowid);
    // An id with no row leaves nothing to read. Otherwise all eleven columns are fetched as text,
    // so SQLite does the work a reader would.
    if (sqlite3_step(select) == SQLITE_ROW)
        for (int c = 0; c < 11; ++c)
            (void)sqlite3_column_text(select, c);
    sqlite3_reset(select);
}

void SqliteUpdateRow(sqlite3 *db, int rowid, const char *text)
{
    // One prepared statement for each database: the peers run side by side.
    static std::map<sqlite3 *, sqlite3_stmt *> statements;
    sqlite3_stmt *&update = statements[db];
    if (!update)
        update = Prepare(db, "UPDATE records SET f1=?,f2=?,f3=?,f4=?,f5=?,f6=?,f7=?,qty=?,amount=?,photos=?,mark=? WHERE id=?");
    for (int c = 1; c <= 10; ++c)
        sqlite3_bind_text(update, c, text, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(update, 11, 1);
    sqlite3_bind_int(update, 12, rowid);
    // Called outside a transaction, each update commits on its own.
    if (sqlite3_step(update) != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
    sqlite3_reset(update);
}

double SqliteSum(sqlite3 *db)
{
    // One prepared statement for each database: the peers run side by side.
    static std::map<sqlite3 *, sqlite3_stmt *> statements;
    sqlite3_stmt *&sum = statements[db];
    if (!sum)
        sum = Prepare(db, "SELECT SUM(qty*amount) FROM records WHERE id<400");
    double total = 0;
    // With no matching row SUM yields NULL, which sqlite3_column_double reads as 0.0.
    if (sqlite3_step(sum) == SQLITE_ROW)
        total = sqlite3_column_double(sum, 0);
    sqlite3_reset(sum);
    return total;
}

// Every row after the first moves up one place and the last of the 400 is
// left blank, as the shift delete leaves it, in one transaction. Without the
// blank row, rows that are all alike (as the 400-card import leaves them)
// would change nothing, and SQLite would commit without writing at all.
void SqliteShiftUp(sqlite3 *db)
{
    // One prepared statement for each database: the peers run side by side.
    static std::map<sqlite3 *, std::pair<sqlite3_stmt *, sqlite3_stmt *>> statements;
    auto &[move, blank] = statements[db];
    if (!move) {
        // Both parameters are bound to the same r, so row r takes every column of row r+1.
        move = Prepare(db, "UPDATE records SET (f1,f2,f3,f4,f5,f6,f7,qty,amount,photos,mark) = "
                           "(SELECT f1,f2,f3,f4,f5,f6,f7,qty,amount,photos,mark FROM records AS n WHERE n.id = ?+1) WHERE id = ?");
        blank = Prepare(db, "UPDATE records SET f1='',f2='',f3='',f4='',f5='',f6='',f7='',qty='1',amount='',photos='',mark=0"
                            " WHERE id = 399");
    }
    Exec(db, "BEGIN");
    // Ascending order matters: row r reads row r+1 before that row is itself overwritten. r stops
    // at 398, which takes row 399, and row 400 is never touched.
    for (int r = 0; r < 399; ++r) {
        sqlite3_bind_int(move, 1, r);
        sqlite3_bind_int(move, 2, r);
        if (sqlite3_step(move) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(move);
    }
    if (sqlite3_step(blank) != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
    sqlite3_reset(blank);
    Exec(db, "COMMIT");
}

double FloorTotal(int fd)
{
    // The buffer is static, so it is allocated once and reused; pread may fill less of it than its
    // size.
    static std::vector<char> bytes(208520);
    const ssize_t got = ::pread(fd, bytes.data(), bytes.size(), 0);
    double total = 0;
    // Only whole 520-byte records that the read covered are parsed, up to 400. A failed read
    // returns -1 and leaves the total at 0.
    for (int r = 0; r < 400 && (r + 1) * 520 <= got; ++r) {
        double product = 1;
        for (int f : {8, 9}) {
            // Field f of record r starts at r*520 + (f-1)*52, so field 8 of record 2 starts at
            // 1040 + 364 = 1404.
            const char *slot = bytes.data() + r * 520 + (f - 1) * 52;
            // The slot opens with a two-byte little-endian length, capped at 50 so the parse stays
            // inside the slot.
            const int length = std::min(50, (unsigned char)slot[0] | ((unsigned char)slot[1] << 8));
            double value = 0;
            // Text that does not parse leaves value at 0, which zeroes this record's product.
            std::from_chars(slot + 2, slot + 2 + length, value);
            product *= value;
        }
        total += product;
    }
    return total;
}

void FloorWriteWholeFile(int fd, const char *bytes, long long length)
{
    // One pwrite at offset 0; a short write or -1 throws. Nothing here flushes the file to disk.
    if (::pwrite(fd, bytes, size_t(length), 0) != length)
        throw std::runtime_error("floor write failed");
}

void SqliteReplaceAll(sqlite3 *db, const char *text)
{
    // The 400 updates reuse SqliteUpdateRow's cached statement and share one commit.
    Exec(db, "BEGIN");
    for (int r = 0; r < 400; ++r)
        SqliteUpdateRow(db, r, text);
    Exec(db, "COMMIT");
}
