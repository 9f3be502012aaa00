// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/regression/survey_prediction.h"
#include "doreridoz/regression/merge.h"
#include "doreridoz/regression/model_form.h"

#include "common/fprob.h"
#include "runtime/numtext.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace doreridoz::regression {

// Clears and refills x0, so one buffer can serve every site. The pushes must follow the order in
// which the fit laid out its columns, since PrdValue pairs entry j with estimate j by position
// alone.
void SetSvyRow(std::vector<double>& x0, const RegressionTables& t, const DataRows& svy, int s,
               double R) {
    const std::vector<double>& row = svy[static_cast<std::size_t>(s)];
    // MLRCols counts columns from 1, hence the - 1. The four columns are read even when their
    // terms are switched off, so the row must be wide enough for them; computeSurveyPass checks
    // the widths first.
    const auto col = [&](int c) { return row[static_cast<std::size_t>(t.MLRCols[c] - 1)]; };
    const double z1 = col(0);
    const double xs = (col(2) - t.MLRInfo[4]) / R;
    const double ys = (col(3) - t.MLRInfo[6]) / R;
    const double terms[] = {col(1), z1 * z1, xs, ys, ys * xs, xs * xs, ys * ys};
    x0.clear();
    x0.push_back(1);
    x0.push_back(z1);
    // Switch i guards terms[i - 2], so switch 2 belongs to the second signal and switch 8 to ys
    // squared. With only switches 2 and 4 on, the row is 1, z1, z2, xs and p is 4.
    for (int i = 2; i <= 8; ++i)
        if (t.MLRTerms[static_cast<std::size_t>(i)] == 1)
            x0.push_back(terms[i - 2]);
}

double PrdValue(std::span<const double> x0, int p, const MLRTables& fit, int d) {
    double sum = 0;
    for (int j = 1; j <= p; ++j)
        sum += x0[static_cast<std::size_t>(j - 1)] * fit.MLRParTab(j, 1, d);
    return sum;
}

// Works out the quadratic form column by column: ti is x0 times column i of the inverse, then
// weighted by x0(i). The leading 1 is the scatter of a single new observation; the field mean
// takes it off again.
double PrdVarFactor(std::span<const double> x0, int p, const Matrix& XtXInv) {
    double sum = 0;
    for (int i = 1; i <= p; ++i) {
        double ti = 0;
        for (int j = 1; j <= p; ++j)
            ti += x0[static_cast<std::size_t>(j - 1)] * XtXInv(j, i);
        sum += x0[static_cast<std::size_t>(i - 1)] * ti;
    }
    return 1 + sum;
}

// Expects a variance above 0, as the distances are divided by its root. With no levels the result
// is the single range with probability 1.
int CalcRangeProbs(std::span<const double> levels, double mean, double variance, int dfE,
                   std::vector<double>& probs) {
    const std::size_t m = levels.size();
    const double sd = std::sqrt(variance);
    int warnings = 0;
    probs.assign(m + 1, 0.0);
    probs[0] = 1;
    for (std::size_t k = 1; k <= m; ++k) {
        const double tv = (levels[k - 1] - mean) / sd;
        // FProb sees only the square of the t value, so the side of the mean is carried by the
        // sign. A level below the mean gives a chance above one half of exceeding it, a level
        // above the mean one below.
        const double sign = tv < 0 ? -1 : 1;
        const common::FProbResult f = common::FProb(1, dfE, tv * tv);
        if (f.err != 0)
            ++warnings;
        // The chance of exceeding level k.
        probs[k] = 0.5 - sign * 0.5 * f.prob;
    }
    // Turns chances of exceeding into chances of lying between. Going upwards matters, as each
    // step needs its right neighbour still unchanged: 1, 0.8, 0.3 becomes 0.2, 0.5, 0.3. The last
    // entry already is the chance above the top level.
    for (std::size_t k = 0; k < m; ++k)
        probs[k] -= probs[k + 1];
    return warnings;
}

double ChkPrdBounds(double v, int soilVarType, bool logged, double LFNumerator,
                    ResetCounts& counts) {
    const auto limit = [&](double value, int slot) {
        ++counts[static_cast<std::size_t>(slot)];
        return value;
    };
    // The model predicts salinity here, so the value is taken off the log scale and inverted. With
    // K = 2, a salinity of 8 gives 0.25, while 1.6 would give 1.25 and is reset to 1. Testing e <
    // K before dividing also keeps zero and negative salinities out of the division.
    if (soilVarType == SoilLeachingFraction) {
        const double e = logged ? std::exp(v) : v;
        return e < LFNumerator ? limit(1.0, 3) : LFNumerator / e;
    }
    // Other logged predictions stay logs, to which the limits below do not apply: a negative log
    // is an ordinary value.
    if (logged)
        return v;
    switch (soilVarType) {
    case SoilSalinity:
        return v < 0 ? limit(0, 1) : v;
    case SoilTonsSalt:
        return v < 0 ? limit(0, 2) : v;
    case SoilSaturationPct:
        return v < 15 ? limit(15, 4) : v > 125 ? limit(125, 5) : v;
    case SoilClay:
        return v < 0 ? limit(0, 6) : v > 100 ? limit(100, 7) : v;
    default:
        return v;
    }
}

