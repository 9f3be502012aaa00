// SPDX-License-Identifier: GPL-3.0-or-later
#include "prediction_input.h"

#include "doreridoz/regression/survey_prediction.h"
#include "runtime/numtext.h"

namespace doreridoz::applications {

PredictionInputResult readPredictionInput(const rt::Path& outDir) {
    PredictionInputResult r;
    const auto failWith = [&r](PredictionInputResult::Status s, std::string text) {
        r.status = s;
        r.sysText = std::move(text);
        r.input = {};
        return r;
    };
    // Only this run's predictions are converted: another program on the same project may have
    // written its own under these names since.
    rt::SysError err = rt::SysError::None;
    const rt::Path prdPath = rt::joinPath(outDir, regression::PredictionFileName);
    auto prdBytes = rt::readOwnFile(prdPath, common::MaxPrdFileBytes, &err);
    if (!prdBytes)
        return failWith(PredictionInputResult::OpenError,
                        rt::readFailureText(prdPath, common::MaxPrdFileBytes, err));
    // The steps read back what the calibration wrote, IDs and rows as it wrote them: the
    // 16-bit rule is the map program's, not theirs.
    common::PrdReadResult prd =
        common::readPrdText(std::move(*prdBytes), {}, common::IdFields::AsHeld);
    if (!prd.ok)
        return failWith(PredictionInputResult::ProcessingError, prd.message);
    PredictionInput& in = r.input;
    in.prd = std::move(prd.file);
    in.logged = in.prd.scaleTag == "log";
    const std::size_t numValues = in.prd.labels.size();
    in.errorMS.assign(numValues, 0.0);
    if (in.logged) {
        const rt::Path varPath = rt::joinPath(outDir, regression::VarianceFileName);
        if (!rt::fileExists(varPath))
            return failWith(PredictionInputResult::OpenError,
                            rt::sysErrorText(rt::SysError::FileNotFound));
        auto varBytes = rt::readOwnFile(varPath, common::MaxVarFileBytes, &err);
        // Another program's pair is refused alike whichever of the two files tells.
        if (!varBytes)
            return failWith(err == rt::SysError::NotThisRun
                                ? PredictionInputResult::OpenError
                                : PredictionInputResult::ProcessingError,
                            rt::readFailureText(varPath, common::MaxVarFileBytes, err));
        common::VarReadResult var = common::readVarText(std::move(*varBytes));
        if (!var.ok)
            return failWith(PredictionInputResult::ProcessingError, var.message);
        if (var.file.errorMS.size() < numValues)
            return failWith(PredictionInputResult::ProcessingError,
                            rt::sysErrorText(rt::SysError::InputPastEnd));
        in.errorMS.assign(var.file.errorMS.begin(),
                          var.file.errorMS.begin() + static_cast<std::ptrdiff_t>(numValues));
    }
    // No survey site would make the field averages 0/0.
    if (in.prd.records.empty())
        return failWith(PredictionInputResult::ProcessingError,
                        rt::sysErrorText(rt::SysError::InputPastEnd));
    return r;
}

void appendSiteFields(std::string& out, const common::PrdRecord& r, bool transect) {
    out += rt::shortNumber(r.siteId);
    out += ',';
    if (transect) {
        out += rt::shortNumber(r.line);
        out += ',';
    }
    out += rt::shortNumber(r.x);
    out += ',';
    out += rt::shortNumber(r.y);
    out += ',';
}

} // namespace doreridoz::applications
