// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration parser on any bytes: a file is taken whole or refused at
// one line with a message, no value carries a ";" (nor a "," on a caption
// line), nothing after the 24th line counts, and the file on disk reads as
// the same bytes parsed in memory.

#include "fuzzsupport.h"
#include "memoryfiles.h"

#include "register/configfile.h"

#include <cstdint>

namespace {

bool SameResult(const ConfigResult &a, const ConfigResult &b)
{
    if (a.Ok != b.Ok || a.ErrorLine != b.ErrorLine || a.Problem != b.Problem)
        return false;
    for (int i = 0; i < ConfigLineCount; ++i)
        if (a.Config.Values[i] != b.Config.Values[i])
            return false;
    return true;
}

void CheckAccepted(const ConfigResult &result, qsizetype size)
{
    FUZZ_CHECK(result.ErrorLine == 0 && result.Problem.isEmpty());
    for (int line = 1; line <= ConfigLineCount; ++line) {
        const QString value = result.Config.Value(line);
        FUZZ_CHECK(value.size() <= size);
        FUZZ_CHECK(!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('\r')));
        if (line == LineShiftCaption || line == LineCfgEdt)
            FUZZ_CHECK(!value.endsWith(QLatin1Char(' ')));
        else
            FUZZ_CHECK(!value.contains(QLatin1Char(',')));
    }
}

void CheckRefused(const ConfigResult &result)
{
    FUZZ_CHECK(result.ErrorLine >= 1 && result.ErrorLine <= ConfigLineCount);
    FUZZ_CHECK(!result.Problem.isEmpty());
    const QString message = ConfigErrorMessage(QStringLiteral("/d/VORNIKEL.CFG"), result);
    FUZZ_CHECK(message.contains(QStringLiteral("ligne %1 :").arg(result.ErrorLine)));
}

// Where the 24th line ends, or -1 when the file has fewer lines. Every line
// read moves forward and its text holds neither a line end nor a ";".
qsizetype EndOfLastLine(const QByteArray &bytes)
{
    qsizetype position = 0;
    for (int line = 1; line <= ConfigLineCount; ++line) {
        const qsizetype before = position;
        QByteArray text;
        bool hadSemicolon = false;
        if (!ReadConfigLine(bytes, position, &text, &hadSemicolon))
            return -1;
        FUZZ_CHECK(position > before && position <= bytes.size() + 1);
        FUZZ_CHECK(text.size() <= position - before);
        FUZZ_CHECK(!text.contains('\r') && !text.contains(';'));
    }
    return position;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size)
{
    static const int fileFd = NewMemoryFile();
    static const QString filePath = MemoryFileName(fileFd);

    // Raw data: no terminator after the last byte for a reader to lean on.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(input), qsizetype(size));
    const ConfigResult result = ParseConfiguration(bytes);
    if (result.Ok)
        CheckAccepted(result, bytes.size());
    else
        CheckRefused(result);

    const qsizetype end = EndOfLastLine(bytes);
    FUZZ_CHECK(end >= 0 || !result.Ok);
    if (end >= 0 && end <= bytes.size()) {
        const QByteArray longer = bytes.left(end) + QByteArray("\xff,;\r\n;\r", 7) + QByteArray(100, 'x');
        FUZZ_CHECK(SameResult(ParseConfiguration(longer), result));
    }

    MemoryFileBytes(fileFd).assign(bytes.constData(), size);
    FUZZ_CHECK(SameResult(LoadConfigurationFile(filePath), result));
    return 0;
}
