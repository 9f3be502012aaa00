// SPDX-License-Identifier: GPL-3.0-or-later
#include "yield_loss.h"

#include "doreridoz/regression/report_lines.h"

#include "common/prediction_file.h"
#include "prediction_input.h"
#include "runtime/convert.h"
#include "runtime/numtext.h"
#include "runtime/textfile.h"

#include <algorithm>
#include <cmath>

namespace doreridoz::applications {

// Built on the first call and kept until the program ends, so the reference stays valid. The rows
// are addressed by position: "custom" must stay at index 0, ahead of the crops.
const std::vector<CropTolerance>& cropToleranceTable() {
    static const std::vector<CropTolerance> table = {
        {"custom", 0, 0},
        {"alfalfa", 2.0, 7.3},
        {"barley", 8.0, 5.0},
        {"bean", 1.0, 19.0},
        {"corn", 1.7, 12.0},
        {"cotton", 7.7, 5.2},
        {"cowpea", 4.9, 12.0},
        {"flax", 1.7, 12.0},
        {"red clover", 1.5, 12.0},
        {"sorghum", 6.8, 16.0},
        {"soybean", 5.0, 20.0},
        {"sugarbeet", 7.0, 5.9},
        {"wheat", 6.0, 7.1},
        {"wheat (semidwarf)", 8.6, 3.0},
        {"wheat (durum)", 5.9, 3.8},
        {"wildrye (beardless)", 2.7, 6.0},
        {"bermuda grass", 6.9, 6.4},
        {"sudan grass", 2.8, 4.3},
        {"beet (red)", 4.0, 9.0},
        {"broccoli", 2.8, 9.2},
        {"carrot", 1.0, 14.0},
        {"celery", 1.8, 6.2},
        {"lettuce", 1.3, 13.0},
        {"onion", 1.2, 16.0},
        {"potato", 1.7, 12.0},
        {"radish", 1.2, 13.0},
        {"spinach", 2.0, 7.6},
        {"strawberry", 1.0, 33.0},
        {"tomato", 2.5, 9.9},
    };
    return table;
}

// Only the threshold is scaled, so 2.0 dS/m shows as 200 mS/m. The slope keeps its dS/m basis, and
// yieldLoss makes up for that when it computes the loss.
double shownThreshold(double thresholdDsm, bool eceIsDsm) {
    return eceIsDsm ? thresholdDsm : thresholdDsm * 100;
}

std::vector<double> depthWeights(Weighting w, int depths) {
    std::vector<double> out;
    // The sum 1 + 2 + ... + depths, which makes the linear weights add up to 1 before rounding.
    // For three depths it is 6, giving 3/6, 2/6 and 1/6, stored as 0.500, 0.333 and 0.167.
    const double total = depths * (depths + 1) / 2.0;
    for (int i = 0; i < depths; ++i) {
        const double v = w == Weighting::Equal ? 1.0 / depths : (depths - i) / total;
        // Handed over as shown, so the stored weights are the three-decimal ones.
        out.push_back(rt::roundVia(v, "0.000"));
    }
    return out;
}

const char* cropEntryMessage(CropEntryError e) {
    switch (e) {
    case CropEntryError::InvalidCuts:
        return "Error! Invalid Threshhold and/or Slope values.";
    case CropEntryError::WeightNotNumeric:
        return "Error!  One or more user defined depth weights are non-numeric!";
    case CropEntryError::WeightNegative:
        return "Error!  One or more user defined depth weights are < 0!";
    case CropEntryError::WeightSum:
        return "Error!  The sum of the user defined depth weights do not add up to 1!";
    case CropEntryError::None:
        // None leaves the switch for the empty text below. With no default label, a compiler can
        // warn when a new error has no message.
        break;
    }
    return "";
}

CropEntryError checkCustomCuts(std::string_view threshold, std::string_view slope,
                               double* thresholdOut, double* slopeOut) {
    // A value that is not a number would otherwise reach the calculation as 0.
    const auto t = rt::parseNumber(threshold);
    const auto s = rt::parseNumber(slope);
    // The empty results are tested first, because the comparisons after them read the values. Both
    // limits of the slope, 0 and 100, are accepted.
    if (!t || !s || *t < 0 || *s < 0 || *s > 100)
        return CropEntryError::InvalidCuts;
    // The outputs are set only once both numbers have passed, and either pointer may be null when
    // the caller wants just the check.
    if (thresholdOut)
        *thresholdOut = *t;
    if (slopeOut)
        *slopeOut = *s;
    return CropEntryError::None;
}

// All texts are parsed before any sign is looked at, so "-1" followed by "x" is reported as not
// numeric rather than negative. An empty list sums to 0 and is refused with WeightSum. On refusal
// out is left as it was.
CropEntryError checkCustomWeights(const std::vector<std::string>& texts, std::vector<double>* out) {
    std::vector<double> values;
    for (const auto& t : texts) {
        const auto v = rt::parseNumber(t);
        if (!v)
            return CropEntryError::WeightNotNumeric;
        values.push_back(*v);
    }
    // Three weights of 0.333 miss 1 by 0.001, right on the limit, where binary rounding could tip
    // the comparison either way. The extra 1e-12 below settles it in favour of accepting.
    double sum = 0;
    for (double v : values) {
        if (v < 0)
            return CropEntryError::WeightNegative;
        sum += v;
    }
    // The tolerance lets three weights of 0.333 pass.
    if (std::fabs(sum - 1) > 0.001 + 1e-12)
        return CropEntryError::WeightSum;
    if (out)
        *out = std::move(values);
    return CropEntryError::None;
}

std::string cropInfoLine(const CropDefinition& c) {
    return c.name + " (T=" + rt::shortNumber(c.threshold) + ", S=" + rt::shortNumber(c.slope) +
           "):  weighting = " + c.weighting;
}

// The number of weights sets how many columns are read: predictions must hold at least that many,
// and so must errorMS when logged is true. Further columns are ignored. The weights are used as
// given, without dividing by their sum.
double weightedSalinity(const std::vector<double>& weights, const double* predictions, bool logged,
                        const std::vector<double>& errorMS) {
    double w = 0;
    for (size_t j = 0; j < weights.size(); ++j) {
        const double x = logged ? std::exp(predictions[j] + 0.5 * errorMS[j]) : predictions[j];
        w += weights[j] * x;
    }
    return w;
}

double yieldLoss(double salinity, double threshold, double slope, bool eceIsDsm) {
    // Salinity and threshold must already share a unit; only the slope is converted here. With
    // threshold 8 and slope 5, a salinity of 12 dS/m loses 5 x 4 = 20 percent, and the same soil
    // as 1200 against 800 mS/m loses 0.05 x 400 = 20.
    const double s = eceIsDsm ? slope : slope / 100;
    if (salinity < threshold)
        return 0;
    // The line would go on past total loss: with threshold 8 and slope 5 it reaches 100 at 28
    // dS/m, and the cap holds from there on.
    return std::min(100.0, s * (salinity - threshold));
}

} // namespace doreridoz::applications

