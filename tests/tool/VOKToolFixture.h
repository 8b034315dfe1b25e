#pragma once
// What the tests of vok-snap share: running the built tool as a user would, one process per
// command, in a fresh temporary settings directory, and reading what it prints and writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "VOKChildProcess.h"

namespace voktest {
namespace fs = std::filesystem;
using nlohmann::json;

// The directory of this test program.
inline fs::path ProgramDirectory() {
#if defined(_WIN32)
    std::wstring buffer(32768, L'\0');
    buffer.resize(GetModuleFileNameW(nullptr, &buffer[0], DWORD(buffer.size())));
    return fs::path(buffer).parent_path();
#else
    return fs::read_symlink("/proc/self/exe").parent_path();
#endif
}

inline fs::path ToolPath() {
    fs::path tool = fs::u8path(VOK_SNAP_EXE);
    // Under Wine the build tree's Unix path need not name a Windows file: the tool is built
    // into the same directory as this test.
    if (!fs::exists(tool)) tool = ProgramDirectory() / tool.filename();
    return tool;
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The file's bytes; nothing when it cannot be opened.
inline std::optional<std::string> Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void Write(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    ASSERT_TRUE(out) << "cannot write " << file.u8string();
}

// A new, empty directory of this test's own under the system's temporary directory.
inline fs::path NewScratchDirectory() {
    static int counter = 0;  // one test program runs its tests one after another
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    fs::path dir = fs::temp_directory_path() /
                   ("vok-snap-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    fs::create_directories(dir);
    return dir;
}

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
    json Json() const { return json::parse(out); }
    std::vector<std::string> ErrLines() const { return Lines(err); }
    // The stdout line that starts with prefix; empty when there is none.
    std::string Line(const std::string& prefix) const {
        for (const std::string& line : Lines(out))
            if (line.rfind(prefix, 0) == 0) return line;
        return {};
    }
};

inline std::ostream& operator<<(std::ostream& os, const Outcome& run) {
    return os << "exit " << run.status << "\n--- stdout\n" << run.out << "--- stderr\n" << run.err;
}

struct Vec {
    double x, y, z;
};

inline Vec VecOf(const json& j) {
    return {j.at(0).get<double>(), j.at(1).get<double>(), j.at(2).get<double>()};
}

inline ::testing::AssertionResult Near(const json& actual, const Vec& expected,
                                       double tolerance = 1e-4) {
    const Vec a = VecOf(actual);
    const double d = std::fmax(std::fabs(a.x - expected.x),
                               std::fmax(std::fabs(a.y - expected.y), std::fabs(a.z - expected.z)));
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.dump() << " vs (" << expected.x << ", "
                                         << expected.y << ", " << expected.z << ")";
}

// Exactly the floats given, as the tool prints the shortest text of each.
inline ::testing::AssertionResult SameFloats(const json& actual, float x, float y, float z) {
    const Vec a = VecOf(actual);
    if (float(a.x) == x && float(a.y) == y && float(a.z) == z) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.dump() << " vs " << x << ", " << y << ", " << z;
}

inline Vec Unit(Vec v) {
    const double n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / n, v.y / n, v.z / n};
}

class VokSnapTool : public ::testing::Test {
protected:
    void SetUp() override {
        work_ = NewScratchDirectory();
        settings_ = work_ / "settings";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(work_, ignored);
    }

    // vok-snap args... --settings-dir <settings>
    Outcome ToolIn(const fs::path& settings, std::vector<std::string> args) {
        args.push_back("--settings-dir");
        args.push_back(settings.u8string());
        return Bare(args);
    }
    Outcome Tool(const std::vector<std::string>& args) { return ToolIn(settings_, args); }
    // vok-snap args..., nothing added: standard input from `input`, standard output into a file
    // unless `output` names another place. A run that has not ended within a minute is killed
    // and its status is -2, so that a tool that would block fails the test instead of hanging it.
    Outcome Bare(const std::vector<std::string>& args, const ChildProcess::Stream& input = {},
                 const std::optional<ChildProcess::Stream>& output = std::nullopt) {
        const fs::path out = work_ / "stdout.txt", err = work_ / "stderr.txt";
        ChildProcess child;
        const bool started = child.Start(ToolPath(), args,
                                         {input, output.value_or(ChildProcess::Stream::ToFile(out)),
                                          ChildProcess::Stream::ToFile(err)});
        EXPECT_TRUE(started) << child.Problem();
        Outcome run;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (started && !child.Ended(run.status)) {
            if (std::chrono::steady_clock::now() > deadline) {
                child.Kill();
                child.Wait();
                run.status = -2;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Windows writes text with CR LF line ends; the tests read lines.
        auto text = [](const fs::path& file) {
            std::string t = Bytes(file).value_or("");
            t.erase(std::remove(t.begin(), t.end(), '\r'), t.end());
            return t;
        };
        run.out = output ? std::string() : text(out);
        run.err = text(err);
        return run;
    }
    fs::path SettingsFile() const { return settings_ / "ImmersiveSnap.toml"; }
    std::string Path(const std::string& name) const { return (work_ / name).u8string(); }

    fs::path work_, settings_;
};

// Rewrites the settings file line by line: the line of key is given to edit, which returns
// the new line or nothing to drop it.
template <typename Edit>
void EditEntry(const fs::path& file, const std::string& key, Edit edit) {
    const std::regex entry("^\\s*\"?" + key + "\"?\\s*=.*$");
    std::string text;
    bool found = false;
    for (const std::string& line : Lines(Bytes(file).value_or(""))) {
        if (std::regex_match(line, entry)) {
            found = true;
            const std::optional<std::string> replaced = edit(line);
            if (replaced) text += *replaced + "\n";
        } else {
            text += line + "\n";
        }
    }
    ASSERT_TRUE(found) << key << " not in the settings file";
    Write(file, text);
}

// Replaces the line of key in the settings file with `key = value`.
inline void SetEntry(const fs::path& file, const std::string& key, const std::string& value) {
    EditEntry(file, key,
              [&](const std::string&) { return std::optional<std::string>(key + " = " + value); });
}

}  // namespace voktest
