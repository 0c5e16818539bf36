// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/tableur/showntext.h"

namespace {

// The limit counts UTF-16 code units. A surrogate pair that starts at index 59 is still copied
// whole, so the result can hold 61 units before the ellipsis.
constexpr qsizetype ShownLength = 60;

bool Hidden(QChar c)
{
    return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
           || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph;
}

} // namespace

QString ShownText(const QString &text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size() && i < ShownLength; ++i) {
        const QChar c = text.at(i);
        // A valid pair is copied together and the extra i++ skips its low half. A lone surrogate
        // of either kind falls to the coded branch instead.
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        if (pair) {
            shown += text.mid(i++, 2);
        } else if (Hidden(c) || c.isSurrogate()) {
            // The code is padded to four hex digits and the whole tag is uppercased, so an escape
            // character becomes "[U+001B]".
            shown += QStringLiteral("[U+%1]").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        } else {
            shown += c;
        }
    }
    if (text.size() > ShownLength)
        shown += QStringLiteral("…");
    return shown;
}

bool IsControlCharacter(QChar c)
{
    // Tab, CR and LF are excluded because a quoted CSV cell may legitimately hold them.
    return c.category() == QChar::Other_Control && c != QLatin1Char('\t') && c != QLatin1Char('\r') && c != QLatin1Char('\n');
}
