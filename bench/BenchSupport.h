#pragma once
// What the benchmarks share: running a program as a child process and
// taking its wall time, processor time and peak memory from wait4.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

using TClock = std::chrono::steady_clock;

inline double Seconds(TClock::time_point since) { return std::chrono::duration<double>(TClock::now() - since).count(); }

struct TChild {
    int Status = -1;
    double Seconds = 0;
    double CpuSeconds = 0;   // user and system time: steadier than the wall time on a shared machine
    long PeakKilobytes = 0;
    bool Ok() const { return WIFEXITED(Status) && WEXITSTATUS(Status) == 0; }
};

// quiet sends the child's output to /dev/null.
inline TChild RunChild(const std::vector<std::string> &arguments, bool quiet = false)
{
    std::vector<char *> argv;
    for (const std::string &a : arguments) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    std::fflush(stdout);   // else the child writes the buffered lines again
    const auto start = TClock::now();
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (quiet) {
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    TChild child;
    rusage usage{};
    if (wait4(pid, &child.Status, 0, &usage) != pid) throw std::runtime_error("wait4 failed");
    child.Seconds = Seconds(start);
    child.PeakKilobytes = usage.ru_maxrss;
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    child.CpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return child;
}

}  // namespace bench
