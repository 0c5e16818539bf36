#pragma once

#include <QString>
#include <exception>

// A data file that could not be opened, read or written. Commands let it
// travel to the edge of event handling, which reports it and ends the program;
// the add-photo and print commands catch it and end silently instead.
struct FileError : std::exception
{
    FileError(QString message) : Message(std::move(message)) {}
    const char *what() const noexcept override { return "Fichora file error"; }
    QString Message;  // French, names the file and the system's reason
};
