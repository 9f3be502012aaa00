// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a run's files as one group: two files (a prediction and its variances) and three (with
// the report), of a few kilobytes each, on the disk of the folder the bench runs in, as the
// programs save them into a project folder. Each save syncs its files and folder: the figure is
// the save's own work and system calls, the disk's wait beside it in the real time. And a start
// and a save in a folder where other users left many records of cut-off saves. On the programs'
// heap (as_programs_run.h): a start runs after the program has set it up.
#include "as_programs_run.h"
#include "resave_pair.h"
#include "runtime/file_group_record.h"
#include "runtime/files.h"
#include "runtime/files_testing.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <charconv>
#include <cstring>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

void BM_SaveGroup(benchmark::State& state) {
    const std::size_t files = static_cast<std::size_t>(state.range(0));
    std::string name = (fs::current_path() / "save_bench.XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) {
        state.SkipWithError("no folder for the files");
        return;
    }
    const fs::path folder = name;
    const std::vector<std::pair<fs::path, std::string>> all = {
        {folder / "regprd.tmp", std::string(2400, 'p')},
        {folder / "regvar.tmp", std::string(2400, 'v')},
        {folder / "sumstats.tmp", std::string(1200, 's')}};
    const std::vector<std::pair<fs::path, std::string>> group(
        all.begin(), all.begin() + static_cast<long>(files));
    for (auto _ : state)
        if (rt::replaceFiles(group) != rt::SysError::None) {
            state.SkipWithError("the save failed");
            break;
        }
    state.SetItemsProcessed(state.iterations());
    std::error_code ec;
    fs::remove_all(folder, ec);
}
BENCHMARK(BM_SaveGroup)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// A quick re-save: a pair saved again a few seconds after it was last saved (the user saving a
// run's files again), files of 2,400 bytes, 1.9 MB and 50 MB, on the disk the bench runs on and
// (second argument 1) read as a disk of whole seconds (ext4 with small inodes, a stick, a share
// over SFTP) keeps times. Only a file written in the tick the save writes in needs what it holds
// read for a checksum: here none is.
void BM_QuickReSave(benchmark::State& state) {
    const tavobench::ResavePair pair(state, "resave_bench");
    if (!pair.made())
        return;
    const auto& group = pair.group();
    if (rt::replaceFiles(group) != rt::SysError::None)
        state.SkipWithError("the first save failed");
    for (auto _ : state) {
        state.PauseTiming();
        const std::time_t before = std::time(nullptr) - 3;
        const struct timespec t[2] = {{before, 0}, {before, 0}};
        for (const auto& f : group)
            ::utimensat(AT_FDCWD, f.first.c_str(), t, 0);
        state.ResumeTiming();
        if (rt::replaceFiles(group) != rt::SysError::None) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(2 * pair.size()));
}
BENCHMARK(BM_QuickReSave)
    ->Args({2400, 0})
    ->Args({2400, 1})
    ->Args({1'900'000, 1})
    ->Args({50'000'000, 0})
    ->Args({50'000'000, 1})
    ->Unit(benchmark::kMillisecond);

// A file of the bench's own, whole on the disk.
bool written(const fs::path& file, const std::string& text) {
    std::ofstream out(file);
    out << text;
    out.close();
    return !out.fail();
}

// What other users leave in a project folder, at its worst: 200 records of cut-off saves of
// 10,000 files each that this user's programs do not obey (records others may change in a
// sticky folder, looked at as another user's are), each beside a hidden file of its save, so
// that each would still change a file. A start of a program looks at the folder, and so does the
// first save there; neither is to cost more than a fraction of a second. Each round sees the
// records anew (their times moved), as a new run of the program does.
// A program folder whose project folder others may write (sticky), gone with it.
class SharedProject {
  public:
    explicit SharedProject(const char* kind) {
        std::string name = (fs::current_path() / (std::string(kind) + ".XXXXXX")).string();
        if (::mkdtemp(name.data()) == nullptr)
            return;
        program_ = name;
        folder_ = program_ / "data" / "north";
        fs::create_directories(folder_);
        ::chmod(folder_.c_str(), 01777);
    }
    SharedProject(const SharedProject&) = delete;
    SharedProject& operator=(const SharedProject&) = delete;
    ~SharedProject() {
        std::error_code ec;
        if (!program_.empty())
            fs::remove_all(program_, ec);
    }
    const fs::path& program() const { return program_; }
    const fs::path& folder() const { return folder_; }

