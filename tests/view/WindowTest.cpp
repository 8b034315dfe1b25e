// vok-view in a real window (run under Xvfb): keys and the window's close reach it as X events,
// poses as UDP datagrams on the loopback, and what it captured is in storage afterwards: a
// capture made right before the window closes, and one made while a tracker streams (stored
// while the stream goes on). Skipped when there is no display.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "SnapSlots.h"
#include "TestDisplay.h"
#include "ViewTestSupport.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using Window = TestDisplay::Window;

// vok-view started with arguments; killed at the end of the test if it still runs.
class Viewer {
public:
    explicit Viewer(const std::vector<std::string>& arguments) {
        std::vector<std::string> all{VOK_VIEW_EXE};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : all) argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&_pid, VOK_VIEW_EXE, nullptr, nullptr, argv.data(), environ) != 0) _pid = 0;
    }
    ~Viewer() {
        if (_pid <= 0) return;
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
    }
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    bool Started() const { return _pid > 0; }
    void Signal(int signal) const { kill(_pid, signal); }
    // Waits up to limit for it to end: its waitpid status, or -1 when it still runs.
    int Wait(std::chrono::seconds limit) {
        const Clock::time_point end = Clock::now() + limit;
        while (Clock::now() < end) {
            int status = 0;
            if (waitpid(_pid, &status, WNOHANG) == _pid) {
                _pid = 0;
                return status;
            }
            std::this_thread::sleep_for(5ms);
        }
        return -1;
    }

private:
    pid_t _pid = 0;
};

// Poses to a UDP port on the loopback at 1 kHz, each a new one, while it lives.
class Stream {
public:
    explicit Stream(int port) : _thread([this, port] { Send(port); }) {}
    ~Stream() {
        _stop = true;
        _thread.join();
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    long Sent() const { return _sent; }

private:
    void Send(int port) {
        const int sender = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        Clock::time_point next = Clock::now();
        for (long n = 0; !_stop; ++n) {
            // x, y, z in centimetres, yaw, pitch, roll in degrees, little-endian doubles.
            const double pose[6] = {double(n % 200) / 20, 0, 0, double(n % 100) / 10, 0, 0};
            unsigned char bytes[48];
            for (int i = 0; i < 6; ++i) {
                std::uint64_t bits;
                std::memcpy(&bits, &pose[i], sizeof bits);
                for (int b = 0; b < 8; ++b) bytes[8 * i + b] = std::uint8_t(bits >> (8 * b));
            }
            sendto(sender, bytes, sizeof bytes, 0, reinterpret_cast<const sockaddr*>(&to),
                   sizeof to);
            ++_sent;
            next += 1ms;
            std::this_thread::sleep_until(next);
        }
        close(sender);
    }

    std::atomic<bool> _stop{false};
    std::atomic<long> _sent{0};
    std::thread _thread;
};

// A UDP port on the loopback that nothing listens on now.
int FreePort() {
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    close(probe);
    return ntohs(address.sin_port);
}

class WindowTest : public viewtest::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        if (!display.Open())
            GTEST_SKIP() << "no display (run under xvfb-run): " << getenv("DISPLAY");
    }
    // The next test finds its own window, not one of this test's.
    void TearDown() override {
        if (display.Open()) {
            EXPECT_TRUE(display.WaitForNoViewer(10s));
        }
        ViewFixture::TearDown();
    }
    std::vector<std::string> Arguments(int trackerPort) const {
        std::vector<std::string> arguments{"--settings-dir", Directory()};
        if (trackerPort)
            arguments.insert(arguments.end(), {"--tracker", "udp:" + std::to_string(trackerPort)});
        return arguments;
    }
    bool FileNames(int slot) const {
        std::ifstream in(dir / "ImmersiveSnap.toml", std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str().find("\"View " + std::to_string(slot) + "\"") != std::string::npos;
    }
    // What a new process finds in the slot: the snap vok-view captured there.
    bool Stored(int slot) {
        SnapSlots slots(Directory());
        slots.Reopen();
        std::string name;
        int filter = -1;
        return slots.Describe(slot, name, filter) && name == "View " + std::to_string(slot);
    }

    TestDisplay display;
};

