// SPDX-License-Identifier: GPL-3.0-or-later
// The run state of the design program: settings, survey flags and counters.
#pragma once
#include "common/program.h"
#include "runtime/random.h"
#include "survey.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

namespace design {

// Told when the survey is replaced. Windows that hold ranges or counts of the old survey
// listen with themselves as receiver; a receiver that is gone is skipped.
class SurveyReplaced {
  public:
    void listen(QObject* receiver, std::function<void()> onReplaced) {
        listeners_.push_back({receiver, std::move(onReplaced)});
    }
    void raise() {
        // A listener may close windows and so add or drop listeners: walk a copy.
        const auto now = listeners_;
        for (const auto& [receiver, f] : now)
            if (receiver)
                f();
        std::erase_if(listeners_, [](const auto& l) { return !l.first; });
    }

  private:
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> listeners_;
};

struct VediState : common::ProgramContext {
    using ProgramContext::ProgramContext;

    std::string inputPath; // default folder of raw survey files
    SurveyData survey;     // the run's one survey, replaced only by a successful import

    // Survey-state flags and counters, cleared at start-up.
    int LogTrans = 0;
    int DeletedSites = 0;
    int TAFlag = 0;
    int DecorrDone = 0;
    int ValIterations = 0;
    int NumDesigns = 0;
    int ManualDesign = 0;
    bool DesignsExist = false;

    SurveyReplaced surveyReplaced;
    // The program's one random source, never seeded: the dither of a plot repeats run by run.
    rt::RandomSource random;
};

} // namespace design