  protected:
    fs::path program_, folder_;
};

class OthersRecords : public SharedProject {
  public:
    static constexpr int Records = 200, Names = 10000;
    OthersRecords() : SharedProject("others_bench") {
        if (program_.empty())
            return;
        for (int i = 0; i < Records; ++i) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "R%05d", i);
            const fs::path hidden = folder_ / (".f00000.prd." + std::string(suffix));
            std::ofstream(hidden) << "x";
            struct stat st {};
            ::stat(hidden.c_str(), &st);
            rt::detail::GroupRecord g;
            for (int n = 0; n < Names; ++n) {
                char file[16];
                std::snprintf(file, sizeof file, "f%05d.prd", n);
                g.members.push_back({file, "", std::nullopt, rt::detail::stampOf(st)});
            }
            const std::string begun = rt::detail::begunText(g);
            const fs::path record = folder_ / (".filegroup." + std::string(suffix));
            // A disk out of room or of inodes makes fewer: no figure of those.
            if (!written(record, begun + rt::detail::commitText(begun, g)))
                return;
            ::chmod(record.c_str(), 0666);
            records_.push_back(record);
        }
    }
    bool made() const { return records_.size() == Records; }
    // Moved in time: records not seen before in this run.
    void renew() {
        ++round_;
        for (const fs::path& r : records_) {
            const struct timespec t[2] = {{1700000000, round_}, {1700000000, round_}};
            ::utimensat(AT_FDCWD, r.c_str(), t, 0);
        }
    }

  private:
    std::vector<fs::path> records_;
    long round_ = 0;
};

// One record of another user's under many names: a record of 35,000 files of a save that never
// committed, hard-linked under 200 names (a few megabytes of disk), each name beside a hidden file
// of its suffix, so that each is looked at and none would change a file. A start read and judged
// the record again under each name (seconds), and each save of the run did so again.
class LinkedRecord : public SharedProject {
  public:
    static constexpr int Links = 200, Names = 35000;
    LinkedRecord() : SharedProject("linked_bench") {
        if (program_.empty())
            return;
        rt::detail::GroupRecord g;
        for (int n = 0; n < Names; ++n) {
            char file[16];
            std::snprintf(file, sizeof file, "f%05d", n);
            g.members.push_back({file, "", std::nullopt, {}});
        }
        first_ = folder_ / ".filegroup.L00000";
        std::ofstream(first_) << rt::detail::begunText(g);
        ::chmod(first_.c_str(), 0666);
        for (int i = 0; i < Links; ++i) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "L%05d", i);
            std::ofstream(folder_ / (".f00000." + std::string(suffix))) << "x";
            if (i > 0 && ::link(first_.c_str(),
                                (folder_ / (".filegroup." + std::string(suffix))).c_str()) != 0)
                return;
        }
        made_ = true;
    }
    bool made() const { return made_; }
    // Changed (its change time moved): a record not seen before in this run.
    void renew() {
        ++round_;
        const struct timespec t[2] = {{1700000000, round_}, {1700000000, round_}};
        ::utimensat(AT_FDCWD, first_.c_str(), t, 0);
    }

  private:
    fs::path first_;
    bool made_ = false;
    long round_ = 0;
};