// Dividing by a level turns the order round, so the output is filled from the back. With K = 2,
// the levels 0.1 and 0.2 become 10 and 20. Range 1 of the later probabilities is therefore the
// lowest salinity, that is the highest leaching fraction.
std::vector<double> leachingFractionLevels(std::span<const double> levels, bool logged,
                                           double LFNumerator) {
    const std::size_t m = levels.size();
    std::vector<double> out(m);
    for (std::size_t i = 0; i < m; ++i) {
        const double lf = logged ? std::exp(levels[i]) : levels[i];
        out[m - 1 - i] = LFNumerator / lf;
    }
    if (logged)
        for (double& v : out)
            v = std::log(v);
    return out;
}

// Three stretches: a table up to 10 degrees of freedom, a cubic in log(df) up to 60, then a flat
// 2. The rounded number picks the stretch, but the cubic takes df itself; at 11 it gives about
// 2.201.
double CIFactor(double df) {
    // The degrees of freedom as the 16-bit whole number they were kept in (half to even).
    const double r = std::nearbyint(std::clamp(df, -32768.0, 32767.0));
    // The clamp comes before the conversion so that a huge df cannot overflow the int. Half to
    // even means 0.5 rounds to 0 and returns 0, while 10.5 still uses the entry for 10.
    const int i = static_cast<int>(r);
    if (i < 1)
        return 0;
    static constexpr double small[] = {12.706, 4.303, 3.182, 2.776, 2.571,
                                       2.447,  2.365, 2.306, 2.262, 2.228};
    if (i <= 10)
        return small[i - 1];
    if (i <= 60) {
        const double u = 4.1 - std::log(df);
        return 0.023901 * u * u * u + 0.049085 * u + 1.99945;
    }
    return 2.0;
}

namespace {

// A depth of 30 gives LF(30) for a leaching fraction, without the response name, and otherwise
// name(30) or ln(name(30)).
std::string depthLabel(const SurveyPassSettings& s, const std::string& scaleTag,
                       const std::string& depth) {
    if (s.soilVarType == SoilLeachingFraction)
        return "LF(" + depth + ")";
    const std::string label = s.responseName + "(" + depth + ")";
    return scaleTag == "log" ? "ln(" + label + ")" : label;
}

std::string valueName(int k, int d) {
    return k <= d ? "depth " + std::to_string(k) : "the bulk average";
}

} // namespace

