// vok-view-cluster's windows under Xvfb (two ranks, the CAVE): keys typed in a render rank's
// window are ignored, even Esc; the head node's take them (C captures, and the capture is
// stored); closing a render rank's window leaves the run going, closing the head node's ends
// every rank. MPI's environment comes from CTest.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "SnapSlots.h"
#include "TestDisplay.h"
#include "VOKImmersiveSnapManager.h"
#include "VOKTestSupport.h"

extern char** environ;

namespace {
using namespace std::chrono_literals;

class ClusterKeysTest : public voktest::SettingsFixture {
protected:
    void TearDown() override {
        delete VOKImmersiveSnapManager::GetInstance();
        if (_pid > 0 && !Ended(0s)) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
        SettingsFixture::TearDown();
    }
    void Start() {
        std::vector<std::string> arguments = {VOK_MPIEXEC, "--oversubscribe",    "-np",
                                              "2",         VOK_VIEW_CLUSTER_EXE, "--room",
                                              "cave",      "--settings-dir",     dir.u8string()};
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&_pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    }
    // Whether the run ended within limit; its exit status in _status.
    bool Ended(std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        do {
            if (waitpid(_pid, &_status, WNOHANG) == _pid) {
                _pid = 0;
                return true;
            }
            std::this_thread::sleep_for(50ms);
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }
    // Whether a new process finds a snap in slot 1.
    bool Stored() {
        SnapSlots slots(dir.u8string());
        slots.Reopen();
        std::string name;
        int filter = -1;
        return slots.Describe(1, name, filter) && !name.empty();
    }

    TestDisplay display;
    pid_t _pid = 0;
    int _status = -1;
};

TEST_F(ClusterKeysTest, OnlyTheHeadNodesWindowTakesKeysAndEndsTheRun) {
    if (!display.Open()) GTEST_SKIP() << "no display (run under xvfb-run)";
    Start();
    const TestDisplay::Window head = display.WaitForViewer(60s, "vok-view: cave, rank 0 of 2");
    const TestDisplay::Window render = display.WaitForViewer(60s, "vok-view: cave, rank 1 of 2");
    ASSERT_TRUE(head && render) << "both windows drawn";

    display.Keys(render, {"c", "Escape"});
    std::this_thread::sleep_for(1500ms);
    EXPECT_FALSE(Stored()) << "C in the render rank's window captured";
    EXPECT_FALSE(Ended(0s)) << "Esc in the render rank's window ended the run";

    display.Keys(head, {"c"});
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (!Stored() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(Stored()) << "C in the head node's window stored no snap";

    // A render rank's window closed: the run goes on, in step.
    display.Close(render);
    std::this_thread::sleep_for(1500ms);
    EXPECT_FALSE(Ended(0s)) << "closing the render rank's window ended the run";

    display.Close(head);
    ASSERT_TRUE(Ended(30s)) << "the run goes on after the head node's window was closed";
    EXPECT_TRUE(WIFEXITED(_status) && WEXITSTATUS(_status) == 0) << _status;
    EXPECT_TRUE(display.WaitForNoViewer(10s)) << "a rank's window is left";
}
}  // namespace
