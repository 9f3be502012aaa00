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

bool dpiFactorFits(double factor) {
    // Written so that no number passes.
    return factor >= MinDPIFactor && factor <= MaxDPIFactor;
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

std::string editorCommand(const std::string& typed) {
    const auto first = typed.find_first_not_of(" \t");
    if (first == std::string::npos)
        return " ";
    return typed.substr(first, typed.find_last_not_of(" \t") - first + 1) + " ";
}

namespace {

// Why a value written as one bare line would read back as another item, or empty when it
// reads back whole.
std::string notReadBackBecause(const std::string& value) {
    if (value.find_first_of("\r\n") != std::string::npos)
        return "a value must stay on one line";
    if (value.find(',') != std::string::npos)
        return "a value ends at a comma when the file is read";
    if (!value.empty() && (value.front() == ' ' || value.front() == '\t' ||
                           value.back() == ' ' || value.back() == '\t'))
        return "blanks at either end of a value are dropped when the file is read";
    if (!value.empty() && value.front() == '"')
        return "a value that begins with a quote is read as a quoted text";
    if (item(value) != value)
        return "it does not read back as it was written";
    return {};
}

} // namespace

std::optional<UnsavableSetting> unsavableSetting(const StartupInfo& info) {
    // The editor is stored with its one trailing blank, which the reader adds back.
    std::string editor = info.textEditor;
    if (!editor.empty() && editor.back() == ' ')
        editor.pop_back();
    if (std::string why = notReadBackBecause(editor); !why.empty())
        return UnsavableSetting{"text editor", info.textEditor, why};
    if (std::string why = notReadBackBecause(info.inputPath); !why.empty())
        return UnsavableSetting{"raw survey input path", info.inputPath, why};
    return std::nullopt;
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
