// The test program's own main. The tests share the game's globals and one
// in-process platform, so each starts from their start state, and a program
// end inside a test fails that test instead of ending every test after it.
#include "core/state.h"
#include "platform/common/internal.h"
#include "platform/headless/headless.h"
#include "support/headless_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace {

pid_t test_program = 0;

struct ProgramEnded : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void end_inside_a_test(int status)
{
    // The child of a death test has to end for real: its parent reads the status.
    if (::getpid() != test_program) {
        return;
    }
    throw ProgramEnded(status == 3
            ? "the program ended by fatal error " + std::to_string(runtime_error_code())
            : "the program ended with status " + std::to_string(status));
}

class StartState : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        reset_game_state();
        headless_open(headless_session());
        headless_reset();
    }
};

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Death tests fork without a new program, so the child is told apart by its process id.
    GTEST_FLAG_SET(death_test_style, "fast");
    test_program = ::getpid();
    headless_on_end(end_inside_a_test);
    testing::UnitTest::GetInstance()->listeners().Append(new StartState);
    return RUN_ALL_TESTS();
}
