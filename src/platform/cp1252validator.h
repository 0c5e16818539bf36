// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QValidator>

namespace Platform {

// Refuses, as they are typed or pasted, the characters that the data file's
// code page cannot hold, so that what the user sees is what is stored. They
// are taken out of the text rather than the whole text refused: a box whose
// text is refused as a whole no longer undoes the next bad edit.
class Cp1252Validator : public QValidator
{
    Q_OBJECT

public:
    // `photoNames`: the box of the photo list, where "/" and "\" are taken
    // out too, since a photo name must name a file of the photo folder.
    explicit Cp1252Validator(QObject *parent, bool photoNames = false);
    State validate(QString &input, int &position) const override;

private:
    bool m_photoNames;
};

} // namespace Platform
