// peak_rss REPORT PROGRAM [ARG ...]: runs PROGRAM on the same standard streams and writes to
// the file REPORT its peak resident size in KiB and its wait status. Measured from this small
// process rather than from the test, whose own resident size a child would inherit in its
// count until it starts the program.

#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv) {
    if (argc < 3)
        return 125;
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return 125;
    std::FILE *report = std::fopen(argv[1], "w");
    if (!report)
        return 125;
    std::fprintf(report, "%ld %d\n", usage.ru_maxrss, status);
    return std::fclose(report) == 0 ? 0 : 125;
}
