// SPDX-License-Identifier: GPL-3.0-or-later
// Matched-pair net salt flux tests: monitoring values against the calibration values of the
// same sites, one test per depth (or the bulk average), and the netflux.tmp report.
#pragma once
#include "doreridoz/regression/matrix.h"
#include "doreridoz/regression/reports.h"
#include "runtime/files.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace doreridoz::applications {

// The nine statistics of one test, 1-based as the report names them; a statistic with no
// value (one site, equal differences, a zero error mean square) is empty.
struct NetFluxStats {
    std::array<std::optional<double>, 10> col{};
    bool fWarning = false; // the F probability routine flagged its input
    bool tWarning = false; // likewise for the t probability
};

// x monitoring and y calibration values of the m sites in working units (logs when logged);
// mse and dfE the regression's error mean square and degrees of freedom at this depth.
NetFluxStats CalcSimpleNetFlux(const std::vector<double>& x, const std::vector<double>& y,
                               double mse, double dfE, bool logged);

struct NetFluxReport {
    regression::ReportHeader header; // modelForm is the model form line
    std::string monitorFile;
    std::vector<int> siteIds;
    std::vector<std::string> labels;       // one per test
    std::vector<NetFluxStats> tests;       // one per test
    bool siteSection = false;              // section III
    std::vector<std::vector<double>> mon;  // per test, the m monitoring values (working units)
    std::vector<std::vector<double>> cali; // likewise the calibration values
    bool logged = false;                   // the flux variant
};

// The bytes of netflux.tmp.
std::string NetFluxText(const NetFluxReport& r);

// --- Monitoring data: the samples taken again at calibration sites ---

// The number of monitoring sites typed by the user: a number (rounded, halves to even) in
// 1..min(100, n), n the calibration sample sites.
struct MonitoringCount {
    enum Status { Ok, NotDefined, OutOfRange } status = NotDefined;
    int m = 0;
};
MonitoringCount checkMonitoringCount(std::string_view text, int n);
const char* monitoringCountMessage(MonitoringCount::Status s);

// m records of a site ID and s values (the ticked depths, top first), items separated by
// commas, blanks and line ends; a record may run on into the next line or share a line with
// whole records, but one that begins on a line after another and runs past it is refused
// naming the line (LineHoldsMore: a decimal comma would shift every later record). Each row of
// `values` holds the s values and one more: their mean when the bulk test is offered, else 1.0 (a
// placeholder no test reads).
struct MonitoringRead {
    enum Status {
        Ok,
        NonNumericId,
        NonNumericValue,
        FileScan,
        OpenFailed,
        LineHoldsMore
    } status = Ok;
    std::vector<int> siteIds;
    std::vector<std::vector<double>> values;
    // OpenFailed: why, as the message names the file and the system's words; LineHoldsMore:
    // the line, its item count and its text; NonNumericId and NonNumericValue: the line, the
    // item and the line's text; "" otherwise.
    std::string failure;
};
// The largest monitoring file taken in. A record holds a site ID and at most six values, seven
// items of at most 26 characters with their separators; even a file listing all 32,767 sites of
// a survey (only the first m records are read) stays under 6 MB, well within the limit.
inline constexpr std::size_t MaxMonitoringFileBytes = std::size_t{16} << 20;
MonitoringRead readMonitoringText(std::string bytes, int m, int s, bool bulkOffered);
// OpenFailed for no file, or one that cannot be read or is larger than MaxMonitoringFileBytes.
MonitoringRead readMonitoringFile(const rt::Path& file, int m, int s, bool bulkOffered);
// The message of a failed read ("" for Ok; for OpenFailed and LineHoldsMore the read's failure;
// for an item that is not a number the status's words, then where it stands), and the warning
// that follows it.
std::string monitoringReadMessage(const MonitoringRead& r);
const char* monitoringReadMessage(MonitoringRead::Status s);
extern const char* const MonitoringNotImportedMessage;
extern const char* const InvalidMonitoringIdsMessage;

// For each monitoring site the row (1-based) of the calibration site table whose ID it
// equals, the last such row; -1 when none.
std::vector<int> matchMonitoringSites(const std::vector<int>& siteIds,
                                      const regression::Matrix& siteTab);

// The bytes of the merge log monitor.tmp.
std::string monitorLogText(const std::vector<int>& siteIds, const std::vector<int>& matchRows);

// The calibration values lined up with the monitoring values: column k the k-th ticked depth
// (depthSel has one flag per sample depth), and the regression's depth average in column
// s + 1 when every depth is ticked, else 0.
std::vector<std::vector<double>> buildCaliMat(const std::vector<int>& matchRows,
                                              const regression::Matrix& yMat,
                                              const std::vector<bool>& depthSel);

// Natural logs of every value (the extra column too); false, values untouched, when any is
// 0 or below.
bool logTransformMonitoring(std::vector<std::vector<double>>& values);
extern const char* const LogTransformFailedMessage;

// One test: data column k, regression depth index j (both 1-based), and the depth box whose
// caption labels it (-1 for the bulk average).
struct NetFluxTestPlan {
    int column;
    int depthIndex;
    int box;
};
std::vector<NetFluxTestPlan> planNetFluxTests(const std::vector<bool>& depthSel, bool bulk);

} // namespace doreridoz::applications