namespace doreridoz::applications {

YieldLossResult CalcYieldLoss(const rt::Path& outDir, const YieldLossRun& run,
                              const std::function<void(int)>& progress) {
    YieldLossResult r;
    // Every early exit goes through here, so a result that isn't Ok carries no averages and no
    // site bytes.
    const auto failWith = [&r](YieldLossResult::Status s, std::string text) {
        r.status = s;
        r.sysText = std::move(text);
        r.avgYL.clear();
        r.sites.clear();
        return r;
    };
    PredictionInputResult read = readPredictionInput(outDir);
    // A failure to open keeps its own status; any other reading failure is reported as a
    // processing error.
    if (read.status != PredictionInputResult::Ok)
        return failWith(read.status == PredictionInputResult::OpenError
                            ? YieldLossResult::OpenError
                            : YieldLossResult::ProcessingError,
                        read.sysText);
    const common::PrdFile& in = read.input.prd;
    const bool logged = read.input.logged;
    const std::vector<double>& errorMS = read.input.errorMS;
    const int numValues = static_cast<int>(in.labels.size());
    // weightedSalinity reads the values through a bare pointer, so the file must cover the depths
    // before the loop starts. This relies on no crop having more weights than run.depths.
    // Additional value columns are allowed.
    if (numValues < run.depths)
        return failWith(YieldLossResult::ProcessingError, "");

    common::PrdFile header;
    // The site count and type letter carry over because the same sites are written again with the
    // same leading fields. The scale tag is "none" since the losses are plain percentages even
    // when the input was logged.
    header.numSites = in.numSites;
    header.typeLetter = in.typeLetter;
    header.responseName = "YL";
    header.scaleTag = "none";
    for (const auto& c : run.crops)
        header.labels.push_back(c.name);
    // The crop names head the value columns between double quotes: a name the readers would
    // not take back stops the run before anything is computed.
    common::PrdFileText head = common::prdHeaderText(header);
    if (!head.ok)
        return failWith(YieldLossResult::ProcessingError, std::move(head.message));
    std::string out = std::move(head.bytes);
    // An estimate to avoid repeated growth, not a limit: the widest loss, "100.000", takes 8 bytes
    // with its separator.
    out.reserve(out.size() + in.records.size() * (24 + 8 * run.crops.size()));

    const bool grid = !common::isTransectLetter(in.typeLetter);
    std::vector<double> sums(run.crops.size(), 0.0);
    int s = 0;
    for (const common::PrdRecord& rec : in.records) {
        ++s;
        appendSiteFields(out, rec, !grid);
        for (std::size_t c = 0; c < run.crops.size(); ++c) {
            const CropDefinition& crop = run.crops[c];
            const double w = weightedSalinity(crop.weights, rec.values.data(), logged, errorMS);
            const double yl = yieldLoss(w, crop.threshold, crop.slope, run.eceIsDsm);
            // The average adds up the unrounded losses, so it can differ slightly from one worked
            // out from the three-decimal file.
            sums[c] += yl;
            if (c)
                out += ',';
            out += rt::format(yl, "0.000");
        }
        out += "\r\n";
        // An empty function tests false here; calling it would throw.
        if (progress && s % 50 == 0)
            progress(s);
    }
    r.numSites = in.numSites;
    // One average per crop, in the order of run.crops, which is how YieldStatsText pairs them up
    // again.
    for (double sum : sums)
        r.avgYL.push_back(sum / static_cast<double>(in.records.size()));
    r.sites = std::move(out);
    return r;
}

// avgYL must hold a value for each crop in run.crops, in the same order, as it is indexed without
// a check. Pass it from a run that ended Ok, since a failed one has it cleared.
std::string YieldStatsText(const regression::ReportHeader& h, const std::string& numSites,
                           const YieldLossRun& run, const std::vector<double>& avgYL) {
    regression::Report L;
    rt::TextWriter& w = L.writer();
    const auto line = [&L](std::string_view t) { L.line(t); };
    const auto at = [&L](int column, std::string_view t) { L.at(column, t); };
    regression::WriteHeaderTop(w, "Yield Loss Estimation Results:  Field Summary Statistics", h);
    line("Response Type:       Yield Loss Statistics");
    line("  ");
    w.printText("# of Survey Sites:  ");
    // The count arrives as display text, so its number is taken out of it first.
    w.printNum(rt::leadingValue(numSites));
    w.endLine();
    for (int i = 0; i < 3; ++i)
        line("  ");
    line(" 1. Field Average Yield Loss Statistics");
    line("  ");
    at(30, "Expected");
    at(45, "Corresponding");
    w.endLine();
    at(5, "Crop");
    at(30, "Yield Loss");
    at(45, "Yield");
    w.endLine();
    line("  ");
    for (std::size_t c = 0; c < run.crops.size(); ++c) {
        at(5, run.crops[c].name);
        at(30, rt::format(avgYL[c], "0.00"));
        // Yield is what the loss leaves of 100 percent: a loss of 12.50 is printed beside a yield
        // of 87.50.
        at(45, rt::format(100 - avgYL[c], "0.00"));
        w.endLine();
    }
    line("  ");
    line("  ");
    line(" 2. Yield Loss Calculation Details");
    line("  ");
    at(5, "Crop");
    at(30, "Threshold");
    at(45, "Slope");
    w.endLine();
    line("  ");
    for (const auto& c : run.crops) {
        at(5, c.name);
        at(30, rt::format(c.threshold, "0.00"));
        at(45, rt::format(c.slope, "0.00"));
        w.endLine();
    }
    line("  ");
    at(30, "Depth Weighting Factors");
    w.endLine();
    line("  ");
    for (const auto& c : run.crops) {
        at(5, c.name);
        // Weights start in column 30, under their heading, and go on every 8 columns: 30, 38, 46.
        // The second condition keeps a crop with fewer weights than depths from being read past
        // its end.
        for (int j = 1; j <= run.depths && j <= static_cast<int>(c.weights.size()); ++j)
            at(22 + 8 * j, rt::format(c.weights[static_cast<std::size_t>(j - 1)], "0.0000"));
        w.endLine();
    }
    line("  ");
    return w.take();
}

} // namespace doreridoz::applications
