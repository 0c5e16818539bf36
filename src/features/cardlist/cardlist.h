// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class CardListWindow;
class Form1;

// The list of the cards, beside the window. It reads the register and never
// writes it: going to a card is the window's own navigation.

// Made once, hidden, as a window owned by Form1 (at its first opening);
// CardListOf gives nothing until then.
CardListWindow *BuildCardList(Form1 &window);
CardListWindow *CardListOf(const Form1 &window);

// Ctrl+L, or the record-number frame's menu: shows the list, current, with
// the shown card selected; raises it when it is open already.
void OpenCardList(Form1 &window);
// After every command of the window: an open list shows the register as it
// now stands, the captions and the title included.
void RefreshCardList(Form1 &window);
// The window closes: the list goes with it, before the register is closed.
void CloseCardList(Form1 &window);
// Enter or a double click in the list, or Enter in its filter: shows the
// card of the current row (or of the first card) as moving HScroll1 there does.
void GoToListedCard(Form1 &window);
