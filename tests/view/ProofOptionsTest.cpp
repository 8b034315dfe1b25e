// vok-view --proof with --room and --stereo (VOK_PROOF_OPTIONS_DIR: a proof of the wall in
// stereo) proves that room in that mode alone, with the pictures of the whole proof
// (VOK_PROOF_DIR) pixel for pixel. Skipped without the directories.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <osgDB/ReadFile>
#include <string>

namespace fs = std::filesystem;

TEST(ProofOptions, ProveTheRoomAndTheModeGivenWithTheWholeProofsPictures) {
    const char* given = std::getenv("VOK_PROOF_OPTIONS_DIR");
    const char* whole = std::getenv("VOK_PROOF_DIR");
    if (!given || !whole) GTEST_SKIP() << "the proofs' directories not given";
    std::ifstream in(fs::path(given) / "proof.json");
    ASSERT_TRUE(in);
    const nlohmann::json proof = nlohmann::json::parse(in);
    ASSERT_EQ(proof.at("rooms").size(), 1u);
    EXPECT_EQ(proof.at("rooms")[0].at("name"), "wall");
    EXPECT_EQ(proof.at("steps").size(), 5u);  // capture, moved, three restores
    for (const auto& flight : proof.at("transitions")) EXPECT_TRUE(flight.at("stereo").get<bool>());
    int pictures = 0;
    for (const auto& entry : fs::directory_iterator(given)) {
        const std::string name = entry.path().filename().string();
        if (name == "proof.json" || name.rfind("contact-sheet", 0) == 0) continue;
        SCOPED_TRACE(name);
        EXPECT_EQ(name.rfind("wall-stereo-", 0), 0u) << "only the wall in stereo";
        osg::ref_ptr<osg::Image> a = osgDB::readImageFile(entry.path().string());
        osg::ref_ptr<osg::Image> b = osgDB::readImageFile((fs::path(whole) / name).string());
        ASSERT_TRUE(a && b);
        ASSERT_EQ(a->getTotalSizeInBytes(), b->getTotalSizeInBytes());
        EXPECT_EQ(std::memcmp(a->data(), b->data(), a->getTotalSizeInBytes()), 0);
        ++pictures;
    }
    // Two eyes: capture and moved 2 each, each restore 2 pictures, 2 expected, 2 differences.
    EXPECT_EQ(pictures, 2 + 2 + 3 * 6);
}