SurveyPassData computeSurveyPass(const RegressionTables& t, const DataRows& svy,
                                 const SurveyPassSettings& s, const PassProgress& progress) {
    SurveyPassData out;
    SurveyPassResult& res = out.result;
    const MLRTables& fit = t.fit;
    const int p = parameterCount(t);
    const int d = static_cast<int>(t.MLRInfo[2]);
    // The bulk average, when fitted, sits in the column after the last depth, so loops to
    // numValues cover it without a special case.
    const int numValues = d + (s.bulk ? 1 : 0);
    const int N = s.N;
    const double R = CoordinateScale(t, N);
    const bool logged = t.MLRTerms[0] != 0;
    const bool lf = s.soilVarType == SoilLeachingFraction;

    // Everything that could stop the pass is checked before anything is computed, so a
    // failure leaves no half-made files and no inf or NaN behind.
    const auto fail = [&](std::string text) {
        // res refers into out, so the text must be set before out is moved away. The result may be
        // partly filled by then, so a caller has to look at error before using anything else.
        res.error = std::move(text);
        return std::move(out);
    };
    // These limits protect the indexing below: the result tables have 7 columns, and 4 levels make
    // the 5 ranges that RangePct has rows for.
    if (d < 1 || numValues > 7 || t.MLRXMat.cols() != p || t.MLRXMat.rows() < p ||
        fit.MLRParTab.size1() < p || fit.MLRParTab.depths() < numValues ||
        fit.MLRAovTab.depths() < numValues || s.levels.size() > 4)
        return fail("Error!  The estimated model does not match the current calibration data.");
    // Written as !(R > 0) so that a NaN is refused too; the error mean squares below are tested
    // the same way.
    if (!(R > 0) || !std::isfinite(R))
        return fail("Error!  The survey coordinates have no spread: the survey sites cannot be "
                    "scaled.");
    if (N < 1 || static_cast<std::size_t>(N) > svy.size())
        return fail("Error!  There are no survey sites to predict.");
    std::vector<double> errorMS(static_cast<std::size_t>(numValues));
    for (int k = 1; k <= numValues; ++k) {
        errorMS[static_cast<std::size_t>(k - 1)] = fit.MLRAovTab(2, 3, k);
        if (!(fit.MLRAovTab(2, 3, k) > 0))
            return fail("Error!  The error mean square of " + valueName(k, d) +
                        " is not above 0: no prediction variance.");
    }
    if (lf) {
        const bool positive = std::all_of(s.levels.begin(), s.levels.end(), [&](double v) {
            return (s.levelsLogged ? std::exp(v) : v) > 0;
        });
        if (!positive || !(s.LFNumerator > 0))
            return fail("Error!  Leaching fraction levels must be above 0.");
    }
    const bool transect = common::isTransectLetter(s.typeLetter);
    // The site id is read from column 1 and a transect's line from column 2, whether or not the
    // model uses those columns.
    int lastCol = transect ? 2 : 1;
    for (int c : t.MLRCols)
        lastCol = std::max(lastCol, c);
    for (int i = 0; i < N; ++i)
        if (svy[static_cast<std::size_t>(i)].size() < static_cast<std::size_t>(lastCol))
            return fail("Error!  Survey site " + std::to_string(i + 1) +
                        " has fewer columns than the model needs.");
    if (CalcXtXInv(t.MLRXMat, out.XtXInv) != FitStatus::Ok)
        return fail(CannotInvertMessage);

    // The levels must be on the scale of the model's response, because CalcRangeProbs compares
    // them directly with the raw predictions.
    const std::vector<double> levels =
        lf ? leachingFractionLevels(s.levels, s.levelsLogged, s.LFNumerator) : s.levels;
    // The error degrees of freedom of the first depth serve every value.
    const int dfE = static_cast<int>(std::nearbyint(fit.MLRAovTab(2, 1, 1)));
    // Leaching fractions are tagged "none" even for a logged model, since ChkPrdBounds has already
    // taken them off the log scale.
    const std::string scaleTag = !lf && logged ? "log" : "none";
    res.numValues = numValues;
    res.RangePct = Matrix(5, 7);
    res.FieldMean = Matrix(2, 7);

    common::PrdFile& prd = out.prd;
    prd.numSites = N;
    prd.typeLetter = s.typeLetter;
    prd.responseName = s.responseName;
    prd.scaleTag = scaleTag;
    for (int k = 1; k <= numValues; ++k)
        prd.labels.push_back(depthLabel(
            s, scaleTag,
            k <= d ? rt::shortNumber(t.MLRInfo[static_cast<std::size_t>(7 + k)]) : "ave"));
    common::VarFile& var = out.var;
    var.numSites = N;
    var.typeLetter = s.typeLetter;
    var.responseName = s.responseName;
    var.scaleTag = scaleTag;
    var.errorMS = errorMS;
    // A response name the files cannot hold between their quotes (a profile label with a
    // double quote) would make files that neither this program nor the map program reads back.
    for (const std::string& why : {common::prdSaveProblem(prd), common::varSaveProblem(var)})
        if (!why.empty())
            return fail("Error!  " + why);
    prd.records.resize(static_cast<std::size_t>(N));
    var.records.resize(static_cast<std::size_t>(N));

    std::vector<double> x0, rowSum(static_cast<std::size_t>(p), 0.0), probs;
    x0.reserve(static_cast<std::size_t>(p));
    for (int i = 1; i <= N; ++i) {
        const std::vector<double>& row = svy[static_cast<std::size_t>(i - 1)];
        SetSvyRow(x0, t, svy, i - 1, R);
        // Sums the finished model rows, so squares and products are averaged as terms. Squaring an
        // averaged coordinate instead would not give the mean of the predictions.
        for (int j = 0; j < p; ++j)
            rowSum[static_cast<std::size_t>(j)] += x0[static_cast<std::size_t>(j)];
        const double f = PrdVarFactor(x0, p, out.XtXInv);
        common::PrdRecord& rec = prd.records[static_cast<std::size_t>(i - 1)];
        rec.siteId = row[0];
        if (transect)
            rec.line = row[1];
        rec.x = row[static_cast<std::size_t>(t.MLRCols[2] - 1)];
        rec.y = row[static_cast<std::size_t>(t.MLRCols[3] - 1)];
        // Only the factor is stored per site; multiplied by a depth's errorMS it gives that
        // depth's prediction variance.
        var.records[static_cast<std::size_t>(i - 1)] = {rec.siteId, f};
        if (i % 25 == 0 && progress)
            progress("Processing survey site # " + std::to_string(i));
        rec.values.resize(static_cast<std::size_t>(numValues));
        bool finite = std::isfinite(f) && f > 0;
        for (int k = 1; k <= numValues; ++k) {
            const double v = f * errorMS[static_cast<std::size_t>(k - 1)];
            const double pred = PrdValue(x0, p, fit, k);
            // The probabilities use the prediction before its limits, so a reset value does not
            // shift the range percentages.
            res.fprobWarnings += CalcRangeProbs(levels, pred, v, dfE, probs);
            const double r =
                ChkPrdBounds(pred, s.soilVarType, logged, s.LFNumerator, res.ResetCount);
            finite = finite && std::isfinite(r);
            rec.values[static_cast<std::size_t>(k - 1)] = r;
            for (std::size_t j = 0; j < probs.size(); ++j)
                res.RangePct(static_cast<int>(j) + 1, k) += probs[j];
        }
        // One bad site abandons the whole pass rather than leaving a gap in the files.
        if (!finite)
            return fail("Error!  Survey site " + rt::shortNumber(rec.siteId) +
                        " has no finite prediction: check its coordinates and signals.");
    }
    if (progress)
        progress("Finished processing all " + std::to_string(N) + " survey sites...");

    // Field means at the mean model row: the average of the unlimited predictions, whose
    // variance adds the 1/N of averaging N sites.
    for (double& v : rowSum)
        v /= N;
    // Replaces the 1 of a single observation by 1/N, which leaves the uncertainty of the estimates
    // plus the averaged scatter.
    const double g = (PrdVarFactor(rowSum, p, out.XtXInv) - 1) + 1.0 / N;
    for (int k = 1; k <= numValues; ++k) {
        res.FieldMean(2, k) = g * errorMS[static_cast<std::size_t>(k - 1)];
        res.FieldMean(1, k) = PrdValue(rowSum, p, fit, k);
        out.means[static_cast<std::size_t>(k - 1)] = {res.FieldMean(1, k), res.FieldMean(2, k)};
    }
    // Each cell holds a sum of site probabilities: a sum of 50 over 200 sites becomes 25 percent
    // of the field.
    for (int j = 1; j <= 5; ++j)
        for (int k = 1; k <= numValues; ++k)
            res.RangePct(j, k) = res.RangePct(j, k) / N * 100;
    return out;
}

