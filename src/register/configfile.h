// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// VORNIKEL.CFG: 24 lines of Windows-1252 text, "value ; comment"; a file an
// editor saved in UTF-8 is read as such. Reading is
// kept apart from applying, so that a file is either taken whole or refused.

constexpr int ConfigLineCount = 24;
// The longest line taken, in bytes before its line end: a caption and its
// comment need a few dozen; a longer one is a file that is not a
// configuration, which the window would spend minutes and gigabytes laying out.
constexpr int ConfigLineMaxLength = 1000;

// The lines whose meaning the program knows, by their number in the file.
enum ConfigLine {
    LineTotalPrefix = 1,
    LineTitle = 2,
    LineFirstField = 3,   // lines 3 to 12: the frames of fields 1 to 10
    LineClearCaption = 13,
    LineShiftCaption = 14,
    LineRecordFrame = 15,
    LineTotalFrame = 16,
    LineRafrais = 17,
    LineCheck1 = 18,
    LineImpr = 19,
    LineRestore = 20,
    LineRech = 21,
    LineImpYN = 22,
    LineImpT = 23,
    LineCfgEdt = 24,
};

struct Configuration
{
    QString Values[ConfigLineCount];  // the value of line n at n - 1
    QString Value(int line) const { return Values[line - 1]; }
};

struct ConfigProblem
{
    int Line = 0;        // the line at fault, 0 when the file itself is
    QString Problem;     // French, says what is missing
};

struct ConfigResult
{
    bool Ok = false;
    Configuration Config;
    int ErrorLine = 0;   // the first line at fault, 0 when the file itself is
    QString Problem;
    QList<ConfigProblem> Problems;  // every line at fault, in order, for a report
    bool Utf8 = false;              // read as UTF-8 rather than Windows-1252
};

// The next line of `bytes` from `position`: its line text (the text before its
// first ";", trailing blanks removed) and whether it held a ";". A line ends at
// CR LF or a lone CR; a lone LF belongs to its line. False at the end.
bool ReadConfigLine(const QByteArray &bytes, qsizetype &position, QByteArray *lineText, bool *hadSemicolon);

// Bytes that begin with a UTF-8 byte-order mark, or that are valid UTF-8 and
// hold a character beyond ASCII, are read as UTF-8; any others as
// Windows-1252, which no UTF-8 text of accents looks like.
// Lines 14 and 24 take their whole line text; every other line its caption
// part, the text before the first ",". A line longer than ConfigLineMaxLength
// is refused. Lines after the 24th are never looked at.
ConfigResult ParseConfiguration(const QByteArray &bytes);

// Reads the file at `path` no further than its 24th line and parses it. A
// missing or unreadable file, or one that is no plain file, is an error of
// line 0.
ConfigResult LoadConfigurationFile(const QString &path);

// The French message for a refused file.
QString ConfigErrorMessage(const QString &path, const ConfigResult &result);
