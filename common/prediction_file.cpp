// SPDX-License-Identifier: GPL-3.0-or-later
#include "prediction_file.h"

#include "runtime/numtext.h"
#include "runtime/textfile.h"

namespace common {

std::string prdHeaderText(const PrdFile& f) {
    rt::TextWriter w;
    w.write({static_cast<double>(f.numSites), static_cast<double>(f.labels.size()), f.typeLetter,
             f.responseName, f.scaleTag});
    std::string labels;
    for (std::size_t i = 0; i < f.labels.size(); ++i)
        labels += (i ? ",\"" : "\"") + f.labels[i] + '"';
    w.printText(labels);
    w.endLine();
    return w.take();
}

std::string prdText(const PrdFile& f) {
    rt::TextWriter w;
    w.printText(prdHeaderText(f));
    const bool transect = isTransectLetter(f.typeLetter);
    for (const PrdRecord& r : f.records) {
        w.tab(3);
        w.printNum(r.siteId);
        w.printText("  ");
        if (transect) {
            w.printNum(r.line);
            w.printText("  ");
        }
        w.printNum(r.x);
        w.printText("  ");
        w.printNum(r.y);
        for (double v : r.values)
            w.printText("  " + rt::format(v, "0.0000"));
        w.printText("  ");
        w.endLine();
    }
    return w.take();
}

PrdReadResult readPrdText(std::string bytes, const ReadProgress& progress) {
    PrdReadResult result;
    ItemTableResult t = readItemTable(std::move(bytes), {3, 1}, progress);
    if (!t.ok) {
        result.error = std::move(t.error);
        return result;
    }
    PrdFile& f = result.file;
    f.numSites = t.table.numSites;
    f.typeLetter = t.table.strings[0];
    f.responseName = t.table.strings[1];
    f.scaleTag = t.table.strings[2];
    f.labels = std::move(t.table.labels);
    const bool transect = isTransectLetter(f.typeLetter);
    f.records.reserve(t.table.records.size());
    for (const auto& fields : t.table.records) {
        PrdRecord r;
        std::size_t k = 0;
        r.siteId = static_cast<int>(fields[k++]);
        if (transect)
            r.line = static_cast<int>(fields[k++]);
        r.x = fields[k++];
        r.y = fields[k++];
        r.values.assign(fields.begin() + static_cast<std::ptrdiff_t>(k), fields.end());
        f.records.push_back(std::move(r));
    }
    result.ok = true;
    return result;
}

PrdReadResult readPrdFile(const rt::Path& file, const ReadProgress& progress) {
    rt::SysError e = rt::SysError::None;
    auto bytes = rt::readFile(file, &e);
    if (!bytes) {
        PrdReadResult r;
        r.error = rt::sysErrorText(e);
        return r;
    }
    return readPrdText(std::move(*bytes), progress);
}

} // namespace common
