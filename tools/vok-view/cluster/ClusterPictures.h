#pragma once
// The proof's pictures drawn by a cluster. On the head node (rank 0) it is the proof's
// PictureSource: each step's record (room, eyes, head, room pose) goes to every rank, each rank
// draws its screens' views (ScreenRanks) offscreen, all meet at a barrier, and the head node
// gathers the pictures. The other ranks Serve: they draw and send until the head node's Quit;
// they never write a file.
//   - Take: the pictures in the views' order; throws std::runtime_error when one cannot be had
//   - Summary: {"ranks", "screens": {SCREEN: RANK}, "frames": [{"step", "broadcast_us",
//     "barrier_us", "frame_ms"}]}: every step's broadcast and barrier as the head node saw them
//   - Finish (head node): sends Quit

#include <nlohmann/json.hpp>
#include <vector>

#include "ClusterSync.h"
#include "PictureSource.h"
#include "RestoreProof.h"
#include "ScreenRanks.h"
#include "ScreenRenderer.h"

class ClusterPictures : public PictureSource {
public:
    // rooms: the proof's rooms, the same on every rank.
    ClusterPictures(ClusterSync& sync, const std::vector<Room>& rooms, int pictureSide);

    std::vector<osg::ref_ptr<osg::Image>> Take(size_t room, const CameraViewer& viewer, bool stereo,
                                               const std::string& step) override;
    std::string Summary() const override;
    void Finish();
    // Whether a Take failed part way: the ranks are then out of step and the run must abort.
    bool Broken() const { return _broken; }
    // A rank other than 0: draws each step's screens until Quit.
    void Serve();

private:
    std::vector<osg::ref_ptr<osg::Image>> Gather(size_t room, const CameraViewer& viewer,
                                                 bool stereo, const std::string& step);
    // The pictures of this rank's views of the frame, by the views' places.
    std::vector<std::pair<size_t, osg::ref_ptr<osg::Image>>> Draw(const ClusterFrame& frame);

    ClusterSync& _sync;
    std::vector<Room> _rooms;
    std::vector<ScreenRanks> _ranks;
    osg::ref_ptr<osg::Node> _scene;
    osg::BoundingSphere _bound;
    ScreenRenderer _renderer;
    std::uint64_t _number = 0;
    bool _broken = false;
    nlohmann::ordered_json _frames = nlohmann::ordered_json::array();
};
