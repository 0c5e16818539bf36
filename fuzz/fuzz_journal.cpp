// SPDX-License-Identifier: GPL-3.0-or-later
// The redo journal read back over a data file and a print-mark file, all
// three in memory: recovery never crashes, and either leaves the files as the
// journal's whole commands make them, or (a journal made for other files, or
// damaged) sets it aside and leaves the files untouched.
//
// Input: a mode byte, the data file's and the print-mark file's lengths (one
// byte each, in units of 8), their bytes, then the journal. In mode 0 the rest
// is the journal as it stands. In mode 1 the rest describes commands that this
// target writes through the data files (4 bytes a write: slot or record as a
// 16-bit number, a text length, and whether the command ends there, the text
// from the input that follows); the files then lose, block by block, the
// writes the last two bytes pick, and the journal is cut or one byte changed
// as the two before them say.

#include "fuzzsupport.h"

#include "register/datafiles.h"
#include "register/fileerror.h"
#include "register/journal.h"
#include "register/recovery.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Reader
{
    const uint8_t *At;
    size_t Left;
    unsigned Byte() { return Left ? (--Left, *At++) : 0; }
    unsigned Word()
    {
        const unsigned low = Byte();
        return low | Byte() << 8;
    }
    QByteArray Bytes(size_t n)
    {
        n = std::min(n, Left);
        QByteArray bytes(reinterpret_cast<const char *>(At), qsizetype(n));
        At += n;
        Left -= n;
        return bytes;
    }
};

struct State
{
    std::string Data, Marks;
    bool operator==(const State &other) const { return Data == other.Data && Marks == other.Marks; }
};

State Current(const DataFiles &files)
{
    return {MemoryFileContent(files.DataFd), MemoryFileContent(files.MarkFd)};
}

// A command that wrote nothing commits nothing.
void Commit(DataFiles &files, std::vector<State> &states)
{
    const bool writes = !files.Pending.empty();
    FlushDataFiles(files);
    if (writes)
        states.push_back(Current(files));
}

// The commands the input describes, written and committed; the state after
// each one.
std::vector<State> WriteCommands(Reader &input, DataFiles &files)
{
    std::vector<State> states{Current(files)};
    for (int writes = 0; input.Left >= 4 && writes < 64; ++writes) {
        const unsigned where = input.Word();
        const unsigned length = input.Byte() % 51;
        const unsigned flags = input.Byte();
        const QString text = QString::fromLatin1(input.Bytes(length));
        if (flags & 2)
            WriteMark(files, int(where % (RecordCount + 1)), int(flags >> 2 & 1));
        else
            WriteSlot(files, int(where % 4010) + 1, text);
        if (flags & 1)
            Commit(files, states);
    }
    Commit(files, states);
    return states;
}

// Each 4096-byte block of `now` goes back to `before` where the mask says:
// writes the page cache had not yet written back.
std::string LoseBlocks(const std::string &now, const std::string &before, unsigned mask)
{
    std::string file = now;
    for (size_t block = 0; block * 4096 < file.size(); ++block) {
        if (!(mask >> (block % 16) & 1))
            continue;
        const size_t from = block * 4096, to = std::min(file.size(), from + 4096);
        for (size_t at = from; at < to; ++at)
            file[at] = at < before.size() ? before[at] : '\0';
    }
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size > 1 << 16)
        return -1;
    static const int fds[3] = {MemoryFile("VORNIKEL.DON"), MemoryFile("VORNIKEL.IMP"), MemoryFile("VORNIKEL.JNL")};
    Reader input{bytes, size};
    const unsigned mode = input.Byte() % 2;
    const size_t dataLength = input.Byte() * 8, markLength = input.Byte() * 8;
    const QByteArray data = input.Bytes(dataLength), marks = input.Bytes(markLength);
    SetMemoryFile(fds[0], data.constData(), size_t(data.size()));
    SetMemoryFile(fds[1], marks.constData(), size_t(marks.size()));
    // A journal with its blocks given, as one a reset leaves.
    MemoryFileBytes(fds[2]).assign(size_t(JournalPreallocation), '\0');
    DataFiles files;
    files.DataPath = QStringLiteral("VORNIKEL.DON");
    files.MarkPath = QStringLiteral("VORNIKEL.IMP");
    files.DataFd = fds[0];
    files.MarkFd = fds[1];
    files.Writable = true;
    files.Journal.Path = QStringLiteral("VORNIKEL.JNL");
    files.Journal.Fd = fds[2];

    std::vector<State> states;
    if (mode == 0) {
        const QByteArray journal = input.Bytes(input.Left);
        SetMemoryFile(fds[2], journal.constData(), size_t(journal.size()));
    } else {
        const unsigned tail = input.Left >= 4 ? 4 : 0;
        Reader commands{input.At, input.Left - tail};
        input.At += input.Left - tail;
        input.Left = tail;
        states = WriteCommands(commands, files);
        const unsigned damage = input.Word(), mask = input.Word();
        std::string &journal = MemoryFileBytes(fds[2]);
        if (damage & 0x8000)
            journal.resize(std::min(journal.size(), size_t(damage & 0x7FFF)));
        else if (damage && !journal.empty())
            journal[damage % journal.size()] = char(journal[damage % journal.size()] ^ (damage >> 8 | 1));
        const State last = states.back();
        SetMemoryFile(fds[0], "", 0);
        MemoryFileBytes(fds[0]) = LoseBlocks(last.Data, states.front().Data, mask);
        MemoryFileBytes(fds[1]) = LoseBlocks(last.Marks, states.front().Marks, mask >> 8);
    }

    const State before = Current(files);
    const JournalContent content = DecodeJournal(QByteArray::fromStdString(MemoryFileContent(fds[2])));
    JournalRecovery found = JournalRecovery::Nothing;
    bool setAside = false;
    try {
        found = RecoverFromJournal(files);
    } catch (const FileError &) {
        // Set aside: the new journal cannot be made by name in memory.
        setAside = true;
    }
    const State after = Current(files);
    if (setAside || found == JournalRecovery::SetAside) {
        FUZZ_CHECK(after == before);
    } else if (content.Commits.empty()) {
        FUZZ_CHECK(found == JournalRecovery::Nothing || found == JournalRecovery::PutBack);
        FUZZ_CHECK(found == JournalRecovery::PutBack || after == before);
    } else {
        FUZZ_CHECK(found == JournalRecovery::Finished);
        // The whole commands, and no more, are in the files.
        if (!states.empty())
            FUZZ_CHECK(content.Commits.size() < states.size() && after == states[content.Commits.size()]);
        FUZZ_CHECK(DecodeJournal(QByteArray::fromStdString(MemoryFileContent(fds[2]))).Commits.empty());
    }
    // A journal left whole and bound to the files finishes every command.
    if (mode == 1 && states.size() > 1 && content.Commits.size() == states.size() - 1 && !content.Tail)
        FUZZ_CHECK(after == states.back() || setAside);
    return 0;
}
