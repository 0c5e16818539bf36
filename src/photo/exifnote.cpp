// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo/exifnote.h"

namespace {

QByteArray BigEndian(quint32 value, int bytes)
{
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xff));
    return out;
}

} // namespace

QByteArray WithExifOrientation(const QByteArray &jpeg, int orientation)
{
    // A big-endian TIFF header, then one IFD of one entry: tag 0x0112, type
    // SHORT, count 1, the value padded to four bytes; no next IFD.
    QByteArray tiff = QByteArray("MM\0\x2a", 4) + BigEndian(8, 4) + BigEndian(1, 2);
    tiff += BigEndian(0x0112, 2) + BigEndian(3, 2) + BigEndian(1, 4) + BigEndian(quint32(orientation), 2) + BigEndian(0, 2);
    tiff += BigEndian(0, 4);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    const QByteArray app1 = QByteArray("\xff\xe1", 2) + BigEndian(quint32(payload.size() + 2), 2) + payload;
    QByteArray noted = jpeg;
    return noted.insert(2, app1);
}
