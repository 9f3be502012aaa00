// SPDX-License-Identifier: GPL-3.0-or-later
// For tests of the file operations only: the rename, the removal, the folder sync and the lock
// that every replacement goes through, so that a test can make one fail as the system does for
// a file it may not replace, on a disk that turned read-only or on a file system without locks;
// and a stop at each step of a group's save or recovery, where a test can end the process as a
// crash or a power cut would. Above them, what files.h gives the programs of the same settings:
// how long a save waits for a held folder, a write made to fail.
#pragma once
#include "syserror.h"

#include <string>

struct stat;

namespace rt {

// How long a program keeps trying a save that another program holds up before it fails with
// FolderBusy: 10 s, long enough for another program's save of a large group on a slow disk.
long long busyWaitMilliseconds();
// For tests: the next successfulWrites files written (replaceFile, replaceFiles) are written as
// usual, the one after fails with error once its temporary file exists, as a full disk would.
void failWriteAfter(int successfulWrites, SysError error);

namespace testing {

// Names are a file's own name in the folder a descriptor holds, as renameat(2) takes them.
using RenameFunction = int (*)(int fromDir, const char* from, int toDir, const char* to);
// Sets the rename (nullptr: the system's) and returns the one it replaces.
RenameFunction setRename(RenameFunction f);

using UnlinkFunction = int (*)(int dir, const char* name);
// Sets the removal of a file (nullptr: the system's) and returns the one it replaces.
UnlinkFunction setUnlink(UnlinkFunction f);

using SyncFunction = int (*)(int fd);
// Sets the sync of a folder, and of a group's record as the save commits (nullptr: the system's
// fsync), and returns the one it replaces.
SyncFunction setFolderSync(SyncFunction f);

// Called with the folder's descriptor at each try to take a folder's lock, before the lock file
// is made (nullptr: nothing), so that another program of the tests can be done or go on at a
// try; returns the one it replaces.
using LockTryFunction = void (*)(int dirFd);
LockTryFunction setLockTry(LockTryFunction f);
// A folder's lock taken as the programs take it, in the name of another process of this machine
// (its number): one that runs holds the folder as another program at work does; one that has
// ended leaves the lock a kill leaves. False where it could not be made (one stands there).
bool takeLockAs(const std::string& folder, long long pid);
// Removes it where it still names that process.
void dropLockAs(const std::string& folder, long long pid);
// How the file system of every folder is taken: as the system says (Judged), or as a local disk,
// a share whose server keeps locks (its holder's byte-range lock telling its life, as on NFS),
// or a share whose machines each lock on their own. ProcessLocal is the last with each process a
// machine of its own, so that two forked savers meet as two machines on such a share do (a lock
// of one is judged by its time by the other); ProcessServerLocks the same on a share whose server
// keeps byte-range locks (a lock of one is judged by its holder's byte-range lock).
enum class FolderKind { Judged, Local, ServerLocks, MachineLocal, ProcessLocal, ProcessServerLocks };
// Sets it and returns the one it replaces.
FolderKind setFolderKind(FolderKind kind);
// Sets how long a program keeps trying a save another program holds up (-1: the usual 10 s) and
// returns the one it replaces.
long long setLockWait(long long milliseconds);

// Called with 0, 1, 2, ... before each step that changes a name while a group of files is saved
// or put right: a save's record made, each hidden file made, the commit, each rename and the
// record removed; a recovery's each rename or removal and its record removed.
using StepFunction = void (*)(int step);
// Sets the stop (nullptr: none), counts from 0 again and returns the one it replaces.
StepFunction setGroupSteps(StepFunction f);

// Times read as a disk of whole seconds keeps them (true), or as the disk keeps them (false):
// a test's or a bench's folder on any disk stands for ext4 with small inodes or a share over
// SFTP. Returns the setting it replaces.
bool setWholeSecondTimes(bool whole);

// How often the holder of a folder's lock file writes it again, and after how long without a
// write another machine's lock is taken over (-1: the usual). Returns nothing: tests set both
// back with -1.
void setLockTimes(long long refreshMilliseconds, long long staleMilliseconds);
// The clock of the lock's time rules but the share's own (how long a lock has stood unchanged,
// when its holder writes it again): milliseconds that never go back (nullptr: the system's
// steady clock). Returns the one it replaces.
using LockClockFunction = long long (*)();
LockClockFunction setLockClock(LockClockFunction f);
// Writes again every lock file this process holds that is due by that clock, as the heartbeat
// does when it wakes.
void beatLocks();
// This machine's wall clock as the file operations read it (nanoseconds since 1970; nullptr: the
// system's), so that a test can set it apart from a share's, as a machine without a time
// service drifts: nothing a save or a lock decides may hang on it. Returns the one it replaces.
using WallClockFunction = long long (*)();
WallClockFunction setWallClock(WallClockFunction f);

// The steps on a folder's lock files (its lock, break files and clock files) where a share
// answers otherwise than a local disk: made by exclusive create, opened to be looked at, looked
// at once open, read, removed, and the server's byte-range lock taken or probed.
enum class LockStep { Create, Open, Look, Read, Remove, RangeLock };
// Called before each such step with the folder's descriptor and the file's name: an errno to
// answer the step with in place of taking it (sshfs's bare EPERM for a name taken, ENOENT or
// ESTALE for a file removed while open, EIO, ENOLCK), or 0 to take it (nullptr: take every
// step). Returns the one it replaces.
using LockStepFunction = int (*)(LockStep step, int dirFd, const char* name);
LockStepFunction setLockSteps(LockStepFunction f);
// What a look at a lock's file shows, by its name or through its descriptor once open: called
// with what the disk answered, which a test may change as a share or a disk shows a file (a
// share's client answering a look at a name from what it kept of it, times of whole seconds).
// nullptr: as the disk answers. Returns the one it replaces.
using LockLookFunction = void (*)(int dirFd, const char* name, bool byName, struct stat* st);
LockLookFunction setLockLooks(LockLookFunction f);

// What a process keeps of its own run, forgotten as a new process starts with none of it: what
// it wrote under each name (own_writes.cpp), and the file notices waiting, taken and told
// (file_group_notices.cpp). For a test that starts a program again in the same process.
void forgetOwnWrites();
void forgetNotices();

} // namespace testing

} // namespace rt
