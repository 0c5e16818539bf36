// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/configfile.h"

#include "register/boundedread.h"
#include "register/cp1252.h"

#include <QByteArrayView>
#include <QDir>

#include <algorithm>

namespace {

bool IsCaptionLine(int line)
{
    return line != LineShiftCaption && line != LineCfgEdt;
}

// A refused line does not end the reading, so that a report can name them all;
// the window takes the first.
void Refuse(ConfigResult &result, int line, const QString &problem)
{
    if (result.Problems.isEmpty()) {
        result.ErrorLine = line;
        result.Problem = problem;
    }
    result.Problems.append({line, problem});
}

ConfigResult Refuse(int line, const QString &problem)
{
    ConfigResult result;
    Refuse(result, line, problem);
    return result;
}

// A line's length without its line end; the text of a line cut short by the
// end of `bytes` counts whole.
qsizetype LineLength(const QByteArray &bytes, qsizetype start)
{
    const qsizetype end = bytes.indexOf('\r', start);
    return (end < 0 ? bytes.size() : end) - start;
}

QString LinesMissing(int linesRead)
{
    if (linesRead == 0)
        return QStringLiteral("le fichier est vide ; il doit compter %1 lignes.").arg(ConfigLineCount);
    if (linesRead == 1)
        return QStringLiteral("le fichier ne compte qu'une ligne ; il en faut %1.").arg(ConfigLineCount);
    return QStringLiteral("le fichier ne compte que %1 lignes ; il en faut %2.").arg(linesRead).arg(ConfigLineCount);
}

constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";

// The reading stops after the 24th line and may cut a character in two at
// the end: that character does not count against UTF-8.
bool IsUtf8(const QByteArray &bytes)
{
    qsizetype end = bytes.size();
    for (qsizetype i = end - 1; i >= 0 && i >= end - 3; --i) {
        const uchar c = uchar(bytes[i]);
        if (c >= 0xC0) {
            const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            if (end - i < length)
                end = i;
            break;
        }
        if (c < 0x80)
            break;
    }
    const QByteArrayView read = QByteArrayView(bytes).first(end);
    return bytes.startsWith(ByteOrderMark)
        || (read.isValidUtf8() && std::any_of(read.begin(), read.end(), [](char c) { return uchar(c) >= 0x80; }));
}

} // namespace

bool ReadConfigLine(const QByteArray &bytes, qsizetype &position, QByteArray *lineText, bool *hadSemicolon)
{
    if (position >= bytes.size())
        return false;
    qsizetype end = bytes.indexOf('\r', position);
    if (end < 0)
        end = bytes.size();
    const QByteArray line = bytes.mid(position, end - position);
    position = end + 1;
    if (position < bytes.size() && bytes[position] == '\n' && end < bytes.size())
        ++position;
    const qsizetype semicolon = line.indexOf(';');
    *hadSemicolon = semicolon >= 0;
    QByteArray text = semicolon >= 0 ? line.left(semicolon) : line;
    while (text.endsWith(' '))
        text.chop(1);
    *lineText = text;
    return true;
}

namespace {

// Where the 24th line ends (the whole file when it has fewer lines): what
// comes after is never read, and so never decides the encoding either.
qsizetype EndOfLines(const QByteArray &bytes)
{
    qsizetype position = bytes.startsWith(ByteOrderMark) ? 3 : 0;
    for (int line = 1; line <= ConfigLineCount; ++line) {
        QByteArray text;
        bool hadSemicolon = false;
        if (!ReadConfigLine(bytes, position, &text, &hadSemicolon))
            return bytes.size();
    }
    return std::min(position, bytes.size());
}

} // namespace

ConfigResult ParseConfiguration(const QByteArray &bytes)
{
    ConfigResult result;
    result.Utf8 = IsUtf8(bytes.left(EndOfLines(bytes)));
    qsizetype position = bytes.startsWith(ByteOrderMark) ? 3 : 0;
    for (int line = 1; line <= ConfigLineCount; ++line) {
        QByteArray text;
        bool hadSemicolon = false;
        const qsizetype start = position;
        if (!ReadConfigLine(bytes, position, &text, &hadSemicolon)) {
            Refuse(result, line, LinesMissing(line - 1));
            break;
        }
        if (LineLength(bytes, start) > ConfigLineMaxLength) {
            Refuse(result, line, QStringLiteral("la ligne est trop longue : elle dépasse %1 caractères, "
                                                "bien plus qu'un libellé n'en demande.").arg(ConfigLineMaxLength));
            continue;
        }
        if (!hadSemicolon) {
            Refuse(result, line, QStringLiteral("il manque le « ; » qui termine la valeur."));
            continue;
        }
        if (IsCaptionLine(line)) {
            const qsizetype comma = text.indexOf(',');
            if (comma < 0) {
                Refuse(result, line, QStringLiteral("il manque la virgule « , » avant le « ; »."));
                continue;
            }
            text.truncate(comma);
        }
        result.Config.Values[line - 1] = result.Utf8 ? QString::fromUtf8(text) : DecodeCp1252(text);
    }
    result.Ok = result.Problems.isEmpty();
    return result;
}

ConfigResult LoadConfigurationFile(const QString &path)
{
    // 24 lines at their longest with their line ends: a line past the bound
    // is then seen as too long, never cut, and a file of any size costs no
    // more than this.
    constexpr long long limit = ConfigLineCount * (ConfigLineMaxLength + 2LL);
    QByteArray bytes;
    long long size = 0;
    QString reason;
    // Only ever read: a link to a configuration shared by several registers is followed.
    switch (Platform::ReadFileStart(path, limit, &bytes, &size, &reason, /*followLink=*/true)) {
    case Platform::ReadOutcome::Missing:
        return Refuse(0, QStringLiteral("le fichier est introuvable."));
    case Platform::ReadOutcome::NotOpened:
        return Refuse(0, QStringLiteral("le fichier ne peut pas être ouvert (%1).").arg(reason));
    case Platform::ReadOutcome::NotRead:
        return Refuse(0, QStringLiteral("le fichier ne peut pas être lu (%1).").arg(reason));
    case Platform::ReadOutcome::Read:
        break;
    }
    return ParseConfiguration(bytes);
}

QString ConfigErrorMessage(const QString &path, const ConfigResult &result)
{
    const QString file = QDir::toNativeSeparators(path);
    if (result.ErrorLine == 0)
        return QStringLiteral("Fichier de configuration %1 :\n%2").arg(file, result.Problem);
    // One arg() call: a "%1" in the path must not take the line number.
    return QStringLiteral("Fichier de configuration %1, ligne %2 :\n%3").arg(file, QString::number(result.ErrorLine), result.Problem);
}
