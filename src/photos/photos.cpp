/*
 * Both click handlers, Check1Click and Image1Click, simply pass the window to ShowPhotos.
 */
#include "photos/photos.h"

#include "window/form1.h"

void ShowPhotos(Form1 &)
{
}

void ShowSelectedPhoto(Form1 &)
{
}

void Check1Click(Form1 &window)
{
    ShowPhotos(window);
}

void Image1Click(Form1 &window)
{
    ShowPhotos(window);
}

void AddPhoto(Form1 &)
{
}