enum class Ending { Escape, CloseButton };

struct Closing {
    const char* what;
    Ending ending;
    bool streaming;
};
void PrintTo(const Closing& closing, std::ostream* out) {
    *out << closing.what;
}

class WindowClosingTest : public WindowTest, public ::testing::WithParamInterface<Closing> {};

TEST_P(WindowClosingTest, ACaptureRightBeforeTheWindowClosesIsStored) {
    const Closing& closing = GetParam();
    const int port = closing.streaming ? FreePort() : 0;
    Viewer viewer(Arguments(port));
    ASSERT_TRUE(viewer.Started());
    const Window window = display.WaitForViewer(60s);
    ASSERT_NE(window, 0u) << "no vok-view window";
    std::unique_ptr<Stream> stream;
    if (closing.streaming) {
        stream = std::make_unique<Stream>(port);
        std::this_thread::sleep_for(300ms);
    }
    if (closing.ending == Ending::Escape) {
        display.Keys(window, {"4", "c", "Escape"});
    } else {
        display.Keys(window, {"4", "c"});
        display.Close(window);
    }
    const int status = viewer.Wait(60s);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(Stored(4));
}

INSTANTIATE_TEST_SUITE_P(
    Closings, WindowClosingTest,
    ::testing::Values(Closing{"Escape", Ending::Escape, false},
                      Closing{"EscapeWhilePosesStream", Ending::Escape, true},
                      Closing{"CloseButton", Ending::CloseButton, false},
                      Closing{"CloseButtonWhilePosesStream", Ending::CloseButton, true}),
    [](const ::testing::TestParamInfo<Closing>& info) { return std::string(info.param.what); });

TEST_F(WindowTest, ACaptureWhilePosesStreamIsStoredWhileTheyStream) {
    const int port = FreePort();
    Viewer viewer(Arguments(port));
    ASSERT_TRUE(viewer.Started());
    const Window window = display.WaitForViewer(60s);
    ASSERT_NE(window, 0u) << "no vok-view window";
    Stream stream(port);
    std::this_thread::sleep_for(500ms);
    display.Keys(window, {"5", "c"});
    const Clock::time_point pressed = Clock::now();
    while (!FileNames(5) && Clock::now() - pressed < 10s) std::this_thread::sleep_for(1ms);
    const double latency = std::chrono::duration<double>(Clock::now() - pressed).count();
    ASSERT_TRUE(FileNames(5)) << "not stored after 10 s of streaming";
    std::cout << "stored " << int(latency * 1000) << " ms after the key, " << stream.Sent()
              << " poses sent\n";
    RecordProperty("stored_after_ms", int(latency * 1000));
    // The key's delivery and the frame that captured count in this; the loop's own bound is
    // what its tests show. A capture held until the stream stops would never be seen here.
    EXPECT_LT(latency, 2.0);
    display.Keys(window, {"Escape"});
    const int status = viewer.Wait(60s);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(Stored(5));
}

TEST_F(WindowTest, ASignalClosesTheWindowAndEndsTheProcessByIt) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        const int slot = signal == SIGINT ? 6 : 7;
        Viewer viewer(Arguments(0));
        ASSERT_TRUE(viewer.Started());
        const Window window = display.WaitForViewer(60s);
        ASSERT_NE(window, 0u) << "no vok-view window";
        display.Keys(window, {std::to_string(slot), "c"});
        const Clock::time_point pressed = Clock::now();
        while (!FileNames(slot) && Clock::now() - pressed < 10s) std::this_thread::sleep_for(1ms);
        viewer.Signal(signal);
        const int status = viewer.Wait(60s);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_TRUE(Stored(slot));
        ASSERT_TRUE(display.WaitForNoViewer(10s));
    }
}

}  // namespace
