// SPDX-License-Identifier: GPL-3.0-or-later
// What the user is told of saves of groups: notices kept to a screenful, held while a folder's
// lock is held, queued for the program to show once the save or the start has returned, and a
// record marked told only once its notice has been shown.
#pragma once
#include "files.h"
#include "shown_names.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace rt::detail {

// A record to be marked told (renamed with ".told" after its name) once its notice is shown:
// the record by its folder, name and file, so that another record put under the name since is
// left alone.
struct ToldMark {
    Path folder;
    std::string name;
    dev_t dev = 0;
    ino_t ino = 0;
};

// A notice of groups: a header, the groups it lists, what follows them. At most a screenful is
// listed (12 groups, and no more rows than a box shows on a screen 800 pixels tall, long lines
// wrapped; a first group longer than that is cut with how many of its lines are left off), then
// how many more groups there are and `more` (when they are told). Only the groups listed count
// as told: their keys (what is told once a run) and their records (marked told once shown).
class Notice {
  public:
    // `many`: the header where it lists more than one group.
    explicit Notice(std::string header, std::string footer = {}, std::string more = {},
                    std::string many = {})
        : header_(std::move(header)), footer_(std::move(footer)), more_(std::move(more)),
          many_(std::move(many)) {}
    // `key`: told once a run, from the time the group is listed (see toldThisRun).
    void add(std::vector<std::string> lines, std::vector<ToldMark> marks = {},
             std::string key = {});
    // Groups known to be there but not looked into: counted among those left off.
    void addUnlisted(std::size_t count) { unlisted_ += count; }
    // Whether as many groups as it can list are in.
    bool full() const;
    bool empty() const { return groups_.empty() && unlisted_ == 0; }
    // Queues it (nothing where it lists no group).
    void queue();

  private:
    struct Group {
        std::vector<std::string> lines;
        std::vector<ToldMark> marks;
        std::string key;
    };
    std::string header_, footer_, more_, many_;
    std::vector<Group> groups_;
    std::size_t unlisted_ = 0;
};

// Queues a notice; its records are marked told once the program says it was shown.
void queueNotice(std::string text, std::vector<ToldMark> marks = {});

// While one lives, the notices of its thread wait (the thread holds a folder's lock, and no one
// must wait on the user for it); they are queued when it goes.
class HeldNotices {
  public:
    HeldNotices();
    HeldNotices(const HeldNotices&) = delete;
    HeldNotices& operator=(const HeldNotices&) = delete;
    ~HeldNotices();
    struct Pending {
        std::string text;
        std::vector<ToldMark> marks;
    };

  private:
    std::vector<Pending> held_;
    std::vector<Pending>* outer_;
};

// True the first time a run asks of this key (a record's notice, a folder without locks): what
// is told once a run.
bool firstTelling(const std::string& key);
// Whether a group of this key has been listed in a notice this run (a notice's own groups count
// once it is queued).
bool toldThisRun(const std::string& key);

} // namespace rt::detail
