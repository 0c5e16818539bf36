/*
 * Holds the search button's handler, whose body leaves the window untouched.
 */
#include "window/search.h"

#include "window/form1.h"

void SearchClick(Form1 &)
{
}
