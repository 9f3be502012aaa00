// SPDX-License-Identifier: GPL-3.0-or-later
#include "survey_import.h"

#include "runtime/convert.h"
#include "runtime/textfile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <unistd.h>

namespace design {

namespace {

constexpr std::string_view aborted = "Data import process has been aborted!";

std::string fewerColumnsMessage() {
    return "Error!  There are fewer data columns present in input file\nthan you indicated!  " +
           std::string(aborted);
}
std::string moreColumnsMessage() {
    return "Error!  There are more data columns present in input file\nthan you indicated!  " +
           std::string(aborted);
}
// The "more data columns" refusal at the line that shows it: a line on which two records begin
// (a decimal comma splits a number in two) would give every later record its items one place
// along.
std::string moreItemsMessage(std::size_t line, int items, std::string_view text) {
    return moreColumnsMessage() + "\n \n" + rt::lineItemsRefusal(line, text, items);
}
// Names the first item that is not a number, where an editor shows it.
std::string nonNumericMessage(const std::string& where) {
    return "Error!  Non-numeric data was detected in input file!\n" + std::string(aborted) +
           "\n \n" + where + "\n \nPlease edit this file before attempting to import it again.";
}
std::string nonPositiveMessage() {
    return "Error!  Non-positive signal data was detected in input file!\n"
           "This signal data can not be log transformed.\n" +
           std::string(aborted);
}
std::string badRowsMessage() {
    return "Error!  The row numbers in your file are invalid.\n" + std::string(aborted);
}

// 30000 -> "30,000": the limits appear in the messages as users read them.
std::string withThousands(int n) {
    std::string digits = std::to_string(n < 0 ? -static_cast<long long>(n) : n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

void report(const std::function<void(int)>& progress, int n) {
    if (progress)
        progress(n);
}

// Closes the descriptor on every way out of the count.
struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

rt::SysError lastError() {
    return rt::toSysError(std::error_code(errno, std::generic_category()));
}

struct LineCount {
    int lines = 0;
    int records = 0;   // lines up to the last one holding more than blanks
    int blankLine = 0; // the first blank line before a record, 0 when none
    bool overLimit = false;
    bool kept = false; // the whole file is in the bytes the caller asked to keep
    rt::SysError error = rt::SysError::None;
};

// Files up to this size are kept while they are counted, so that they are read once; a
// larger one is counted in chunks and read again once it passed the count.
constexpr std::size_t keepLimit = std::size_t{128} << 20;

// Counts lines in fixed-size chunks: the file may be anything the user picked, a huge log
// included, and must be refused without being held in memory. A CR LF pair may straddle
// two chunks, hence the carried afterCR state. Keeps the bytes in keep when the file is
// small enough.
LineCount countLines(const rt::Path& file, int maxLines, const std::function<void(int)>& scanning,
                     std::string& keep) {
    LineCount result;
    FileDescriptor f;
    // What is no file (a device such as /dev/zero, a pipe) is refused before a byte is read:
    // no line end might ever come.
    std::uintmax_t size = 0;
    f.fd = rt::openRegularFile(file, &result.error, &size);
    if (f.fd < 0)
        return result;
    constexpr std::size_t chunkSize = 1 << 16;
    auto buffer = std::make_unique_for_overwrite<char[]>(chunkSize); // read() fills what is used
    bool keeping = size < keepLimit;
    std::size_t kept = 0;
    if (keeping)
        keep.resize(static_cast<std::size_t>(size) + 1); // + 1: one read meets the end
    bool afterCR = false;                                // the last byte seen was a CR
    bool atStart = true;      // no byte read yet: a byte-order mark there is no text of a line
    bool openLine = false;    // bytes seen since the last line end
    bool lineHasData = false; // more than blanks since the last line end
    int lines = 0, records = 0, pendingBlank = 0;
    // Blank lines after the last record are no records (hand-edited files often end so); one
    // before a record would shift every record after it, so the first is remembered.
    auto endLine = [&] {
        ++lines;
        if (lineHasData) {
            if (pendingBlank && !result.blankLine)
                result.blankLine = pendingBlank;
            pendingBlank = 0;
            records = lines;
        } else if (!pendingBlank) {
            pendingBlank = lines;
        }
        lineHasData = false;
        if (lines % 100 == 0)
            report(scanning, lines);
        return records > maxLines;
    };
    auto finish = [&](bool overLimit) {
        report(scanning, lines);
        result.lines = lines;
        result.records = records;
        result.overLimit = overLimit;
        return result;
    };
    for (;;) {
        char* into = buffer.get();
        std::size_t room = chunkSize;
        if (keeping) {
            if (kept == keep.size())
                keep.resize(keep.size() + std::max(keep.size(), chunkSize)); // it grew
            into = keep.data() + kept;
            room = keep.size() - kept;
        }
        ssize_t got = ::read(f.fd, into, room);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            result.error = lastError();
            return result;
        }
        if (got == 0)
            break;
        const char* p = into;
        const char* end = p + got;
        if (keeping) {
            kept += static_cast<std::size_t>(got);
            if (kept >= keepLimit) {
                // Grown past the limit while being read: counted on in chunks.
                std::memcpy(buffer.get(), p, static_cast<std::size_t>(got));
                p = buffer.get();
                end = p + got;
                keeping = false;
                std::string().swap(keep);
            }
        }
        if (atStart &&
            std::string_view(p, static_cast<std::size_t>(got)).starts_with(rt::ByteOrderMark))
            p += rt::ByteOrderMark.size();
        atStart = false;
        // The next CR and LF are found with memchr and kept until passed, so a chunk costs
        // two scans however its line ends are mixed.
        const char* nextCR = nullptr;
        const char* nextLF = nullptr;
        auto find = [&](char c) {
            auto* hit =
                static_cast<const char*>(std::memchr(p, c, static_cast<std::size_t>(end - p)));
            return hit ? hit : end;
        };
        while (p < end) {
            if (!nextCR || nextCR < p)
                nextCR = find('\r');
            if (!nextLF || nextLF < p)
                nextLF = find('\n');
            const char* stop = std::min(nextCR, nextLF);
            if (stop > p) {
                afterCR = false;
                openLine = true;
                for (const char* q = p; !lineHasData && q < stop; ++q)
                    lineHasData = *q != ' ' && *q != '\t';
            }
            if (stop == end)
                break;
            bool ended = false;
            if (*stop == '\r') {
                ended = true;
                afterCR = true;
            } else {
                ended = !afterCR; // the LF of a CR LF pair ends nothing new
                afterCR = false;
            }
            openLine = false;
            p = stop + 1;
            if (ended && endLine())
                return finish(true);
        }
    }
    if (openLine && endLine())
        return finish(true);
    if (keeping) {
        keep.resize(kept);
        result.kept = true;
    }
    return finish(false);
}

struct Columns {
    bool transect, hasID, hasS2;
    int count() const { return 3 + hasID + hasS2 + transect; }
};

} // namespace

SurveyReadResult readSurveyFile(const rt::Path& file, const SurveyReadOptions& options) {
    SurveyReadResult result;
    auto refuse = [&](std::string message) {
        result.status = SurveyReadResult::Refused;
        result.message = std::move(message);
        result.survey = SurveyData{};
        return result;
    };
    auto cannotOpen = [&](rt::SysError e) {
        result.status = SurveyReadResult::CannotOpen;
        result.message = rt::sysErrorText(e);
        result.survey = SurveyData{};
        return result;
    };

    auto tooLarge = [&] {
        return refuse("Error!  " +
                      rt::readFailureText(file, MaxSurveyTextFileBytes, rt::SysError::OutOfMemory) +
                      ".\n" + std::string(aborted));
    };
    // Judged by its size before a byte is read: a file no survey could fill is not scanned. A
    // byte-order mark before the text is not counted: the room for one is judged once the
    // file's first bytes are known.
    std::error_code sizeError;
    if (std::filesystem::file_size(file, sizeError) >
            MaxSurveyTextFileBytes + rt::ByteOrderMark.size() &&
        !sizeError)
        return tooLarge();

    std::string bytes;
    const LineCount counted = countLines(file, options.maxLines, options.scanning, bytes);
    if (counted.error != rt::SysError::None)
        return cannotOpen(counted.error);
    result.linesCounted = counted.lines;
    if (counted.overLimit)
        return refuse("Error!  Your file contains more than " + withThousands(options.maxLines) +
                      " records.\n" + std::string(aborted));
    if (counted.blankLine)
        return refuse("Error!  Line " + std::to_string(counted.blankLine) +
                      " of your file is blank.\n" + std::string(aborted));
    if (counted.records < options.minLines)
        return refuse("Error!  Your file contains less than " + withThousands(options.minLines) +
                      " records.\n" + std::string(aborted));

    std::optional<rt::TextReader> reader;
    if (counted.kept) {
        const std::size_t mark =
            bytes.starts_with(rt::ByteOrderMark) ? rt::ByteOrderMark.size() : 0;
        if (bytes.size() - mark > MaxSurveyTextFileBytes)
            return tooLarge();
        reader.emplace(std::move(bytes));
    } else {
        rt::SysError openError = rt::SysError::None;
        reader = rt::TextReader::open(file, MaxSurveyTextFileBytes, &openError);
        if (!reader)
            return openError == rt::SysError::OutOfMemory ? tooLarge() : cannotOpen(openError);
    }

    const Columns cols{(options.layout & 4) != 0, (options.layout & 2) != 0,
                       (options.layout & 1) != 0};
    const int numSites = counted.records;
    const auto n = static_cast<std::size_t>(numSites);
    SurveyData& s = result.survey;
    s.NumSites = numSites;
    s.NumSignals = cols.hasS2 ? 2 : 1;
    s.SiteID.resize(n);
    s.SiteStatus.assign(n, StatusActive);
    s.XCoord.resize(n);
    s.YCoord.resize(n);
    s.Sig1.resize(n);
    if (cols.hasS2)
        s.Sig2.resize(n);
    if (cols.transect)
        s.RowNum.resize(n);

    int k = 0;
    // A record that cannot be taken as it stands means the user's column choice does not
    // match the file; which way it is wrong shows in how far the records reached.
    auto columnMismatch = [&] {
        return refuse(k < numSites ? fewerColumnsMessage() : moreColumnsMessage());
    };

    const int items = cols.count();
    rt::NumberText number[6];
    double value[6];
    // The first item of the record that is not a number, told where it stands. A file cut
    // short inside a record of such items (a spreadsheet's semicolons) is told by them too:
    // its column count is not what is wrong.
    std::string notANumber;
    bool nonPositive = false;
    while (!reader->atEnd()) {
        for (int i = 0; i < items; ++i) {
            if (!reader->readNumberText(number[i]))
                return notANumber.empty() ? columnMismatch()
                                          : refuse(nonNumericMessage(notANumber));
            if (i == 0)
                if (const std::size_t line = reader->startRecord())
                    return refuse(moreItemsMessage(line, items, reader->numberItemLineText()));
            if (!number[i].numeric && notANumber.empty())
                notANumber =
                    rt::notANumberRefusal(reader->numberItemLine(), reader->numberItemText(),
                                          reader->numberItemLineText());
        }
        ++k;
        if (k % 100 == 0)
            report(options.importing, k);
        if (!notANumber.empty())
            return refuse(nonNumericMessage(notANumber));
        if (k > numSites)
            return columnMismatch();
        for (int i = 0; i < items; ++i) {
            if (!number[i].value)
                return columnMismatch();
            value[i] = *number[i].value;
        }

        const auto at = static_cast<std::size_t>(k - 1);
        int i = 0;
        if (cols.hasID) {
            auto id = rt::toInt16(value[i++]);
            if (!id)
                return columnMismatch();
            s.SiteID[at] = *id;
        } else {
            s.SiteID[at] = k;
        }
        s.XCoord[at] = value[i++];
        s.YCoord[at] = value[i++];
        double s1 = value[i++];
        double s2 = cols.hasS2 ? value[i++] : 1;
        if (cols.transect) {
            auto row = rt::toInt16(value[i++]);
            if (!row)
                return columnMismatch();
            s.RowNum[at] = *row;
        }
        // A signal that cannot be transformed is told once every record is read: one that a
        // decimal comma made of a number's digits ("1.250,00": 1.25 and 0) is told by its line.
        if (options.logTransform) {
            if (s1 <= 0 || s2 <= 0) {
                nonPositive = true;
            } else {
                s1 = std::log(s1);
                s2 = std::log(s2);
            }
        }
        s.Sig1[at] = s1;
        if (cols.hasS2)
            s.Sig2[at] = s2;
    }
    report(options.importing, k);
    if (k < numSites)
        return refuse(fewerColumnsMessage());
    if (nonPositive)
        return refuse(nonPositiveMessage());

    if (cols.transect) {
        constexpr int maxRow = 250;
        int previous = 1;
        for (int row : s.RowNum) {
            if (row < previous || row > maxRow)
                return refuse(badRowsMessage());
            previous = row;
        }
    }

    result.status = SurveyReadResult::Ok;
    return result;
}

} // namespace design
