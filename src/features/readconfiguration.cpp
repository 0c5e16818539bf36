#include "config/readconfiguration.h"

#include "config/configfile.h"
#include "config/fieldgeometry.h"
#include "platform/messages.h"
#include "window/events.h"
#include "window/form1.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const char PrintFlagProperty[] = "PrintFlag";

void SetCaption(QAbstractButton *button, const QString &caption)
{
    // Changing a check box's caption leaves its value alone and runs nothing.
    button->setText(caption);
    button->setAccessibleName(caption);
}

void ApplyFields(Form1 &window, const Configuration &config)
{
    for (int f = 1; f <= 10; ++f) {
        QGroupBox *frame = window.FieldFrame[f];
        const QString caption = config.Value(LineFirstField + f - 1);
        frame->setTitle(caption);
        window.Text[f]->setAccessibleName(caption);
        if (f == 8) {
            frame->hide();
            SetPrintFlag(frame, false);
            window.Text[f]->hide();
        } else if (f != 10) {
            SetPrintFlag(frame, true);
        }
        ApplyFieldGeometry(window, f);
    }
}

} // namespace

void SetPrintFlag(QObject *control, bool set)
{
    control->setProperty(PrintFlagProperty, set);
}

bool PrintFlag(const QObject *control)
{
    return control->property(PrintFlagProperty).toBool();
}

void ApplyConfiguration(Form1 &window, const Configuration &config)
{
    window.TotalPrefix = config.Value(LineTotalPrefix);
    window.Label1->setText(config.Value(LineTitle));
    window.Label1->adjustSize();
    SetPrintFlag(window.Label1, true);
    ApplyFields(window, config);
    window.ClearCaption = config.Value(LineClearCaption);
    window.ShiftCaption = config.Value(LineShiftCaption);
    window.Frame1->setTitle(config.Value(LineRecordFrame));
    window.Record->setAccessibleName(config.Value(LineRecordFrame));
    window.Text11->setAccessibleName(config.Value(LineRecordFrame));
    window.Frame9->setTitle(config.Value(LineTotalFrame));
    window.Total->setAccessibleName(config.Value(LineTotalFrame));
    SetPrintFlag(window.Total, true);
    SetCaption(window.Rafrais, config.Value(LineRafrais));
    SetCaption(window.Check1, config.Value(LineCheck1));
    SetCaption(window.Impr, config.Value(LineImpr));
    SetCaption(window.Restore, config.Value(LineRestore));
    SetCaption(window.Rech, config.Value(LineRech));
    SetCaption(window.ImpYN, config.Value(LineImpYN));
    SetCaption(window.ImpT, config.Value(LineImpT));
    window.CfgEdt->setText(config.Value(LineCfgEdt) + QStringLiteral(" ( ") + window.BaseName.toUpper() + QStringLiteral(".CFG )"));
}

bool ReadConfiguration(Form1 &window, ConfigurationLoad load)
{
    const QString path = window.ProgramFolder + window.BaseName + QStringLiteral(".CFG");
    const ConfigResult result = LoadConfigurationFile(path);
    if (!result.Ok) {
        const QString message = ConfigErrorMessage(path, result);
        if (load == ConfigurationLoad::AtStartup)
            EndProgram(window, message);
        else
            Platform::ShowError(&window, message);
        return false;
    }
    ApplyConfiguration(window, result.Config);
    return true;
}
