// What the crash tests share: their command line, and the child they kill, started with a pipe to
// report on.
#pragma once
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

// Where the store goes, how many kills, the seed, and the longest wait before a kill.
struct KillOptions {
    std::filesystem::path dir;
    int kills = 0;
    uint32_t seed = 0;
    int maxDelayMs = 0;

    // --dir FOLDER, --kills N, --seed S, --max-delay-ms M, each optional; false on anything else
    // or on no kills or no wait.
    bool Parse(int argc, char** argv) {
        for (int a = 1; a < argc; a += 2) {
            if (a + 1 >= argc) return false;
            const std::string arg = argv[a], value = argv[a + 1];
            if (arg == "--dir") {
                dir = value;
            } else if (arg == "--kills") {
                kills = std::atoi(value.c_str());
            } else if (arg == "--seed") {
                seed = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
            } else if (arg == "--max-delay-ms") {
                maxDelayMs = std::atoi(value.c_str());
            } else {
                return false;
            }
        }
        return kills > 0 && maxDelayMs > 0;
    }
};

// Forks a child that runs body with the write end of a pipe (body never returns); the parent
// gets the read end in readFd. -1 when the pipe or the fork fails.
inline pid_t StartChild(int& readFd, const std::function<void(int)>& body) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    if (child == 0) {
        close(fds[0]);
        body(fds[1]);
        _exit(3);  // not reached: body ends the child itself
    }
    close(fds[1]);
    readFd = fds[0];
    return child;
}
