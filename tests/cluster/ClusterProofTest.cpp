// The proof drawn by a cluster (VOK_CLUSTER_PROOF_DIR, VOK_CLUSTER_RANKS ranks) against the proof
// of one process (VOK_PROOF_DIR): every screen view's picture under the same name with the same
// pixels, proof.json of the same form with the cluster's part. Skipped without the directories.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <osgDB/ReadFile>
#include <set>
#include <string>

#include "Room.h"
#include "ScreenRanks.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {
// Reads two finished proofs from disk and draws nothing itself. SetUp takes the directories and
// the rank count from the environment and parses the cluster's proof.json; a skip or a failed
// assertion there keeps the test body from running. One test follows the picture names in the
// steps and compares the image files of both directories, the other holds the cluster's part
// against a dealing worked out anew with ScreenRanks.
class ClusterProof : public ::testing::Test {
protected:
    void SetUp() override {
        const char* cluster = std::getenv("VOK_CLUSTER_PROOF_DIR");
        const char* single = std::getenv("VOK_PROOF_DIR");
        const char* ranks = std::getenv("VOK_CLUSTER_RANKS");
        if (!cluster || !single || !ranks) GTEST_SKIP() << "the proofs' directories not given";
        clusterDir = cluster;
        singleDir = single;
        this->ranks = std::atoi(ranks);
        std::ifstream in(clusterDir / "proof.json");
        ASSERT_TRUE(in) << clusterDir / "proof.json";
        proof = Json::parse(in);
    }
    fs::path clusterDir, singleDir;
    int ranks = 0;
    Json proof;
};

TEST_F(ClusterProof, EveryViewsPictureHasTheOneProcessProofsPixels) {
    // A set, so a picture that several views name is compared once.
    std::set<std::string> pictures;
    for (const Json& step : proof.at("steps"))
        for (const Json& view : step.at("views")) pictures.insert(view.at("picture"));
    // Without a name the loop below would pass having compared nothing.
    ASSERT_FALSE(pictures.empty());
    for (const std::string& name : pictures) {
        SCOPED_TRACE(name);
        osg::ref_ptr<osg::Image> a = osgDB::readImageFile((clusterDir / name).string());
        osg::ref_ptr<osg::Image> b = osgDB::readImageFile((singleDir / name).string());
        ASSERT_TRUE(a && b) << "both pictures exist";
        // Size, format and byte count must agree before memcmp, which reads both buffers over the
        // length of the first.
        ASSERT_EQ(a->s(), b->s());
        ASSERT_EQ(a->t(), b->t());
        ASSERT_EQ(a->getPixelFormat(), b->getPixelFormat());
        ASSERT_EQ(a->getTotalSizeInBytes(), b->getTotalSizeInBytes());
        EXPECT_EQ(std::memcmp(a->data(), b->data(), a->getTotalSizeInBytes()), 0)
            << "the same pixels";
        // The expectation the cluster compared with, too.
        const std::string expected = name.substr(0, name.size() - 4) + "-expected.png";
        // The last four characters, ".png", give way to the new ending: restore-a.png has
        // restore-a-expected.png beside it. Only pictures with "restore-" in their name need one.
        if (name.find("restore-") != std::string::npos) {
            EXPECT_TRUE(fs::exists(clusterDir / expected)) << expected;
        }
    }
    EXPECT_TRUE(fs::exists(clusterDir / "contact-sheet.png"));
}

TEST_F(ClusterProof, SaysWhichRankDrewEachScreenAndHowLongTheyWaited) {
    // ordered_json keeps the keys as the file has them, so the comparison below fixes their order
    // as well as their names.
    std::vector<std::string> keys;
    for (const auto& [key, value] : proof.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"rooms", "steps", "transitions", "cluster"}));
    const Json& cluster = proof.at("cluster");
    EXPECT_EQ(cluster.at("ranks").get<int>(), ranks);
    size_t screens = 0;
    for (const Json& room : proof.at("rooms")) {
        // The dealing depends only on the room and the number of ranks, so it can be repeated here
        // from the room's name.
        const Room built = Room::BuiltIn(room.at("name"));
        const ScreenRanks dealt(built, ranks);
        for (size_t i = 0; i < built.Screens().size(); ++i, ++screens)
            EXPECT_EQ(cluster.at("screens").at(built.Screens()[i].name).get<int>(), dealt.Of(i))
                << built.Screens()[i].name;
    }
    // One object holds the screens of all rooms by name, so the sizes agree only if no two rooms
    // share a screen name and no other screen is listed.
    EXPECT_EQ(cluster.at("screens").size(), screens);
    // A frame for each step drawn and each step's expectation.
    const Json& frames = cluster.at("frames");
    // At least one frame for each step; the frames drawn for expectations come on top, so the
    // count may be higher.
    EXPECT_GE(frames.size(), proof.at("steps").size());
    for (const Json& frame : frames) {
        // The two waits may be 0, but the frame as a whole must have taken time.
        EXPECT_GE(frame.at("broadcast_us").get<double>(), 0);
        EXPECT_GE(frame.at("barrier_us").get<double>(), 0);
        EXPECT_GT(frame.at("frame_ms").get<double>(), 0);
    }
}
}  // namespace
