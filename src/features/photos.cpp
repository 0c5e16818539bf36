// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/photos.h"

#include "features/recordview.h"
#include "platform/dialogs.h"
#include "platform/filecopy.h"
#include "platform/messages.h"
#include "platform/pictures.h"
#include "register/constants.h"
#include "register/cp1252.h"
#include "register/fileaccess.h"
#include "register/photolist.h"
#include "services/handlers.h"
#include "register/history.h"
#include "services/commandname.h"
#include "window/form1.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {

// A list text without any "." names no photo file: the default photo stands first.
QString FirstPhotoName(const Form1 &window, const QString &list)
{
    if (!list.contains(QLatin1Char('.')))
        return window.DefaultPhoto;
    return list.section(QLatin1Char(PhotoSeparator), 0, 0);
}

} // namespace

void LoadPhoto(Form1 &window, const QString &name)
{
    // Image1 stretches its picture over the box: the photo comes centred on
    // a ground of the box's size, decoded straight to it, so that a
    // camera-sized JPEG stays cheap and keeps its proportions.
    QLabel *image = window.Image1;
    const QSize size = image->contentsRect().size() * image->devicePixelRatioF();
    // A name that leads out of the photo folder is never opened: no photo then, as for a missing one.
    image->setPixmap(Platform::LoadPhotoForBox(PhotoFilePath(window.PhotoFolder, name), size));
}

void ShowPhotos(Form1 &window)
{
    const QString list = window.Text[PhotoField]->text();
    LoadPhoto(window, FirstPhotoName(window, list));
    window.PhotoList = SplitPhotoList(list);
    if (window.PhotoList.size() >= 2) {
        {
            // A smaller maximum pulls the value down with it; that is no choice of
            // photo: the reset below shows the first one.
            const QSignalBlocker quiet(window.HScroll2);
            window.HScroll2->setMaximum(int(window.PhotoList.size()) - 1);
        }
        window.HScroll2->show();
    } else {
        window.HScroll2->hide();
    }
    SetFromProgram(window, window.HScroll2, 0);
}

void ShowSelectedPhoto(Form1 &window)
{
    const int i = window.HScroll2->value();
    if (i >= 0 && i < window.PhotoList.size())
        LoadPhoto(window, window.PhotoList.at(i));
}

void Check1Click(Form1 &window)
{
    ShowPhotos(window);
}

void Image1Click(Form1 &window)
{
    ShowPhotos(window);
}

