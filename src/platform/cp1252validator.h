#pragma once

#include <QValidator>

namespace Platform {

// Refuses, as they are typed or pasted, the characters that the data file's
// code page cannot hold, so that what the user sees is what is stored.
class Cp1252Validator : public QValidator
{
    Q_OBJECT

public:
    using QValidator::QValidator;
    State validate(QString &input, int &position) const override;
};

} // namespace Platform
