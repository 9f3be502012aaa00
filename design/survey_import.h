// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a survey text file: no header, one site per line,
// [site ID,] X, Y, s1, [s2,] [row]; items separated by commas, blanks or line ends.
#pragma once
#include "runtime/files.h"
#include "survey.h"

#include <functional>
#include <string>

namespace design {

// Layout code: 0 grid or 4 transect, + 2 with a site-ID column, + 1 with a second signal.
inline int recordLayout(bool transect, bool hasSiteID, bool hasSignal2) {
    return (transect ? 4 : 0) + (hasSiteID ? 2 : 0) + (hasSignal2 ? 1 : 0);
}

// The largest survey text file taken in. A record holds at most six numbers of at most 26
// characters with their separators, 156 bytes; 30,000 of them come to 4.7 MB, and the limit
// leaves three times that for padded columns and trailing blank lines.
inline constexpr std::size_t MaxSurveyTextFileBytes = std::size_t{16} << 20;

struct SurveyReadOptions {
    int layout = 0;
    bool logTransform = false; // store ln(s); every signal must then be > 0
    int minLines = 50;
    int maxLines = 30000;
    // Progress: lines counted in pass 1 and records read in pass 2, every 100 and at the end.
    std::function<void(int)> scanning;
    std::function<void(int)> importing;
};

struct [[nodiscard]] SurveyReadResult {
    enum Status { Ok, CannotOpen, Refused };
    Status status = Refused;
    std::string message; // the refusal, its lines joined by "\n"
    int linesCounted = 0;
    // On success: NumSites, SiteID (record numbers without an ID column), XCoord, YCoord,
    // Sig1, Sig2 (layouts with s2), RowNum (transect layouts), SiteStatus all StatusActive.
    SurveyData survey;
    bool ok() const { return status == Ok; }
};

// A record short of items takes them from the next line; a line on which two records begin
// refuses the file with the "more data columns" message and names the line.
SurveyReadResult readSurveyFile(const rt::Path& file, const SurveyReadOptions& options);

} // namespace design
