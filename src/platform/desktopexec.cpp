// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktopexec.h"

namespace Platform {

namespace {

// Only space, tab and newline split arguments; any other whitespace stays inside the word.
bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

// One argument being built: `started` tells an empty quoted argument, which
// stays, from a field code that stood alone and gave nothing, which goes.
struct Word
{
    QString Text;
    bool Started = false;
};

// Reads the Exec line once, left to right, with m_at as the cursor; each reader leaves m_at just
// past what it consumed.
class Expander
{
public:
    Expander(const QString &exec, const ExecContext &context) : m_exec(exec), m_context(context) {}

    std::optional<QStringList> Run()
    {
        // A field code cannot be the program.
        if (m_exec.trimmed().startsWith(QLatin1Char('%')))
            return std::nullopt;
        for (m_at = 0; m_at < m_exec.size();) {
            const QChar c = m_exec.at(m_at);
            if (IsBlank(c)) {
                EndWord();
                ++m_at;
            } else if (c == QLatin1Char('"')) {
                if (!ReadQuoted())
                    return std::nullopt;
            } else if (c == QLatin1Char('%')) {
                if (!ReadFieldCode())
                    return std::nullopt;
            } else {
                m_word.Text += c;
                m_word.Started = true;
                ++m_at;
            }
        }
        EndWord();
        // No argument, an empty program, or no %f, %F, %u or %U anywhere all mean the entry cannot
        // open the file.
        if (m_arguments.isEmpty() || m_arguments.first().isEmpty() || !m_fileGiven)
            return std::nullopt;
        return m_arguments;
    }

private:
    void EndWord()
    {
        // A word is kept when it has text or was started, so "" yields an empty argument while a
        // lone %c with an empty name yields none.
        if (m_word.Started || !m_word.Text.isEmpty())
            m_arguments.append(m_word.Text);
        m_word = Word();
    }

    bool StandsAlone() const
    {
        const bool startsWord = !m_word.Started && m_word.Text.isEmpty();
        // A field code is two characters; it stands alone when nothing precedes it in the word and
        // a blank or the line's end follows, as in "app %i %f" but not "app x%i".
        const bool endsWord = m_at + 2 >= m_exec.size() || IsBlank(m_exec.at(m_at + 2));
        return startsWord && endsWord;
    }

    // Inside quotes a backslash keeps the next ", `, $ or \ literal; the
    // text is taken as it stands, field codes included.
    bool ReadQuoted()
    {
        m_word.Started = true;
        for (++m_at; m_at < m_exec.size(); ++m_at) {
            QChar c = m_exec.at(m_at);
            if (c == QLatin1Char('"')) {
                ++m_at;
                return true;
            }
            // A backslash before any other character is kept, so a quoted a\b keeps both
            // characters.
            if (c == QLatin1Char('\\') && m_at + 1 < m_exec.size()
                && QStringLiteral("\"`$\\").contains(m_exec.at(m_at + 1)))
                c = m_exec.at(++m_at);
            m_word.Text += c;
        }
        // The end of the line came before a closing quote.
        return false;
    }

    bool ReadFieldCode()
    {
        // A % as the last character is malformed.
        if (m_at + 1 >= m_exec.size())
            return false;
        const char code = m_exec.at(m_at + 1).toLatin1();
        switch (code) {
        case '%':
            m_word.Text += QLatin1Char('%');
            m_word.Started = true;
            break;
        case 'f': case 'F': case 'u': case 'U':
            // A single local file: its path serves for a URL too.
            if (!m_fileGiven)
                m_word.Text += m_context.File;
            m_word.Started = m_word.Started || !m_fileGiven;
            m_fileGiven = true;
            break;
        case 'i':
            if (StandsAlone() && !m_context.Icon.isEmpty()) {
                // These two arguments go straight into the list, outside the word being built; an
                // %i inside a word, or with no icon, gives nothing.
                m_arguments << QStringLiteral("--icon") << m_context.Icon;
            }
            break;
        case 'c':
            // Unlike %f, %c does not mark the word started, so an empty name standing alone leaves
            // no argument.
            m_word.Text += m_context.Name;
            break;
        case 'k':
            m_word.Text += m_context.DesktopFilePath;
            break;
        case 'd': case 'D': case 'n': case 'N': case 'v': case 'm':
            break;  // deprecated: they stand for nothing
        default:
            return false;
        }
        m_at += 2;
        return true;
    }

    const QString &m_exec;
    const ExecContext &m_context;
    qsizetype m_at = 0;
    Word m_word;
    QStringList m_arguments;
    bool m_fileGiven = false;
};

} // namespace

std::optional<QStringList> ExpandExec(const QString &exec, const ExecContext &context)
{
    return Expander(exec, context).Run();
}

} // namespace Platform
