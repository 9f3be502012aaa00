// SPDX-License-Identifier: GPL-3.0-or-later
// What the report viewer needs of the regression hub: the hub implements it and hands itself
// to the viewer, so that neither window's header includes the other's.
#pragma once
#include "runtime/files.h"

#include <QString>

class QWidget;

namespace doreridoz {

// The reports the viewer shows: the main window's profile statistics (basics.tmp) and
// correlation sets (sca_cstats.tmp); the hub's model summary, residual diagnostics and
// predictions.
enum class ReportKind { ProfileStats, Correlation, Regression, Residuals, Predictions };

class RegressionReports {
  public:
    virtual ~RegressionReports() = default;
    virtual rt::Path outDir() const = 0;
    // The window the viewer is placed against.
    virtual const QWidget* hubWindow() const = 0;
    // Writes regout.tmp ("mlr") or resout.tmp ("res") for the last estimation; false, after
    // telling the user, when the file could not be written.
    virtual bool writeReport(const QString& mode) = 0;
    // Marks the hub's Saved row (0 model summary, 1 residuals, 3 predictions) "YES".
    virtual void markSaved(int row) = 0;
};

} // namespace doreridoz
