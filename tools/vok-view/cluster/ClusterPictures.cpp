/*
 * Draws the proof's pictures across the ranks. Take on rank 0 broadcasts a Shoot record, draws its
 * own views, meets the barrier and receives the rest; Serve on the other ranks goes through the
 * same broadcast, draw and barrier, then sends. These calls must stay paired in this order, or
 * ranks wait for each other without end. A picture is known on both sides by its view's place in
 * the list, which is also the message tag.
 */
#include "ClusterPictures.h"

#include <cmath>
#include <stdexcept>

#include "DemoScene.h"

using Json = nlohmann::ordered_json;

ClusterPictures::ClusterPictures(ClusterSync& sync, const std::vector<Room>& rooms, int pictureSide)
    : _sync(sync),
      _rooms(rooms),
      _scene(DemoScene::Build()),
      _bound(_scene->getBound()),
      _renderer(_scene, pictureSide) {
    // One table per room, at the room's index in _rooms.
    for (const Room& room : rooms) _ranks.emplace_back(room, sync.Size());
}

std::vector<std::pair<size_t, osg::ref_ptr<osg::Image>>> ClusterPictures::Draw(
    const ClusterFrame& frame) {
    const size_t index = size_t(frame.room);
    // A negative room becomes a huge size_t and is caught here too.
    if (index >= _rooms.size()) throw std::runtime_error("a record names no room of the proof");
    CameraViewer viewer(_rooms[index], CameraViewer::Placement::For(_rooms[index]));
    frame.ApplyTo(viewer);
    const std::vector<ScreenView> views = viewer.Views(frame.stereo != 0, _bound);
    std::vector<std::pair<size_t, osg::ref_ptr<osg::Image>>> pictures;
    // i counts all the views, not just this rank's, so the places agree between ranks.
    for (size_t i = 0; i < views.size(); ++i)
        if (_ranks[index].Of(views[i].screen) == _sync.Rank())
            pictures.emplace_back(i, _renderer.Render(views[i], _rooms[index]));
    return pictures;
}

std::vector<osg::ref_ptr<osg::Image>> ClusterPictures::Take(size_t room, const CameraViewer& viewer,
                                                            bool stereo, const std::string& step) {
    try {
        return Gather(room, viewer, stereo, step);
    } catch (...) {
        // Other ranks may be left waiting in a barrier or a send, so the failure is remembered for
        // Broken before it goes on.
        _broken = true;
        throw;
    }
}

std::vector<osg::ref_ptr<osg::Image>> ClusterPictures::Gather(size_t room,
                                                              const CameraViewer& viewer,
                                                              bool stereo,
                                                              const std::string& step) {
    ClusterFrame frame;
    frame.number = ++_number;
    frame.kind = ClusterFrame::Kind::Shoot;
    frame.room = int(room);
    frame.stereo = stereo;
    frame.Hold(viewer);
    frame.SetStatus(step);
    const double start = ClusterSync::Now();
    _sync.Broadcast(frame);
    const double broadcast = ClusterSync::Now();
    const auto own = Draw(frame);
    const double drawn = ClusterSync::Now();
    _sync.Barrier();
    const double met = ClusterSync::Now();

    std::vector<osg::ref_ptr<osg::Image>> pictures(viewer.Views(stereo, _bound).size());
    for (const auto& [place, picture] : own) pictures[place] = picture;
    const ScreenRanks& ranks = _ranks[room];
    const std::vector<ScreenView> views = viewer.Views(stereo, _bound);
    // Goes up through the places, the order in which each rank sends, so a send that blocks is met
    // in its turn. Rank 0's own pictures are already in.
    for (size_t i = 0; i < views.size(); ++i)
        if (ranks.Of(views[i].screen) != 0)
            pictures[i] = _sync.Receive(ranks.Of(views[i].screen), int(i));
    // Microseconds to one decimal: 0.00001234 s becomes round(123.4) / 10 = 12.3.
    const auto micro = [](double seconds) { return std::round(seconds * 1e7) / 10; };
    _frames.push_back({{"step", step},
                       {"broadcast_us", micro(broadcast - start)},
                       {"barrier_us", micro(met - drawn)},
                       {"frame_ms", micro(ClusterSync::Now() - start) / 1000}});
    return pictures;
}

void ClusterPictures::Serve() {
    for (;;) {
        ClusterFrame frame;
        _sync.Broadcast(frame);
        // No barrier follows a Quit, so Finish must not wait at one.
        if (frame.kind == ClusterFrame::Kind::Quit) return;
        if (frame.kind != ClusterFrame::Kind::Shoot) continue;
        const auto own = Draw(frame);
        _sync.Barrier();
        for (const auto& [place, picture] : own) _sync.Send(*picture, int(place));
    }
}

void ClusterPictures::Finish() {
    ClusterFrame frame;
    frame.number = ++_number;
    frame.kind = ClusterFrame::Kind::Quit;
    _sync.Broadcast(frame);
}

std::string ClusterPictures::Summary() const {
    Json screens = Json::object();
    // Keyed by name: a screen name used in two rooms keeps the later room's rank.
    for (size_t r = 0; r < _rooms.size(); ++r)
        for (size_t i = 0; i < _rooms[r].Screens().size(); ++i)
            screens[_rooms[r].Screens()[i].name] = _ranks[r].Of(i);
    return Json{{"ranks", _sync.Size()}, {"screens", screens}, {"frames", _frames}}.dump();
}
