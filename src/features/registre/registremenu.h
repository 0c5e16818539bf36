// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

class CardListWindow;
class Form1;
class QAction;

// An item of the menu « Registre » and the task it runs.
struct RegisterTask
{
    QAction *Action;
    void (*Command)(Form1 &);
};

// Fills the list's menu « Registre », each item with an accessible name equal
// to its text; app/connectevents runs each task as a command of the window.
std::vector<RegisterTask> AddRegisterTasks(CardListWindow &list);
