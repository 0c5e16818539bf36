// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class Form1;

// Names the command under way for the register's history: its kind (one of
// CommandKind) and the first card it changes (0 to 399, -1 for none in
// particular). Only the handler the user started names it: a handler nested
// in another (the mark a shown card sets, the card shown after a search) is
// part of that command, which keeps its own name.
void NameWindowCommand(Form1 &window, const QString &kind, int record);
