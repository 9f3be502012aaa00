// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings.h"

#include "runtime/convert.h"
#include "runtime/numtext.h"
#include "runtime/textfile.h"

#include <vector>

namespace common {

namespace {

const char* Title1 = "TAVO default Text Editor information:";
const char* Title2 = "TAVO default raw survey Input File path information:";
const char* Title3 = "Default printer DPI: (1=300, 2=600, 4=1200 dpi)";

// The largest settings file read: six lines, two of them a command and a folder path of at most
// 4,096 characters each, so under 9 kB; anything much larger is not a settings file.
constexpr std::size_t MaxSettingsFileBytes = 64 << 10;

// The lines of the file, or nullopt when it cannot be read.
std::optional<std::vector<std::string>> readLines(const rt::Path& appDir) {
    auto reader = rt::TextReader::open(settingsFile(appDir), MaxSettingsFileBytes, nullptr);
    if (!reader)
        return std::nullopt;
    std::vector<std::string> lines;
    while (auto l = reader->readLine())
        lines.push_back(*l);
    return lines;
}

// A line read as one item: up to its first comma (or its closing quote), trimmed; nullopt
// when text follows its closing quote.
std::optional<std::string> item(const std::string& line) {
    rt::TextReader r(line);
    rt::SysError e = rt::SysError::None;
    auto it = r.readItem(&e);
    if (!it && e != rt::SysError::InputPastEnd)
        return std::nullopt;
    return it ? it->text : std::string();
}

std::optional<double> numberItem(const std::string& line) {
    rt::TextReader r(line);
    return r.readNumber();
}

} // namespace

rt::Path settingsFile(const rt::Path& appDir) {
    return rt::joinPath(appDir, SettingsFileName);
}

StartupInfo defaultStartupInfo(const rt::Path& appDir) {
    return {DefaultTextEditor, appDir.string(), DefaultDPIFactor};
}

std::optional<StartupInfo> readStartupInfo(const rt::Path& appDir) {
    auto lines = readLines(appDir);
    if (!lines || lines->size() < 6)
        return std::nullopt;
    auto dpi = numberItem((*lines)[5]);
    auto editor = item((*lines)[1]), path = item((*lines)[3]);
    if (!dpi || !editor || !path)
        return std::nullopt;
    return StartupInfo{*editor + " ", *path, *dpi};
}

EditorAndDPI readTEinfo(const rt::Path& appDir) {
    auto lines = readLines(appDir);
    if (!lines || lines->size() < 6)
        return {};
    auto dpi = numberItem((*lines)[5]);
    auto editor = item((*lines)[1]);
    if (!dpi || !editor)
        return {};
    return {*editor + " ", *dpi};
}

std::string readEditorOnly(const rt::Path& appDir) {
    auto lines = readLines(appDir);
    if (!lines || lines->size() < 2)
        return DefaultTextEditor;
    auto editor = item((*lines)[1]);
    return editor ? *editor + " " : DefaultTextEditor;
}

std::string unsavableSetting(const StartupInfo& info) {
    // The file holds each value as one unquoted line read back as one item: anything the item
    // reader would change does not survive a save.
    if (item(info.textEditor).value_or("") + " " != info.textEditor)
        return "text editor";
    if (item(info.inputPath) != info.inputPath)
        return "raw survey input path";
    return {};
}

rt::SysError writeStartupInfo(const rt::Path& appDir, const StartupInfo& info) {
    rt::TextWriter w;
    for (const std::string& line :
         {std::string(Title1), info.textEditor, std::string(Title2), info.inputPath,
          std::string(Title3), rt::format(info.dpiFactor, "0")}) {
        w.printText(line);
        w.endLine();
    }
    return rt::replaceFile(settingsFile(appDir), w.text());
}

} // namespace common
