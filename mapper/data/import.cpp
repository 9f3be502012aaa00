// SPDX-License-Identifier: GPL-3.0-or-later
#include "import.h"

#include "common/prediction_file.h"
#include "common/survey_file.h"
#include "runtime/syserror.h"

#include <algorithm>
#include <cmath>

namespace mapper {

// Turns a survey or prediction file into one table layout and then moves that table into the
// program's shared data. Both readers' results are brought to the same form, a list of number
// fields per record, which readImportFile unpacks in file order into IDs, line numbers, design
// codes and the matrix. Back-transforming, label cutting and label clean-up then work on that
// private copy. The shared data change only in commitImport, which a caller runs after a
// successful read, so a failed read leaves the loaded table as it was.
bool extensionFits(InputKind kind, const std::string& path) {
    if (path.size() < 3)
        return false;
    const std::string last = path.substr(path.size() - 3);
    return kind == InputKind::Survey ? last == "svy" : last == "prd";
}

void Label_Len(std::string& label) {
    // Count characters, not bytes, so that a cut never splits a multi-byte character.
    std::size_t pos = 0;
    for (int chars = 0; pos < label.size(); ++chars) {
        // This is reached only when a 17th character begins at pos, so a label of exactly 16
        // characters stays whole.
        if (chars == 16) {
            label.erase(pos);
            return;
        }
        ++pos;
        // UTF-8 continuation bytes have the form 10xxxxxx; passing over them leaves pos at the
        // start of the next character.
        while (pos < label.size() && (static_cast<unsigned char>(label[pos]) & 0xC0) == 0x80)
            ++pos;
    }
}

std::size_t labelLength(std::string_view label) {
    return static_cast<std::size_t>(std::count_if(label.begin(), label.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

bool FixLabelLogs(std::vector<std::string>& labels, int count) {
    bool changed = false;
    for (int i = 0; i < count && i < static_cast<int>(labels.size()); ++i) {
        std::string& s = labels[static_cast<std::size_t>(i)];
        const std::size_t n = s.size();
        // At least five bytes are needed, so that something is left between the brackets: "ln(x)"
        // gives "x". A label such as "ln(a)b", which does not end in a bracket, falls to the next
        // rule and becomes "(a)b".
        if (n > 4 && s.compare(0, 3, "ln(") == 0 && s.back() == ')') {
            s = s.substr(3, n - 4);
        } else if (n >= 3 && s.compare(0, 2, "ln") == 0) {
            s = s.substr(2);
        } else if (n >= 6 && s.compare(0, 4, "log(") == 0 && s.back() == ')') {
            s = s.substr(4, n - 5);
        } else {
            continue;
        }
        changed = true;
    }
    return changed;
}

namespace {

// The file part keeps its defaults, so a caller sees the error together with zero rows.
ImportResult failed(std::string error) {
    ImportResult r;
    r.message = std::move(error);
    return r;
}

} // namespace

ImportResult readImportFile(InputKind kind, const rt::Path& path, bool backTransform,
                            const std::function<void(int)>& progress) {
    const bool survey = kind == InputKind::Survey;
    common::ItemTableResult read;
    if (survey) {
        read = common::readSvyItems(path, progress);
    } else {
        // The prediction reader gives its records as fields, like the survey reader.
        common::PrdReadResult p = common::readPrdFile(path, progress);
        // Returned here rather than at the common check below, because only the prediction
        // reader's result carries the site limit.
        if (!p.ok) {
            ImportResult r = failed(p.message);
            r.siteLimit = p.siteLimit;
            return r;
        }
        read.ok = true;
        common::ItemTable& t = read.table;
        t.numSites = p.file.numSites;
        t.numCols = static_cast<int>(p.file.labels.size());
        // The type letter must come first and the scale tag last: they are taken with front() and
        // back() below, whatever stands between them.
        t.strings = {p.file.typeLetter, p.file.responseName, p.file.scaleTag};
        t.labels = std::move(p.file.labels);
        const bool transect = common::isTransectLetter(p.file.typeLetter);
        for (common::PrdRecord& r : p.file.records) {
            std::vector<double> fields{r.siteId};
            if (transect)
                fields.push_back(r.line);
            fields.push_back(r.x);
            fields.push_back(r.y);
            fields.insert(fields.end(), r.values.begin(), r.values.end());
            t.records.push_back(std::move(fields));
        }
    }
    if (!read.ok)
        return failed(read.message);

    common::ItemTable& t = read.table;
    ImportResult result;
    ImportedFile& f = result.file;
    f.kind = kind;
    f.typeLetter = t.strings.front();
    f.scaleTag = t.strings.back();
    f.transect = common::isTransectLetter(f.typeLetter);
    f.rows = t.numSites;
    f.cols = t.numCols;
    f.labels = std::move(t.labels);
    f.data.reset(f.rows, f.cols + 2);
    f.siteIds.assign(static_cast<std::size_t>(f.rows), 0);
    f.lineNums.assign(static_cast<std::size_t>(f.rows), 0);
    if (survey)
        f.designCodes.assign(static_cast<std::size_t>(f.rows), 0);
    for (int i = 0; i < f.rows; ++i) {
        const std::vector<double>& r = t.records[static_cast<std::size_t>(i)];
        // k walks along the record, so these steps must keep the file's order: site ID, line
        // number (transects only), design code (surveys only), X, Y, values. A step left out or
        // moved would shift every later item.
        std::size_t k = 0;
        f.siteIds[static_cast<std::size_t>(i)] = static_cast<int>(r[k++]);
        if (f.transect)
            f.lineNums[static_cast<std::size_t>(i)] = static_cast<int>(r[k++]);
        if (survey)
            f.designCodes[static_cast<std::size_t>(i)] = static_cast<int>(r[k++]);
        for (int c = 0; c < f.cols + 2; ++c)
            f.data(i, c) = r[k++];
    }

    const bool logged = f.scaleTag == "log";
    if (backTransform && logged) {
        // A survey file's signal columns are logs, its component scores are not; every value
        // of a prediction file is a log.
        int from = 2, to = f.cols + 1;
        // Matrix columns 0 and 1 are X and Y. With two data columns only column 2 is a signal;
        // with four, columns 2 and 3 are. For other counts the range 2 to 1 is empty and nothing
        // is transformed.
        if (survey) {
            if (f.cols == 2)
                to = 2;
            else if (f.cols == 4)
                to = 3;
            else
                to = 1; // no columns
        }
        for (int i = 0; i < f.rows; ++i) {
            for (int c = from; c <= to; ++c) {
                const double v = std::exp(f.data(i, c));
                // The exponential of a double overflows to infinity a little above 709.78, so a
                // value of 710 fails the whole import.
                if (!std::isfinite(v))
                    return failed(rt::sysErrorText(rt::SysError::Overflow));
                f.data(i, c) = v;
            }
        }
    }

    for (std::string& label : f.labels)
        Label_Len(label);
    if (backTransform && logged) {
        f.labelsFixed = FixLabelLogs(f.labels, f.cols);
        f.note = f.labelsFixed ? LabelNote::None : LabelNote::AdjustByHand;
    } else if (backTransform) {
        f.note = LabelNote::NotLogged;
    }
    f.logScale = logged && !backTransform;
    result.ok = true;
    return result;
}

void commitImport(MapData& d, ImportedFile&& f) {
    d.RowCount = f.rows;
    d.ColCount = f.cols;
    d.ColLabel = std::move(f.labels);
    d.DataMat = std::move(f.data);
    d.RowSiteID = std::move(f.siteIds);
    d.LineNum = std::move(f.lineNums);
    if (f.kind == InputKind::Survey) {
        d.RowDesignCode = std::move(f.designCodes);
        // Half the columns, halves to even: one signal per two columns.
        const int half = f.cols / 2;
        // An odd count leaves a half, which goes to the even neighbour: 3 columns give 1.5 and so
        // 2, 5 give 2.5 and so 2, 7 give 3.5 and so 4.
        d.SvySignalCount = (f.cols % 2 == 1 && half % 2 == 1) ? half + 1 : half;
    }
    if (f.transect) {
        d.LineCount = d.LineNum.empty() ? 0 : d.LineNum.back();
        d.LinePoints.assign(static_cast<std::size_t>(d.LineCount > 0 ? d.LineCount : 0) + 1, 0);
    }
    d.LogScale = f.logScale;
    d.InputType = f.kind;
}

} // namespace mapper
