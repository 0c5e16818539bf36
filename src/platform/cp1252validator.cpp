#include "platform/cp1252validator.h"

#include "register/cp1252.h"

namespace Platform {

QValidator::State Cp1252Validator::validate(QString &input, int &) const
{
    for (QChar c : input)
        if (!IsCp1252Character(c))
            return Invalid;
    return Acceptable;
}

} // namespace Platform
