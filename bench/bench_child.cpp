/*
 * Starts the running program again as a child and collects its report through a pipe. The parent
 * side spawns the child, reads the pipe to its end and only then waits for the exit status; the
 * child side writes to a fixed descriptor, either directly or by turning its standard output
 * there.
 */
#include "bench_child.h"
#include "bench_rounds.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

extern char **environ;

namespace tavello::bench {

void ReportToParent(const std::string &text) {
    size_t written = 0;
    while (written < text.size()) {
        // A pipe may take only part of the text, so the loop goes on from the bytes already
        // written, and a call broken off by a signal is repeated.
        const ssize_t put = write(kChildReportFd, text.data() + written, text.size() - written);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            std::_Exit(2);
        }
        written += static_cast<size_t>(put);
    }
}

void SendOutputToParent() {
    // Text still buffered goes to the old output first; otherwise it would turn up in the report.
    std::fflush(stdout);
    if (dup2(kChildReportFd, STDOUT_FILENO) < 0) {
        std::_Exit(2);
    }
}

std::string RunChildOfThisProgram(char *self, const char *argument, const std::string &errorsPath,
                                  std::chrono::steady_clock::time_point *spawnedAt) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        FailBench("no pipe for the child's report");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the order they are added. Should the read end be descriptor 3, closing it
    // first frees that number for the report; closing it after the dup2 would close the report
    // itself.
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], kChildReportFd);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorsPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string argumentCopy(argument);
    char *argv[] = {self, argumentCopy.data(), nullptr};
    std::fflush(stdout);
    pid_t child = 0;
    if (spawnedAt != nullptr) {
        *spawnedAt = std::chrono::steady_clock::now();
    }
    const int failed = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent kept its own write end open, the read loop below would never see the end of
    // the pipe.
    close(pipeFds[1]);
    if (failed != 0) {
        close(pipeFds[0]);
        FailBench(std::string("cannot start the child: ") + std::strerror(failed));
    }
    std::string report;
    char buffer[4096];
    ssize_t got = 0;
    // Reading comes before waitpid because a child whose report is larger than the pipe's buffer
    // blocks until someone reads it.
    while ((got = read(pipeFds[0], buffer, sizeof(buffer))) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0) {
            report.append(buffer, static_cast<size_t>(got));
        }
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal counts as failed, just like one with a status other than 0.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::ifstream errors(errorsPath);
        std::fprintf(stderr, "%s", std::string(std::istreambuf_iterator<char>(errors), {}).c_str());
        std::fprintf(stderr, "reported:\n%s", report.c_str());
        FailBench(std::string(argument) + ": the child did not end well");
    }
    return report;
}

} // namespace tavello::bench
