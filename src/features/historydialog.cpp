// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/historydialog.h"

#include "features/changedcard.h"
#include "features/recordview.h"
#include "platform/messages.h"
#include "platform/undokeys.h"
#include "register/history.h"
#include "services/commandname.h"
#include "services/handlers.h"
#include "window/form1.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Columns: the date, the command, fields 1 to 10, the print mark.
constexpr int DateColumn = 0;
// Column order must match the header titles built in MakeVersionTable.
constexpr int KindColumn = 1;
constexpr int FirstFieldColumn = 2;
// The mark column comes right after the last field column, and the table has MarkColumn + 1
// columns.
constexpr int MarkColumn = FirstFieldColumn + FieldsPerRecord;

QString WhenText(const QDateTime &time)
{
    // An invalid time shows a dash; a valid one is shown in local time, to the second.
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QStringLiteral("—");
}

QString KindText(const RecordVersion &version, bool present)
{
    // Only row 0, the newest version, carries the present-version suffix.
    const QString kind = version.Kind.isEmpty() ? QStringLiteral("—") : version.Kind;
    return present ? kind + QStringLiteral(" (version actuelle)") : kind;
}

QString MarkText(const RecordData &data)
{
    // Any nonzero mark reads as marked.
    return data.Mark != 0 ? QStringLiteral("oui") : QStringLiteral("non");
}

void PutCell(QTableWidget *table, int row, int column, const QString &text, bool bold)
{
    auto *cell = new QTableWidgetItem(text);
    // Without ItemIsEditable, cells can be selected but not edited.
    cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (bold) {
        QFont font = cell->font();
        font.setBold(true);
        cell->setFont(font);
    }
    table->setItem(row, column, cell);
}

// Each version's row; what differs from the row above (the next newer
// version) is in bold.
QTableWidget *MakeVersionTable(const Form1 &window, const std::vector<RecordVersion> &versions, QWidget *parent)
{
    // One row per version, in the same order, so a row number is also an index into versions.
    auto *table = new QTableWidget(int(versions.size()), MarkColumn + 1, parent);
    table->setObjectName(QStringLiteral("Versions"));
    table->setAccessibleName(QStringLiteral("Versions de la fiche"));
    QStringList titles{QStringLiteral("Date"), QStringLiteral("Commande")};
    for (int f = 1; f <= FieldsPerRecord; ++f)
        titles << window.FieldFrame[f]->title();
    titles << window.ImpYN->text();
    table->setHorizontalHeaderLabels(titles);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    for (int row = 0; row < int(versions.size()); ++row) {
        const RecordVersion &version = versions[size_t(row)];
        // Row 0 has no newer version, so nothing in it is bold.
        const RecordVersion *newer = row > 0 ? &versions[size_t(row - 1)] : nullptr;
        PutCell(table, row, DateColumn, WhenText(version.Time), false);
        PutCell(table, row, KindColumn, KindText(version, row == 0), false);
        for (int f = 0; f < FieldsPerRecord; ++f)
            PutCell(table, row, FirstFieldColumn + f, version.Data.Fields[f],
                    newer && newer->Data.Fields[f] != version.Data.Fields[f]);
        // Marks are compared as set or not set, so two different nonzero marks are not shown as a
        // difference.
        PutCell(table, row, MarkColumn, MarkText(version.Data), newer && (newer->Data.Mark != 0) != (version.Data.Mark != 0));
    }
    // Columns are sized only once, after every cell has been filled.
    table->resizeColumnsToContents();
    return table;
}

// The version chosen to bring back: an index past the present one, or -1.
int ChooseVersion(Form1 &window, int record, const std::vector<RecordVersion> &versions)
{
    // The dialog lives on the stack and owns the table, so the chosen row must be read before
    // returning.
    QDialog dialog(&window);
    dialog.setObjectName(QStringLiteral("CardHistoryDialog"));
    // Record numbers are shown counting from 1.
    dialog.setWindowTitle(QStringLiteral("Historique de la fiche %1").arg(record + 1));
    auto *layout = new QVBoxLayout(&dialog);
    auto *intro = new QLabel(QStringLiteral("Les versions de la fiche %1, de la plus récente à la plus ancienne. "
                                            "En gras, ce qui diffère de la version au-dessus.")
                                 .arg(record + 1),
                             &dialog);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    QTableWidget *table = MakeVersionTable(window, versions, &dialog);
    layout->addWidget(table);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Fermer"));
    QPushButton *restore = buttons->addButton(QStringLiteral("Rétablir cette version"), QDialogButtonBox::AcceptRole);
    restore->setObjectName(QStringLiteral("RestoreVersion"));
    restore->setAccessibleName(restore->text());
    // The restore button stays disabled until a row past 0 is selected.
    restore->setEnabled(false);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The present version is there already: only an earlier one can be brought back.
    QObject::connect(table, &QTableWidget::itemSelectionChanged, restore,
                     [table, restore] { restore->setEnabled(table->currentRow() > 0 && !table->selectedItems().isEmpty()); });
    // Full window width, half its height.
    dialog.resize(window.width(), window.height() / 2);
    // A closed dialog and a row-0 choice both return -1, so the present version is never
    // rewritten.
    if (dialog.exec() != QDialog::Accepted || table->currentRow() <= 0)
        return -1;
    // This row number is the index into versions, past 0.
    return table->currentRow();
}

} // namespace

void ShowCardHistory(Form1 &window)
{
    // Nothing to show once the program has ended, is shutting down, or has no register on screen.
    if (window.Ended || window.ShutDown || !window.RegisterShown)
        return;
    // If the waiting typing could not be stored, the command stops here, before reading any
    // history.
    if (!StoreWaitingTyping(window))
        return;
    const int record = ShownRecordNumber(window);
    std::vector<RecordVersion> versions;
    // TryHandler runs the read and gives back the FileError when one is thrown. A failed read
    // changes nothing and ends with a message.
    if (const std::optional<FileError> failure = TryHandler(window, [&] { versions = RecordVersions(window.Files, record); })) {
        Platform::ShowError(&window, QStringLiteral("L'historique de la fiche n'a pas pu être lu.\n%1").arg(failure->Message));
        return;
    }
    // A negative value means nothing was chosen, and no write is made.
    const int chosen = ChooseVersion(window, record, versions);
    if (chosen < 0)
        return;
    // The reference stays valid because versions is not changed after this point.
    const RecordVersion &version = versions[size_t(chosen)];
    // The command is named before the write, so the write is taken as one VersionRestore command
    // that can be undone.
    if (const std::optional<FileError> failure = TryHandler(window, [&] {
            NameWindowCommand(window, CommandKind::VersionRestore, record);
            WriteRecord(window.Files, record, version.Data);
            ShowChangedCard(window, record);
        })) {
        // A failed write is reported through ShowNotStored.
        ShowNotStored(window, *failure);
        return;
    }
    // The program may have ended during the command; then no notice is given.
    if (window.Ended)
        return;
    const QString card = QString::number(record + 1);
    // The notice names the version's date only when its time is valid.
    Platform::ShowNotice(window.Notice, version.Time.isValid()
                                            ? QStringLiteral("Fiche %1 ramenée à sa version du %2").arg(card, WhenText(version.Time))
                                            : QStringLiteral("Fiche %1 ramenée à une version antérieure").arg(card));
}
