#pragma once

class Form1;
struct Configuration;
class QObject;

enum class ConfigurationLoad { AtStartup, Reload };

// Reads VORNIKEL.CFG and applies it to the window: captions, title, print
// flags, the texts kept for the total and the delete button, field geometry.
// A refused file is reported; at startup the program then ends, on a reload
// the window keeps the configuration it had. True when the file was applied.
bool ReadConfiguration(Form1 &window, ConfigurationLoad load);

// Applies an accepted configuration; changes no record, file, Efface caption
// or Total text.
void ApplyConfiguration(Form1 &window, const Configuration &config);

// Print flags live on the controls that carry them; printing reads them.
void SetPrintFlag(QObject *control, bool set);
bool PrintFlag(const QObject *control);
