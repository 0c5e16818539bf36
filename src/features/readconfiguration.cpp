// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/readconfiguration.h"

#include "features/fieldgeometry.h"
#include "platform/messages.h"
#include "register/configfile.h"
#include "register/printflags.h"
#include "window/form1.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Shared by the buttons and check boxes whose captions come from the configuration.
void SetCaption(QAbstractButton *button, const QString &caption)
{
    // Changing a check box's caption leaves its value alone and runs nothing.
    button->setText(caption);
    // The accessible name follows the configured caption, so assistive tools read the same text.
    button->setAccessibleName(caption);
}

void ApplyFields(Form1 &window, const Configuration &config)
{
    // Fields 1 to 10 read consecutive lines; for example, field 3 takes line LineFirstField + 2.
    for (int f = 1; f <= 10; ++f) {
        QGroupBox *frame = window.FieldFrame[f];
        const QString caption = config.Value(LineFirstField + f - 1);
        frame->setTitle(caption);
        window.Text[f]->setAccessibleName(caption);
        // The quantity field is hidden but still gets its caption, print flag and geometry like
        // the others.
        if (f == QuantityField) {
            frame->hide();
            window.Text[f]->hide();
        }
        // Whether a field is printed comes from FieldIsPrinted, not from the configuration lines.
        window.PrintField[f] = FieldIsPrinted(f);
        // Geometry is applied after the caption for each field in turn.
        ApplyFieldGeometry(window, f);
    }
}

} // namespace

void ApplyConfiguration(Form1 &window, const Configuration &config)
{
    window.TotalPrefix = config.Value(LineTotalPrefix);
    window.Label1->setText(config.Value(LineTitle));
    // Two registers open side by side tell apart in the task bar.
    const QString title = config.Value(LineTitle).trimmed();
    // An empty or blank title leaves only the program name.
    window.setWindowTitle(title.isEmpty() ? QStringLiteral("Fichora") : title + QStringLiteral(" — Fichora"));
    // Resized after its text changes, so the label fits the new title.
    window.Label1->adjustSize();
    window.PrintTitle = TitleIsPrinted;
    ApplyFields(window, config);
    // These two captions are kept in the window; no button is given them here.
    window.ClearCaption = config.Value(LineClearCaption);
    window.ShiftCaption = config.Value(LineShiftCaption);
    window.Frame1->setTitle(config.Value(LineRecordFrame));
    window.Record->setAccessibleName(config.Value(LineRecordFrame));
    // The record frame, Record and Text11 all share the one configured name.
    window.Text11->setAccessibleName(config.Value(LineRecordFrame));
    window.Frame9->setTitle(config.Value(LineTotalFrame));
    window.Total->setAccessibleName(config.Value(LineTotalFrame));
    window.PrintTotal = TotalIsPrinted;
    SetCaption(window.Rafrais, config.Value(LineRafrais));
    SetCaption(window.Check1, config.Value(LineCheck1));
    SetCaption(window.Impr, config.Value(LineImpr));
    SetCaption(window.Restore, config.Value(LineRestore));
    SetCaption(window.Rech, config.Value(LineRech));
    SetCaption(window.ImpYN, config.Value(LineImpYN));
    SetCaption(window.ImpT, config.Value(LineImpT));
    // For example, BaseName "stock" ends the text with "( STOCK.CFG )".
    window.CfgEdt->setText(config.Value(LineCfgEdt) + QStringLiteral(" ( ") + window.BaseName.toUpper() + QStringLiteral(".CFG )"));
}

bool ReadConfiguration(Form1 &window, QString &refusal)
{
    // No separator is added, so ProgramFolder must already end with one.
    const QString path = window.ProgramFolder + window.BaseName + QStringLiteral(".CFG");
    const ConfigResult result = LoadConfigurationFile(path);
    // On a refusal the window is left unchanged and only the message is filled in.
    if (!result.Ok) {
        refusal = ConfigErrorMessage(path, result);
        return false;
    }
    ApplyConfiguration(window, result.Config);
    return true;
}

// Unlike ReadConfiguration, which leaves the message to its caller, this shows the refusal itself.
bool ReloadConfiguration(Form1 &window)
{
    QString refusal;
    if (ReadConfiguration(window, refusal))
        return true;
    // The settings applied before the reload stay in place.
    Platform::ShowError(&window, refusal);
    return false;
}
