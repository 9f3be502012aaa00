// SPDX-License-Identifier: GPL-3.0-or-later
// The suite's settings file "TAVO_te_fio_info.dat" in the program folder: six lines, a title
// line before each of the text editor, the default raw-input folder and the printer DPI code.
#pragma once
#include "runtime/files.h"
#include "runtime/syserror.h"

#include <optional>
#include <string>

namespace common {

inline constexpr const char* SettingsFileName = "TAVO_te_fio_info.dat";
// On this platform the desktop's opener stands in for the Windows write program.
inline constexpr const char* DefaultTextEditor = "xdg-open ";
inline constexpr double DefaultDPIFactor = 2;

struct StartupInfo {
    std::string textEditor; // editor command with one trailing blank
    std::string inputPath;  // default folder of raw survey files
    double dpiFactor = DefaultDPIFactor;
};

rt::Path settingsFile(const rt::Path& appDir);

// The design program's full reader: nullopt when the file is missing or any line is
// missing or malformed (the caller then warns and uses the defaults). A value is read up to
// its first comma; line 6 must be a number.
std::optional<StartupInfo> readStartupInfo(const rt::Path& appDir);
StartupInfo defaultStartupInfo(const rt::Path& appDir);

// The reader of the calibration, map and signal programs: editor and DPI factor, with the
// defaults on any failure and no message.
struct EditorAndDPI {
    std::string textEditor = DefaultTextEditor;
    double dpiFactor = DefaultDPIFactor;
};
EditorAndDPI readTEinfo(const rt::Path& appDir);
// The calculator reads the editor alone.
std::string readEditorOnly(const rt::Path& appDir);

// The first value the file cannot hold as it is (a comma or quote cuts it short on reading, a
// blank at either end is trimmed): "text editor" or "raw survey input path", empty when both
// read back unchanged.
std::string unsavableSetting(const StartupInfo& info);

// Writes the six lines (CR LF ends, the factor through "0"); replaces the file in one step.
rt::SysError writeStartupInfo(const rt::Path& appDir, const StartupInfo& info);

} // namespace common
