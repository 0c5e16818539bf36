#include "window/deleterestore.h"

#include "window/form1.h"

#include <QCheckBox>
#include <QPushButton>

void ApplyDeleteMode(Form1 &window)
{
    const bool clearMode = window.Efface1->isChecked();
    window.Efface->setText(clearMode ? window.ClearCaption : window.ShiftCaption);
    window.Efface->setAccessibleName(window.Efface->text());
    window.Restore->setEnabled(clearMode);
}

void DeleteClick(Form1 &)
{
}

void RestoreClick(Form1 &)
{
}
