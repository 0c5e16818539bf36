// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/common/console.h"

#include "register/configfile.h"

#include <cstdio>

#include <unistd.h>

namespace {

void Print(std::FILE *stream, const QString &text)
{
    // The newline is added before encoding, and the stream is flushed after each line. Lines on
    // standard output and standard error therefore come out in the order they were printed.
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

void PrintOut(const QString &text)
{
    Print(stdout, text);
}

void PrintError(const QString &text)
{
    Print(stderr, text);
}

bool SortArguments(const QStringList &words, const QStringList &known, int maxPositional, Arguments *arguments)
{
    bool optionsEnded = false;
    for (const QString &word : words) {
        // Only the first "--" ends the options; any later one is positional. A lone "-" is
        // positional too.
        if (!optionsEnded && word == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && word.startsWith(QLatin1Char('-')) && word != QLatin1String("-")) {
            // The first unknown option stops the sorting at once. Options already met stay in
            // `arguments`.
            if (!known.contains(word)) {
                PrintError(QStringLiteral("Option inconnue : %1").arg(word));
                return false;
            }
            // An option given twice is appended twice.
            arguments->Options.append(word);
        } else {
            arguments->Positional.append(word);
        }
    }
    // Extra words are counted only after all words are sorted. The message names the first one
    // over the limit: with maxPositional 1 and the words "a b c", it names "b".
    if (arguments->Positional.size() > maxPositional) {
        PrintError(QStringLiteral("Argument en trop : %1").arg(arguments->Positional.at(maxPositional)));
        return false;
    }
    return true;
}

void ShowProgress(const QString &text)
{
    // "\r" goes back to the line's start and "\x1b[K" erases what is left, so a shorter text shows
    // no tail from a longer one.
    if (::isatty(STDERR_FILENO))
        std::fputs(("\r" + text + QStringLiteral("\x1b[K")).toUtf8().constData(), stderr);
}

void EndProgress()
{
    if (::isatty(STDERR_FILENO))
        std::fputs("\r\x1b[K", stderr);
}

bool LoadRegisterConfiguration(const RegisterPaths &paths, Configuration *config)
{
    const ConfigResult result = LoadConfigurationFile(paths.ConfigPath);
    if (!result.Ok) {
        PrintError(ConfigErrorMessage(paths.ConfigPath, result));
        return false;
    }
    *config = result.Config;
    return true;
}

void PrintDone(const OutputFile &output, const QString &text)
{
    if (output.StandardOutput)
        PrintError(text);
    else
        PrintOut(text);
}
