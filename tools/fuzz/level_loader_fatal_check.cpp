// Checks that the fuzz target turns a fatal end of the game into abort(), the
// one way libFuzzer keeps the input that caused it: one level is loaded
// through the target, then a child process ends the game as the loader would
// on an index outside its grid.
#include "core/state.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main()
{
    const char level[] = "3\r\n2\r\n1P1\r\n111\r\n";
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(level), std::strlen(level));
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 2;
    }
    if (child == 0) {
        tile_grid.at(3, 0) = 1;
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) {
        std::printf("a fatal end in the fuzz target aborts\n");
        return 0;
    }
    std::printf("a fatal end in the fuzz target did not abort (wait status %d)\n", status);
    return 1;
}
