// SPDX-License-Identifier: GPL-3.0-or-later
#include "session.h"

#include "record.h"
#include "runtime/convert.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace explore {

// Makes up what a simulated user types, lists what lies in the program folder, and writes lines to
// the log. The random choices here go through the session's generator as draws of below(), so a
// replay that serves the same draws gets the same texts. A draw is an index into a list, which is
// why the lists need a fixed order and why a draw past the end of one stops the replay through the
// function below. text() picks a hostile text or hands over to plausible(), which works from the
// value already standing in the box.
void drawnBeyondRange(std::size_t drawn, std::size_t choices) {
    fail("the logged draw " + std::to_string(drawn) + " lies beyond the " +
         std::to_string(choices) + (choices == 1 ? " choice" : " choices") +
         " the step has now: the replay does not take the step as logged");
}

// Built once, on the first call. A logged draw is a position in this list, so inserting or
// reordering entries changes what an older log replays.
const std::vector<std::string>& hostileTexts() {
    static const std::vector<std::string> texts = [] {
        std::string longText(5000, '0');
        // The digits run 1 to 9 and start again, with no zero among them: 5000 characters, the
        // last a 5.
        for (std::size_t i = 0; i < longText.size(); ++i)
            longText[i] = static_cast<char>('1' + i % 9);
        return std::vector<std::string>{"",
                                        "-1",
                                        "0",
                                        "1e308",
                                        "-1e308",
                                        "1e-320",
                                        "nan",
                                        "inf",
                                        "99999999999",
                                        "2147483648",
                                        "32768",
                                        "abc",
                                        "1,5",
                                        "1.2.3",
                                        longText,
                                        "North \"field\"\t'A'"};
    }();
    return texts;
}

const std::vector<std::string>& exampleNames() {
    static const std::vector<std::string> names = {
        "transect_survey.txt",    "grid_survey.txt", "NF01data.svy",
        "profile_vuze.txt",       "north",           "NF01",
        "data/north/NF01gps1.txt"};
    return names;
}

// Shows a typed value in the log: escaped, long ones cut.
std::string shown(const std::string& text) {
    std::string out;
    // The cut comes before the escaping, so 60 tabs give 120 characters.
    for (char c : text.substr(0, 60)) {
        if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '"')
            out += "\\\"";
        else
            out += c;
    }
    if (text.size() > 60)
        out += "...(" + std::to_string(text.size()) + " characters)";
    return "\"" + out + "\"";
}

void Session::note(const std::string& line) {
    Record& r = record();
    // Held over both the append and the print, so lines noted from two threads cannot mix.
    std::lock_guard lock(r.m);
    r.current += "      " + line + "\n";
    if (r.echo)
        std::fprintf(stderr, "      %s\n", line.c_str());
}

std::string Session::text(const std::string& current) {
    if (rng.chance(50))
        return rng.pick(hostileTexts());
    return plausible(current);
}

std::string Session::plausible(const std::string& current) {
    // Six significant digits: 1234567 becomes 1.23457e+06.
    const auto number = [](double x) { return QString::number(x, 'g', 6).toStdString(); };
    if (!current.empty() && rt::isNumeric(current)) {
        const double v = rt::leadingValue(current);
        // From 20 the cases give 21, 19, 22, 10, 40, a fresh value from 0 to 99.9, and 20
        // unchanged.
        switch (rng.below(7)) {
        case 0:
            return number(v + 1);
        case 1:
            return number(v - 1);
        case 2:
            return number(v * 1.1);
        case 3:
            return number(v / 2);
        case 4:
            return number(v * 2);
        case 5:
            return number(static_cast<double>(rng.below(1000)) / 10);
        default:
            return current;
        }
    }
    // Two of the four cases share the example names, so half of the draws take one; the last gives
    // a count from 0 to 12.
    switch (rng.below(4)) {
    case 0:
    case 1:
        return rng.pick(exampleNames());
    case 2:
        return rng.pick(std::vector<std::string>{"NF01", "SF02", "ab12"});
    default:
        return std::to_string(rng.below(13));
    }
}

std::vector<rt::Path> Session::files() const {
    std::vector<rt::Path> out;
    std::error_code ec;
    // With the error code a folder that cannot be read ends the walk instead of throwing, and the
    // files found so far are returned.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Skipped only directly under the program folder; a folder of the same name deeper down is
        // walked.
        if (it.depth() == 0 && it->path().filename() == HelpFolder) {
            it.disable_recursion_pending();
            continue;
        }
        // A user's file dialog shows no hidden file (a save's lock file, say): nor is one picked.
        if (it->path().filename().string().starts_with(".")) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(ec) && it->path() != folder / LogName)
            out.push_back(it->path());
    }
    // The walk's order is up to the file system; sorted, the same draw picks the same file.
    std::sort(out.begin(), out.end());
    return out;
}

rt::Path Session::top() const {
    std::error_code ec;
    const rt::Path p = std::filesystem::weakly_canonical(folder.parent_path(), ec);
    // Falls back to the plain parent path when it cannot be resolved.
    return ec ? folder.parent_path() : p;
}

std::vector<rt::Path> Session::folders() const {
    return {folder, folder / "data", folder / "data" / "north"};
}

rt::Path Session::relative(const rt::Path& p) const {
    std::error_code ec;
    auto r = std::filesystem::relative(p, folder, ec);
    // An empty result means there is no relative way, as between two drives.
    return ec || r.empty() ? p : r;
}

} // namespace explore