namespace {

QString Characters(int n)
{
    return n == 1 ? QStringLiteral("1 caractère") : QStringLiteral("%1 caractères").arg(n);
}

QString NoRoomMessage(const QString &name, int room, bool inPhotoFolder)
{
    if (room <= 0 || !inPhotoFolder)
        return QStringLiteral("La photo « %1 » ne peut pas être ajoutée : la liste des photos de cette fiche n'a "
                              "plus de place pour un nom.\nRetirez une photo de la liste, puis ajoutez-la de nouveau.")
            .arg(name);
    return QStringLiteral("Le nom de la photo « %1 » (%2) ne tient pas dans la liste des photos de cette fiche, "
                          "où il reste la place de %3.\nDonnez à ce fichier un nom plus court dans le dossier "
                          "PHOTOS, ou retirez une photo de la liste, puis ajoutez-la de nouveau.")
        .arg(name, Characters(int(name.size())), Characters(room));
}

bool IsInPhotoFolder(const Form1 &window, const QString &path)
{
    return QFileInfo(path).absoluteDir().canonicalPath() == QDir(window.PhotoFolder).canonicalPath();
}

// A name the data file holds as it is and that stays one name in the list;
// otherwise the user hears why.
bool NameCanBeListed(Form1 &window, const QString &name)
{
    bool lossless = true;
    EncodeCp1252(name, &lossless);
    if (!lossless) {
        Platform::ShowError(&window, QStringLiteral("Le nom du fichier « %1 » contient des caractères que le registre "
                                                    "ne peut pas enregistrer.\nRenommez ce fichier sans ces "
                                                    "caractères, puis ajoutez-le de nouveau.")
                                         .arg(name));
        return false;
    }
    if (!IsPlainPhotoName(name)) {
        Platform::ShowError(&window, QStringLiteral("Le nom du fichier « %1 » contient une barre oblique (« / » ou « \\ »), "
                                                    "qui ne peut pas figurer dans un nom de photo.\nRenommez ce fichier "
                                                    "sans barre oblique, puis ajoutez-le de nouveau.")
                                         .arg(name));
        return false;
    }
    if (name.contains(QLatin1Char(PhotoSeparator))) {
        Platform::ShowError(&window, QStringLiteral("Le nom du fichier « %1 » contient une virgule, qui sépare les "
                                                    "photos de la liste.\nRenommez ce fichier sans virgule, puis "
                                                    "ajoutez-le de nouveau.")
                                         .arg(name));
        return false;
    }
    return true;
}

// A photo folder made for a copy survives a power cut with it: the
// register's folder is flushed once it names the new one.
bool MakePhotoFolder(const Form1 &window, QString *reason)
{
    const QString folder = QDir::cleanPath(window.PhotoFolder);
    if (QFileInfo(folder).isDir())
        return true;
    return Platform::MakeFolder(folder, reason) && Platform::SyncFolder(window.ProgramFolder, reason);
}

// The photo copied into the photo folder under a free name that fits in
// `room`: a file of that name is never written over, unless it holds the
// same bytes, when it is taken as it is. Empty after a refusal.
QString CopyIntoPhotoFolder(Form1 &window, const QString &path, int room)
{
    const QString name = QFileInfo(path).fileName();
    const QString free = FreePhotoName(name, room, [&](const QString &candidate) {
        const QString there = window.PhotoFolder + candidate;
        return QFileInfo::exists(there) && !Platform::SameFileBytes(path, there);
    });
    if (free.isEmpty()) {
        Platform::ShowError(&window, NoRoomMessage(name, room, false));
        return QString();
    }
    const QString target = window.PhotoFolder + free;
    if (QFileInfo::exists(target))
        return free;
    QString reason;
    if (!MakePhotoFolder(window, &reason) || !Platform::CopyFileDurably(path, target, &reason)) {
        Platform::ShowError(&window, QStringLiteral("La photo « %1 » n'a pas pu être copiée dans le dossier PHOTOS : %2.")
                                         .arg(name, reason));
        return QString();
    }
    return free;
}

// Appends the photo at `path` to Text10, copied into the photo folder when
// it lies elsewhere. False, with Text10 unchanged, when it is refused.
bool AppendPhotoFile(Form1 &window, const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    if (name.isEmpty() || !NameCanBeListed(window, name))
        return false;
    QLineEdit *box = window.Text[PhotoField];
    const int room = RoomForPhotoName(box->text(), box->maxLength());
    QString listed = name;
    if (!IsInPhotoFolder(window, path)) {
        listed = CopyIntoPhotoFolder(window, path, room);
        if (listed.isEmpty())
            return false;
    } else if (name.size() > room) {
        Platform::ShowError(&window, NoRoomMessage(name, room, true));
        return false;
    }
    box->setText(AppendPhoto(box->text(), listed));
    return true;
}

} // namespace

void AddPhoto(Form1 &window)
{
    // A data-file failure goes on to the edge of the command, which takes its
    // writes back and reports it.
    const std::optional<QString> path = Platform::ChooseFileToOpen(&window, window.PhotoFolder);
    if (!path || !AppendPhotoFile(window, *path))
        return;
    NameWindowCommand(window, CommandKind::Photo, ShownRecordNumber(window));
    StoreRecord(window);
    ShowPhotos(window);
}

void DropPhotos(Form1 &window, const QStringList &paths)
{
    bool added = false;
    for (const QString &path : paths) {
        if (!AppendPhotoFile(window, path))
            break;
        added = true;
    }
    if (!added)
        return;
    NameWindowCommand(window, CommandKind::Photo, ShownRecordNumber(window));
    StoreRecord(window);
    ShowPhotos(window);
}
