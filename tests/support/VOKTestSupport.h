#pragma once
// Shared test helpers: near and exact equality of float triples, a viewpoint that records the calls
// made on it, and a fixture giving each test a fresh settings directory and no manager.

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "VOK3DViewpoint.h"
#include "VOKBaseUnknown.h"
#include "VOKMatchers.h"
#include "VOKSettingRepository.h"

namespace voktest {

// Passes when every component of a and b differs by at most tolerance (NaN never does); on
// failure says which component is off and by how much. New tests use IsNearVector directly.
template <typename A, typename B>
::testing::AssertionResult Near(const A& a, const B& b, double tolerance = kFloatRoundTrip) {
    ::testing::StringMatchResultListener why;
    if (::testing::ExplainMatchResult(IsNearVector(b, tolerance), a, &why))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ::testing::PrintToString(a) << ", " << why.str();
}

// Exact equality of the components.
template <typename A, typename B>
bool Same(const A& a, const B& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// A viewpoint that logs the name of every operation called on it.
class RecordingViewpoint : public VOK3DViewpoint {
public:
    std::vector<std::string> calls;

    void SetEyeAndDirections(const VOKMathPointf& e, const VOKMathDirectionf& v,
                             const VOKMathDirectionf& u) override {
        calls.push_back("SetEyeAndDirections");
        VOK3DViewpoint::SetEyeAndDirections(e, v, u);
    }
    const VOKMathPointf& GetEyePosition() override {
        calls.push_back("GetEyePosition");
        return VOK3DViewpoint::GetEyePosition();
    }
    void SetEyePosition(const VOKMathPointf& e) override {
        calls.push_back("SetEyePosition");
        VOK3DViewpoint::SetEyePosition(e);
    }
    const VOKMathDirectionf& GetViewDirection() override {
        calls.push_back("GetViewDirection");
        return VOK3DViewpoint::GetViewDirection();
    }
    const VOKMathDirectionf& GetViewUpDirection() override {
        calls.push_back("GetViewUpDirection");
        return VOK3DViewpoint::GetViewUpDirection();
    }
    float GetFocusDistance() override {
        calls.push_back("GetFocusDistance");
        return VOK3DViewpoint::GetFocusDistance();
    }
    void SetFocusDistance(const float& f) override {
        calls.push_back("SetFocusDistance");
        VOK3DViewpoint::SetFocusDistance(f);
    }
    const VOKMathDirectionf& GetProjectionDirection() override {
        calls.push_back("GetProjectionDirection");
        return VOK3DViewpoint::GetProjectionDirection();
    }
    const VOKMathDirectionf& GetViewRightDirection() override {
        calls.push_back("GetViewRightDirection");
        return VOK3DViewpoint::GetViewRightDirection();
    }
    void ResetProjectionDirection() override {
        calls.push_back("ResetProjectionDirection");
        VOK3DViewpoint::ResetProjectionDirection();
    }
    void SetProjectionDirectionAs(const VOKMathDirectionf& p) override {
        calls.push_back("SetProjectionDirectionAs");
        VOK3DViewpoint::SetProjectionDirectionAs(p);
    }
    const VOK4x4Matrix& GetModelToViewMatrix() override {
        calls.push_back("GetModelToViewMatrix");
        return VOK3DViewpoint::GetModelToViewMatrix();
    }
};

// Each test gets an empty settings directory of its own, no open repository, no injected
// faults, and checks that every base object it made is gone at the end.
class SettingsFixture : public ::testing::Test {
protected:
    std::filesystem::path dir;
    long liveAtStart = 0;

    void SetUp() override {
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        dir = std::filesystem::temp_directory_path() /
              ("vok-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
        VOKSettingRepository::SetStorageDirectory(dir.u8string().c_str());  // UTF-8, as it expects
        VOKSettingRepository::CloseAll();
        VOKSettingRepository::ClearInjectedFaults();
        liveAtStart = VOKBaseUnknown::GetLiveObjectCount();
    }
    void TearDown() override {
        EXPECT_EQ(VOKBaseUnknown::GetLiveObjectCount(), liveAtStart) << "base objects leaked";
        VOKSettingRepository::ClearInjectedFaults();
        VOKSettingRepository::CloseAll();
        VOKSettingRepository::SetStorageDirectory(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

}  // namespace voktest
