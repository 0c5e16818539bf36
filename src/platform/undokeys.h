// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QLabel;
class QLineEdit;
class QString;

namespace Platform {

// Ctrl+Z, and Ctrl+Shift+Z or Ctrl+Y, in `box` undo and redo its own typing
// while it has some; otherwise they go on to the window's shortcuts of the
// same keys (the register's « Annuler » and « Rétablir »).
void KeepUndoKeysForOwnTyping(QLineEdit *box);

// Shows `text` in `notice` for a few seconds, then hides it again; a newer
// text takes its place and its time. Its accessible name is its text.
void ShowNotice(QLabel *notice, const QString &text);

} // namespace Platform
