// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/prediction_file.h"
#include "common/survey_file.h"
#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <functional>

using namespace common;

namespace {

// Each reader refuses a file beyond what its format holds, before reading, and names the
// size: taken in at its full size, one larger than memory would throw bad_alloc out of the
// reader, and a few gigabytes would be read before the reader judged them.
TEST(Readers, RefuseAFileLargerThanTheirFormatHolds) {
    tavotest::TempDir dir;
    const std::uintmax_t huge = std::uintmax_t{64} << 30; // sparse: no room taken on the disk
    const auto tooLarge = [](std::size_t limit) {
        return "File too large (68719476736 bytes; at most " + std::to_string(limit) +
               " can be read)";
    };
    // Each reader's failure text; a header that passes every probe comes first.
    const struct {
        const char* name;
        const char* head;
        std::function<std::string(const rt::Path&)> read;
        std::string expected;
    } cases[] = {
        {"north.svy", "10,2,\"G\",\"none\"\r\n",
         [](const rt::Path& p) {
             SvyReadResult r = readSvyFile(p);
             EXPECT_EQ(r.status, SvyReadStatus::ReadFailed);
             return r.ok || !r.file.records.empty() ? "read" : r.message;
         },
         "The survey file cannot be read: " + tooLarge(MaxSvyFileBytes) + "."},
        {"map.svy", "10,2,\"G\",\"none\"\r\n",
         [](const rt::Path& p) {
             ItemTableResult r = readSvyItems(p);
             return r.ok || !r.table.records.empty() ? "read" : r.message;
         },
         tooLarge(MaxSvyFileBytes)},
        {"north.prd", "10,1,\"G\",\"ECe\",\"none\"\r\n",
         [](const rt::Path& p) {
             PrdReadResult r = readPrdFile(p);
             return r.ok || !r.file.records.empty() ? "read" : r.message;
         },
         tooLarge(MaxPrdFileBytes)},
        {"regvar.tmp", "10,1,\"G\",\"ECe\",\"none\"\r\n",
         [](const rt::Path& p) {
             VarReadResult r = readVarFile(p);
             return r.ok || !r.file.records.empty() ? "read" : r.message;
         },
         tooLarge(MaxVarFileBytes)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.read(dir.sparse(c.name, huge, c.head)), c.expected);
    }
}

} // namespace
