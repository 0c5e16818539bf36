// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/cp1252validator.h"

#include "register/cp1252.h"

namespace Platform {

QValidator::State Cp1252Validator::validate(QString &input, int &position) const
{
    QString kept;
    kept.reserve(input.size());
    for (qsizetype i = 0; i < input.size(); ++i) {
        if (IsCp1252Character(input.at(i)))
            kept += input.at(i);
        else if (i < position)
            --position;
    }
    input = kept;
    return Acceptable;
}

} // namespace Platform
