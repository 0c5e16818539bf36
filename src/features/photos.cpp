// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/photos.h"

#include "features/recordview.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/pictures.h"
#include "register/constants.h"
#include "register/cp1252.h"
#include "register/photolist.h"
#include "services/handlers.h"
#include "window/form1.h"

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
    // Image1 stretches its picture: decoding straight to its size keeps a
    // camera-sized JPEG cheap.
    QLabel *image = window.Image1;
    const QSize size = image->contentsRect().size() * image->devicePixelRatioF();
    image->setPixmap(Platform::LoadPixmap(window.PhotoFolder + name, size));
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

void AddPhoto(Form1 &window)
{
    // A data-file failure goes on to the edge of the command, which takes its
    // writes back and reports it.
    const std::optional<QString> path = Platform::ChooseFileToOpen(&window, window.PhotoFolder);
    if (!path)
        return;
    // Only the name is kept: the photo is looked for in the photo folder.
    const QString name = QFileInfo(*path).fileName();
    // A name the data file cannot hold would come back as another name.
    bool lossless = true;
    EncodeCp1252(name, &lossless);
    if (!lossless) {
        Platform::ShowError(&window, QStringLiteral("Le nom du fichier « %1 » contient des caractères que le registre "
                                                    "ne peut pas enregistrer.\nRenommez ce fichier sans ces "
                                                    "caractères, puis ajoutez-le de nouveau.")
                                         .arg(name));
        return;
    }
    QLineEdit *box = window.Text[PhotoField];
    box->setText(AppendPhoto(box->text(), name));
    StoreRecord(window);
    ShowPhotos(window);
}
