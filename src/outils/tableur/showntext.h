// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A text from an imported file as a message quotes it: control and layout
// characters (an escape sequence would drive the terminal) shown by their
// code, "[U+001B]", and a long text cut short.
QString ShownText(const QString &text);

// Control characters other than tab and line breaks: a text that holds one
// was not typed into a spreadsheet cell.
bool IsControlCharacter(QChar c);
