// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/tableur/titles.h"

namespace {

QChar StraightForm(QChar c)
{
    switch (c.unicode()) {
    // Curly and prime apostrophes, the modifier apostrophe, the acute accent and the backtick all
    // count as a straight apostrophe. Curly quotes, double prime and guillemets count as a
    // straight double quote.
    case 0x2018: case 0x2019: case 0x201B: case 0x2032: case 0x02BC: case 0x00B4: case 0x0060:
        return QLatin1Char('\'');
    case 0x201C: case 0x201D: case 0x201F: case 0x2033: case 0x00AB: case 0x00BB:
        return QLatin1Char('"');
    default:
        return c;
    }
}

const QStringList &Candidates()
{
    // The order matters: MarkTitle takes the first title no caption claims, so shorter titles are
    // preferred.
    static const QStringList titles = {QStringLiteral("Marque"), QStringLiteral("Marque d'impression"),
                                       QStringLiteral("Marque d'impression (0 ou 1)")};
    return titles;
}

bool IsCaption(const QString &title, const QStringList &captions)
{
    // Both sides are folded, so a caption "MARQUE" or "marque" blocks the title "Marque".
    for (const QString &caption : captions)
        if (FoldedTitle(caption) == FoldedTitle(title))
            return true;
    return false;
}

} // namespace

QString FoldedTitle(const QString &title)
{
    QString folded;
    // Decomposition splits an accented letter into its base and a combining mark, and the mark is
    // dropped: "É" becomes "E" plus U+0301, then "e". Spaces vanish entirely rather than being
    // collapsed.
    for (const QChar c : title.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing && !c.isSpace())
            folded.append(StraightForm(c).toLower());
    }
    return folded;
}

QString MarkTitle(const QStringList &captions)
{
    const QStringList titles = MarkTitles(captions);
    // When a caption is "Marque", the result is "Marque d'impression". When all three titles are
    // taken, the longest one gets " *" added, so it still differs from every caption.
    return titles.isEmpty() ? Candidates().constLast() + QStringLiteral(" *") : titles.constFirst();
}

QStringList MarkTitles(const QStringList &captions)
{
    QStringList titles;
    for (const QString &title : Candidates())
        if (!IsCaption(title, captions))
            titles.append(title);
    return titles;
}
