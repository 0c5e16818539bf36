// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/cp1252validator.h"

#include "register/cp1252.h"

namespace Platform {

Cp1252Validator::Cp1252Validator(QObject *parent, bool photoNames)
    : QValidator(parent), m_photoNames(photoNames)
{
}

// Never refuses the text: unstorable characters, and for photo names also slashes and backslashes,
// are dropped, and the cursor moves left once for each dropped character before it.
QValidator::State Cp1252Validator::validate(QString &input, int &position) const
{
    QString kept;
    kept.reserve(input.size());
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        const bool separator = c == QLatin1Char('/') || c == QLatin1Char('\\');
        // For example, "a/b" with the cursor at 3 in the photo box becomes "ab" with the cursor at
        // 2.
        if (IsCp1252Character(c) && !(m_photoNames && separator))
            kept += input.at(i);
        else if (i < position)
            --position;
    }
    input = kept;
    return Acceptable;
}

} // namespace Platform