// Many small records of another user's, as years of cut-off saves on a shared stick leave them:
// 10,000 records of one file each, committed, each beside its hidden file, whose files changed
// since (nothing they would still change), and one among them whose save would still change its
// file, which a start must tell.
template <int Count> class SmallRecords : public SharedProject {
  public:
    static constexpr int Records = Count;
    SmallRecords() : SharedProject("small_bench") {
        if (program_.empty())
            return;
        const struct timespec long_ago[2] = {{1600000000, 0}, {1600000000, 0}};
        for (int i = 0; i < Records; ++i) {
            char suffix[16], file[16];
            std::snprintf(suffix, sizeof suffix, "S%05d", i);
            std::snprintf(file, sizeof file, "f%05d.prd", i);
            const fs::path target = folder_ / file;
            const fs::path hidden = folder_ / ("." + std::string(file) + "." + suffix);
            std::ofstream(target) << "now";
            std::ofstream(hidden) << "new";
            ::utimensat(AT_FDCWD, hidden.c_str(), long_ago, 0);
            struct stat was {};
            struct stat made {};
            ::stat(target.c_str(), &was);
            ::stat(hidden.c_str(), &made);
            rt::detail::GroupRecord g;
            // Changed since, but for the one still pending.
            g.members.push_back({file, "",
                                 i == Records / 2 ? rt::detail::stampOf(was)
                                                  : rt::detail::Stamp{1, 1000, 0},
                                 rt::detail::stampOf(made)});
            const std::string begun = rt::detail::begunText(g);
            const fs::path record = folder_ / (".filegroup." + std::string(suffix));
            if (!written(record, begun + rt::detail::commitText(begun, g)))
                return;
            ::chmod(record.c_str(), 0666);
            records_.push_back(record);
        }
        made_ = true;
    }
    bool made() const { return made_; }
    // Moved in time (long ago): records not seen before in this run.
    void renew() {
        ++round_;
        for (const fs::path& r : records_) {
            const struct timespec t[2] = {{1600000000, round_}, {1600000000, round_}};
            ::utimensat(AT_FDCWD, r.c_str(), t, 0);
        }
    }

  private:
    std::vector<fs::path> records_;
    bool made_ = false;
    long round_ = 0;
};
using TenThousandRecords = SmallRecords<10000>;

// The process's time in its own code and in the kernel's, apart: where a start is a run of
// small file-system calls, the kernel's share says what the disk and the machine cost. And the
// pages it touched first (minor faults), each of which costs tens of microseconds here.
class CpuSplit {
  public:
    void begin() { ::getrusage(RUSAGE_SELF, &at_); }
    void end() {
        struct rusage now {};
        ::getrusage(RUSAGE_SELF, &now);
        user_ += seconds(now.ru_utime) - seconds(at_.ru_utime);
        kernel_ += seconds(now.ru_stime) - seconds(at_.ru_stime);
        faults_ += static_cast<double>(now.ru_minflt - at_.ru_minflt);
    }
    void report(benchmark::State& state) const {
        const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
        state.counters["user_ms"] = 1000 * user_ / n;
        state.counters["kernel_ms"] = 1000 * kernel_ / n;
        state.counters["faults"] = faults_ / n;
    }

  private:
    static double seconds(const struct timeval& t) { return t.tv_sec + t.tv_usec / 1e6; }
    struct rusage at_ {};
    double user_ = 0, kernel_ = 0, faults_ = 0;
};

