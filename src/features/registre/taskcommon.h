// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "outils/common/register.h"

#include <QString>

class Form1;
class QWidget;
struct Configuration;

// What the register's tasks share.

// The window's register, as the tasks name its files.
RegisterPaths PathsOf(const Form1 &window);
// Where the tasks' dialogs go: over the list when it is open.
QWidget *DialogParent(Form1 &window);
// The typing waiting on the window stored, as a command of its own, and the
// files flushed with the journal emptied, so that a copy or a reading of the
// files holds every stored card. Throws FileError.
void StoreTypingFirst(Form1 &window);
// After a task wrote the register: the window shows its card, total and
// photos anew (the list follows after every command).
void ShowRegisterAnew(Form1 &window);
// The register's configuration; false once a refused file was told.
bool LoadConfiguration(Form1 &window, const RegisterPaths &paths, Configuration *config);
