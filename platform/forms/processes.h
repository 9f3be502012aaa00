// SPDX-License-Identifier: GPL-3.0-or-later
// Starting programs and opening web pages: never through a shell, whatever a name holds.
#pragma once
#include "runtime/files.h"

#include <string>
#include <vector>

namespace forms {

class Processes {
public:
    virtual ~Processes() = default;
    // Starts a program detached; false with the system's error text on failure.
    virtual bool start(const std::string& program, const std::vector<std::string>& args,
                       std::string* error) = 0;
    // Opens a page in the desktop's browser; false with an error text on failure.
    virtual bool openUrl(const std::string& url, std::string* error) = 0;
};

class QtProcesses : public Processes {
public:
    bool start(const std::string& program, const std::vector<std::string>& args,
               std::string* error) override;
    bool openUrl(const std::string& url, std::string* error) override;
};

// Splits a command line into program and arguments: blanks separate, double quotes group.
std::vector<std::string> splitCommand(const std::string& command);

// Starts the text editor of the settings file on one file: the editor command (its trailing
// blank dropped) split into program and arguments, the file appended as one argument.
bool startEditor(Processes& p, const std::string& textEditor, const rt::Path& file,
                 std::string* error);

} // namespace forms
