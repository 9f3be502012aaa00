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

// A printed chart's device unit is 1/(300 x factor) inch, so the charts keep their size at every
// printer factor and only the margins the layouts give in plain units move: the 200 beside a
// single chart's 6 2/3-inch square are 2/3 inch at factor 1 and grow as the factor falls. At
// MinDPIFactor (200 dpi) they are an inch and the square ends 7 2/3 inches across, within what
// an A4 or Letter sheet prints; below it the charts run off the page, and at 0 nothing is drawn
// at all. At MaxDPIFactor (30,000,000 dpi) a sheet 71 inches long still fits the 32-bit whole
// numbers of a printer's device context, which no larger factor promises (2000 x 1E+308 is no
// number at all).
inline constexpr double MinDPIFactor = 2.0 / 3;
inline constexpr double MaxDPIFactor = 1e5;
// Whether a page can hold a print at this factor.
bool dpiFactorFits(double factor);

struct StartupInfo {
    std::string textEditor; // editor command with one trailing blank
    std::string inputPath;  // default folder of raw survey files
    double dpiFactor = DefaultDPIFactor;
};

rt::Path settingsFile(const rt::Path& appDir);

// The design program's full reader: nullopt when the file is missing or any line is
// missing or malformed (the caller then warns and uses the defaults). A value is read up to
// its first comma; line 6 must be a number, which the caller still checks (dpiFactorFits).
std::optional<StartupInfo> readStartupInfo(const rt::Path& appDir);
StartupInfo defaultStartupInfo(const rt::Path& appDir);

// The reader of the calibration, map and signal programs: editor and DPI factor, with the
// defaults on any failure and no message. The factor is the file's, for the caller to check.
struct EditorAndDPI {
    std::string textEditor = DefaultTextEditor;
    double dpiFactor = DefaultDPIFactor;
};
EditorAndDPI readTEinfo(const rt::Path& appDir);
// The calculator reads the editor alone.
std::string readEditorOnly(const rt::Path& appDir);

// The editor command as the run holds it, from a command the user typed: without blanks at
// either end, then the one trailing blank that a file name is appended after.
std::string editorCommand(const std::string& typed);

// A value the file cannot hold as it is, and why it would read back changed.
struct UnsavableSetting {
    std::string name; // "text editor" or "raw survey input path"
    std::string value;
    std::string reason; // a clause that names what in the value does not read back
};
// The first value that would not read back unchanged, or nullopt when both do.
std::optional<UnsavableSetting> unsavableSetting(const StartupInfo& info);

// Writes the six lines (CR LF ends, the factor through "0"); replaces the file in one step.
rt::SysError writeStartupInfo(const rt::Path& appDir, const StartupInfo& info);

} // namespace common
