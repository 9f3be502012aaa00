// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the file operations only: the processes of this machine as a folder's lock knows them.
// A process is told from a later one given the same number by when it started, and a machine
// from another by its boot and its processes' namespace.
#pragma once
#include <string>

namespace rt::detail {

// Of a process of this machine: whether the system shows it, its state, and when it started in
// its system's ticks since boot.
struct ProcessSeen {
    bool there = false;
    char state = '?';
    unsigned long long started = 0;
};
ProcessSeen processOf(long long pid);
// This process's number, asked of the system once a process (a forked child asks again).
long long thisProcess();
// The user this process acts as, asked of the system once a process: a forked child asks again,
// for it may take another user's rights before its first save.
unsigned thisUser();
// When this process started (read once a process).
unsigned long long thisProcessStart();
// The running system a process of this machine belongs to: its boot and its processes'
// namespace (a container has its own numbers for processes). In the tests' process-local kind,
// each process is a machine of its own.
std::string machineOf(long long pid);
std::string thisMachine();
std::string hostName();
// Whether the process of that number that started then runs: one that has ended but not yet
// been waited for (a zombie) does not. Where no process table can be read, it is taken to run.
bool processAlive(long long pid, unsigned long long started);

} // namespace rt::detail
