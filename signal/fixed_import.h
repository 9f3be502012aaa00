// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a fixed-column sensor logger file: each line one record, each field at fixed
// character columns; rejected lines go to the reject log with their reason.
#pragma once
#include "runtime/files.h"
#include "runtime/syserror.h"
#include "runtime/textfile.h"
#include "store.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendle {

inline constexpr const char* ErrorLogName = "error_log.dat";
inline constexpr int PreviewLineCount = 5;
// The largest logger file taken in. The counts are 16-bit, so at most 32,767 lines; a logger's
// line holds its fields within the first hundred-odd columns and seldom reaches 256 bytes, so a
// full file stays under 8.4 MB, and the limit leaves four times that for longer lines.
inline constexpr std::size_t MaxFixedColumnFileBytes = std::size_t{32} << 20;

struct FixedImportOptions {
    double emCutoff = -10;  // lowest reading accepted, after sign change and rescaling
    bool negateEM = false;  // readings change sign
    bool rescaleEM = false; // readings divided by 10
    int minLineLength = 1;  // lines not longer than this are skipped silently
};

struct FixedLayout {
    bool hasSiteNum = false;
    bool hasEM2 = false;
    FieldPosition site, x, y, em1, em2;
};

// The first lines longer than minLineLength, for the preview under the column ruler;
// nullopt when the file cannot be read or has fewer than PreviewLineCount such lines. Only the
// file's lead is read: a file too large to import still shows what it holds, and the import
// then says why it refuses it.
std::optional<std::vector<std::string>> previewLines(const rt::Path& file, int minLineLength);

// The field text of a line: from column start (1-based), at most length characters; what the
// line has when it is shorter; empty when the field starts beyond the line.
std::string fieldText(const std::string& line, const FieldPosition& f);

struct [[nodiscard]] FixedImportResult {
    // CannotOpen: the input could not be read; LogFailed: the reject log could not be
    // written. Either way nothing was imported and error holds the platform's text.
    enum Status { Ok, CannotOpen, LogFailed };
    Status status = CannotOpen;
    std::string error;
    int lineCount = 0;             // every line read, short ones included
    int rejectCount = 0;           // lines written to the reject log
    std::vector<SiteRecord> sites; // accepted records, row column 0
    std::vector<double> siteNum;   // as long as sites; 0 without a site-number field
    bool ok() const { return status == Ok; }
};

// Parses the whole file into the result and writes the reject log (created anew). The store
// is not touched: the caller commits with SignalStore::replaceSites on success.
FixedImportResult readFixedColumnFile(const rt::Path& input, const rt::Path& errorLog,
                                      const FixedImportOptions& options, const FixedLayout& layout);

// Writes the reject log whole (a failure leaves the earlier log as it was), through the saver the
// running import's window set, else as a plain replacement.
rt::SysError saveRejectLog(const rt::Path& file, const rt::TextWriter& log);
// The window's save road for the reject log while it stands (the question before replacing a log
// another program wrote, the wait for the folder): the readers know nothing of windows.
using RejectLogSaver = std::function<rt::SysError(const rt::Path&, std::string_view)>;
class SavingRejectLogs {
  public:
    explicit SavingRejectLogs(RejectLogSaver saver);
    ~SavingRejectLogs();
    SavingRejectLogs(const SavingRejectLogs&) = delete;
    SavingRejectLogs& operator=(const SavingRejectLogs&) = delete;

  private:
    friend rt::SysError saveRejectLog(const rt::Path& file, const rt::TextWriter& log);
    RejectLogSaver saver_;
    SavingRejectLogs* previous_;
};

// The message when the reject log cannot be written (error: the platform's text).
std::string rejectLogFailureText(const rt::Path& log, const std::string& error);

// The import report's text (lines joined by "\n").
std::string importReportText(int validRecords, int rejected);

} // namespace quendle
