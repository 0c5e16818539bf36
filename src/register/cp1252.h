// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Texts are kept in the files as single bytes of the Windows-1252 code page.
// The five bytes the code page leaves undefined (81, 8D, 8F, 90, 9D) map to the
// control characters of the same value, so that every byte survives a read and
// a store unchanged.

QString DecodeCp1252(const char *bytes, int length);
QString DecodeCp1252(const QByteArray &bytes);

// Characters the code page cannot hold become "?"; *lossless says whether any did.
QByteArray EncodeCp1252(const QString &text, bool *lossless = nullptr);

bool IsCp1252Character(QChar c);
