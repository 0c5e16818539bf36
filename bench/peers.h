// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

struct sqlite3;

// The peers Fichora is measured against: SQLite holding the same 401 records
// (ten text columns and a mark, synchronous FULL, with the default rollback
// journal or a write-ahead log),
// and the floor, one positioned read or write of the whole file.

sqlite3 *OpenSqlitePeer(const QString &path, bool writeAheadLog = false);
void CloseSqlitePeer(sqlite3 *db);
void SqliteReadRow(sqlite3 *db, int rowid);
void SqliteUpdateRow(sqlite3 *db, int rowid, const char *text);
double SqliteSum(sqlite3 *db);
void SqliteShiftUp(sqlite3 *db);
// Rows 0 to 399 each given a new text, in one transaction.
void SqliteReplaceAll(sqlite3 *db, const char *text);

// One pread of the whole data file and a parse of its 800 quantity and amount
// slots: the least a total over the file can cost.
double FloorTotal(int fd);
void FloorWriteWholeFile(int fd, const char *bytes, long long length);
