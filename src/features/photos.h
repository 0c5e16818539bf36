// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class Form1;

// The photos named in field 10, read from the photo folder and shown in Image1.

// Shows the first photo of Text10 (or the default photo) and rebuilds PhotoList and HScroll2.
void ShowPhotos(Form1 &window);
// A change of HScroll2: the photo of that number in PhotoList.
void ShowSelectedPhoto(Form1 &window);
// Loads the photo folder's file `name` into Image1; Image1 goes blank when it
// cannot be read (missing, not a picture, a folder), and the program goes on.
void LoadPhoto(Form1 &window, const QString &name);
void Check1Click(Form1 &window);
void Image1Click(Form1 &window);
// A click on "...": adds the chosen photo to field 10 and stores the record.
// A photo from another folder is first copied into the photo folder, under
// a free name that fits in the field; a name that does not fit is refused
// with a message, never stored cut.
void AddPhoto(Form1 &window);
// Picture files dropped on the window: each added as "..." adds one, in
// order, until one is refused; the record is stored once.
void DropPhotos(Form1 &window, const QStringList &paths);