// A start of a program among what other users left (`Left`), which each round sees anew, as
// a new run does: with nothing told or judged yet. `mustTell`: a file the start must tell of (a
// pending save's), each round.
template <class Left> void startAmong(benchmark::State& state, const char* mustTell = nullptr) {
    Left left;
    CpuSplit cpu;
    if (!left.made()) {
        state.SkipWithError("no folder for the records");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        left.renew();
        rt::testing::forgetNotices();
        state.ResumeTiming();
        cpu.begin();
        (void)rt::recoverProjectGroups(left.program());
        cpu.end();
        const std::vector<rt::FileNotice> told = rt::takeFileNotices();
        benchmark::DoNotOptimize(told);
        if (mustTell && std::none_of(told.begin(), told.end(), [mustTell](const auto& n) {
                return n.text.find(mustTell) != std::string::npos;
            })) {
            state.SkipWithError("the pending save was not told");
            break;
        }
    }
    cpu.report(state);
}
// A save there, what other users left seen anew each round (argument 1) or, as the saves of one
// run after its start, as it was (0).
template <class Left> void saveAmong(benchmark::State& state) {
    const bool renewed = state.range(0) != 0;
    Left left;
    CpuSplit cpu;
    if (!left.made()) {
        state.SkipWithError("no folder for the records");
        return;
    }
    const std::vector<std::pair<fs::path, std::string>> group = {
        {left.folder() / "regprd.tmp", std::string(2400, 'p')},
        {left.folder() / "regvar.tmp", std::string(2400, 'v')}};
    for (auto _ : state) {
        state.PauseTiming();
        if (renewed)
            left.renew();
        state.ResumeTiming();
        cpu.begin();
        if (rt::replaceFiles(group) != rt::SysError::None) {
            state.SkipWithError("the save failed");
            break;
        }
        cpu.end();
        benchmark::DoNotOptimize(rt::takeFileNotices());
    }
    cpu.report(state);
}
// The floor of a start among those records: the system calls a start cannot do without there,
// with none of the judging. The folders listed (the program folder and each project's), and in
// one that holds records, the lock made and let go, and for each record a look at it, its text
// read and a look at the file it names; names are taken as the listing gives them and the
// record's text is trusted, as floor_io.h's floors trust their input.
namespace startfloor {

// Calls `each` with every name a folder lists, through its handle.
template <class Each> void list(int fd, Each each) {
    alignas(8) char buffer[32768];
    for (;;) {
        const long got = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (got <= 0)
            return;
        for (long at = 0; at < got;) {
            unsigned short length = 0;
            std::memcpy(&length, buffer + at + 16, sizeof length);
            each(std::string_view(buffer + at + 19));
            at += length;
        }
    }
}

// A folder listed and, where records lie in it, its lock made and let go and each record and the
// file it names looked at: how many such files were found.
int folder(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    std::vector<std::string> records;
    list(fd, [&records](std::string_view name) {
        if (name.starts_with(".filegroup."))
            records.emplace_back(name);
    });
    int looked = 0;
    if (!records.empty()) {
        const int lock = ::openat(fd, ".filegroup.lock", O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
        (void)!::write(lock, "lock\n", 5);
        struct stat st {};
        ::fstat(fd, &st);
        char text[512];
        for (const std::string& r : records) {
            ::fstatat(fd, r.c_str(), &st, AT_SYMLINK_NOFOLLOW);
            const int in = ::openat(fd, r.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            const ssize_t got = in < 0 ? 0 : ::read(in, text, sizeof text);
            ::close(in);
            // "file group 3\n1\n", then the first file's name after its length.
            const std::string_view t(text, static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
            const std::size_t line = t.find('\n', t.find('\n') + 1) + 1;
            const std::size_t blank = t.find(' ', line);
            std::size_t length = 0;
            std::from_chars(t.data() + line, t.data() + blank, length);
            const std::string file(t.substr(blank + 1, length));
            looked += ::fstatat(fd, file.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        }
        ::unlinkat(fd, ".filegroup.lock", 0);
        ::close(lock);
    }
    ::close(fd);
    return looked;
}

[[gnu::noinline]] int start(const fs::path& program) {
    int looked = folder(program.string());
    const std::string data = (program / "data").string();
    const int fd = ::open(data.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::vector<std::string> projects;
    list(fd, [&projects](std::string_view name) {
        if (name != "." && name != "..")
            projects.emplace_back(name);
    });
    ::close(fd);
    for (const std::string& p : projects)
        looked += folder(data + "/" + p);
    return looked;
}

} // namespace startfloor

void BM_StartAmongSmallRecordsFloor(benchmark::State& state) {
    TenThousandRecords left;
    CpuSplit cpu;
    if (!left.made()) {
        state.SkipWithError("no folder for the records");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        left.renew();
        state.ResumeTiming();
        cpu.begin();
        const int looked = startfloor::start(left.program());
        cpu.end();
        if (looked != TenThousandRecords::Records) {
            state.SkipWithError("the floor did not look at every record's file");
            break;
        }
    }
    cpu.report(state);
}

void BM_StartAmongOthersRecords(benchmark::State& state) {
    startAmong<OthersRecords>(state);
}
void BM_SaveAmongOthersRecords(benchmark::State& state) {
    saveAmong<OthersRecords>(state);
}
void BM_StartAmongLinksOfOneRecord(benchmark::State& state) {
    startAmong<LinkedRecord>(state);
}
void BM_SaveAmongLinksOfOneRecord(benchmark::State& state) {
    saveAmong<LinkedRecord>(state);
}
void BM_StartAmongSmallRecords(benchmark::State& state) {
    startAmong<TenThousandRecords>(state, "/f05000.prd");
}
void BM_SaveAmongSmallRecords(benchmark::State& state) {
    saveAmong<TenThousandRecords>(state);
}
BENCHMARK(BM_StartAmongSmallRecords)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartAmongSmallRecordsFloor)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SaveAmongSmallRecords)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartAmongOthersRecords)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SaveAmongOthersRecords)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartAmongLinksOfOneRecord)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SaveAmongLinksOfOneRecord)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
