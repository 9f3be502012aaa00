// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the recovery of cut-off saves only: what its files share. recovery_judge.cpp judges a
// record's files, recovery_own.cpp finishes or drops this user's saves, recovery_others.cpp
// tells of other users' records, file_group_recovery.cpp lists a folder and runs the start.
#pragma once
#include "file_group_notices.h"
#include "file_group_record.h"
#include "recovery_records.h"

#include <optional>
#include <string>
#include <vector>

namespace rt::detail {

// A record's text, read through the folder, where it is still the file listed.
std::optional<std::string> readRecord(const Dir& folder, const ListedRecord& r);

// The files a save's hidden files lie beside (".north.prd.Ab3xY9" is north.prd's), for a
// record that cannot be read.
std::vector<std::string> filesBySuffix(const Dir& folder, const FolderRecords& records,
                                       const std::string& suffix);

// A record by its folder, file and name: a record removed may leave its inode to another.
std::string recordIdentity(const Dir& folder, const ListedRecord& r);

// Where a member of a committed save stands.
enum class State {
    Pending,   // its hidden file holds the new contents, its file is as it was: to be renamed
    Done,      // its hidden file is gone and its file holds what the save made
    Changed,   // its file changed since the save began; the new contents are in its hidden file
    Link,      // its file is a link now, never followed; the new contents are in its hidden file
    Elsewhere, // its file lies behind a link in another folder, where its hidden file is
    Lost,      // the new contents are gone (its hidden file is missing or not the save's)
};
struct Judged {
    State state = State::Lost;
    bool asWas = false;       // its file is as it was when the save began
    bool unsure = false;      // it looks so, but a disk of whole seconds cannot tell
    bool hiddenThere = false; // something lies under its hidden file's name
};
Judged judge(const Dir& folder, const std::string& suffix, const RecordMember& m, uid_t user);
// Whether the save would still change that member's file (Pending or Elsewhere), with no look at
// its hidden file where the file itself says no: what others' records are asked, by thousands.
bool wouldChange(const Dir& folder, const std::string& suffix, const RecordMember& m, uid_t user);
// A line of a notice for a member of a save of that suffix judged so.
std::string lineOf(const Dir& folder, const std::string& suffix, const RecordMember& m,
                   const Judged& j);

// Tells the cut-off saves of this user's that are left as they stand, one notice a folder, made
// only once there is one to tell.
class Unfinished {
  public:
    explicit Unfinished(const Dir& folder) : folder_(folder) {}
    Unfinished(const Unfinished&) = delete;
    Unfinished& operator=(const Unfinished&) = delete;
    ~Unfinished();
    // Told once a run from the time it is listed; marked told once the user has seen it.
    void add(const ListedRecord& r, std::vector<std::string> lines);

  private:
    const Dir& folder_;
    std::optional<Notice> notice_;
};

// A committed save of this user's: finished where every file is either still as it was with
// the new contents beside it, or already holds them; otherwise left as it stands and told.
SysError finishCommitted(const Dir& folder, const ListedRecord& r, const GroupRecord& g,
                         Unfinished& unfinished);
// A save of this user's that never committed: its hidden files and record go, unless the record
// may not say all the save did.
SysError dropUncommitted(const Dir& folder, const ListedRecord& r, const GroupRecord& g,
                         const FolderRecords& records, Unfinished& unfinished);

// Tells other users' cut-off saves, and records others could have changed (recovery_others.cpp).
void tellOthers(const Dir& folder, const FolderRecords& records);

} // namespace rt::detail