SurveyPassFiles surveyPassFiles(const SurveyPassData& d, const rt::Path& outDir) {
    SurveyPassFiles out;
    common::PrdFileText prd = common::prdText(d.prd);
    if (!prd.ok) {
        out.message = "Error!  " + prd.message;
        return out;
    }
    common::PrdFileText var = common::varText(d.var);
    if (!var.ok) {
        out.message = "Error!  " + var.message;
        return out;
    }
    out.ok = true;
    out.files = {{outDir / PredictionFileName, std::move(prd.bytes)},
                 {outDir / VarianceFileName, std::move(var.bytes)}};
    return out;
}

std::string passWriteError(const rt::Path& file, rt::SysError e) {
    return "Error!  Cannot write the file " + file.string() + ": " + rt::sysErrorText(e);
}

// Moves the inverse out of d, so d should not be used for it afterwards.
void adoptSurveyPass(RegressionTables& t, SurveyPassData& d) {
    t.fit.XtXInvMat = std::move(d.XtXInv);
    // The rows past this run's values are 0, whatever an earlier run left there.
    t.FieldMeanTab = d.means;
}

SurveyPassResult surveySitePass(RegressionTables& t, const DataRows& svy,
                                const SurveyPassSettings& s, const rt::Path& outDir,
                                const PassProgress& progress) {
    SurveyPassData data = computeSurveyPass(t, svy, s, progress);
    if (!data.result.error.empty())
        return std::move(data.result);
    const SurveyPassFiles pass = surveyPassFiles(data, outDir);
    if (!pass.ok) {
        data.result.error = pass.message;
        return std::move(data.result);
    }
    std::size_t failed = 0;
    // On failure, failed is the position in pass.files of the file to name in the message.
    const rt::SysError e = rt::replaceFiles(pass.files, &failed);
    if (e != rt::SysError::None) {
        data.result.error = passWriteError(pass.files[failed].first, e);
        return std::move(data.result);
    }
    // Comes last, so the tables take over a pass only when its files are in place.
    adoptSurveyPass(t, data);
    return std::move(data.result);
}

} // namespace doreridoz::regression
