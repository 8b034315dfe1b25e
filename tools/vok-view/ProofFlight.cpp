/*
 * Plays a restore's flight at fixed times of its own clock, not in real time, and judges it. Fly
 * records each frame as JSON and as a picture, and LargestStep then measures the steps from that
 * same JSON, so the verdict rests on the numbers that are handed back. The end is checked apart
 * from the steps, on the viewer's own floats.
 */
#include "ProofFlight.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <memory>
#include <stdexcept>
#include <string>

#include "FlightPlayer.h"
#include "SnapSlots.h"

using Eigen::Vector3d;
using Json = ProofJson::Json;

namespace {
// The same float, bit for bit.
bool SameBits(float a, float b) {
    // Unlike ==, this tells 0.0 from -0.0 and takes a NaN as equal to itself when the bits agree.
    return std::memcmp(&a, &b, sizeof a) == 0;
}
template <class T>
bool SameBits(const T& a, const T& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}
bool SameViewpoint(VOK3DViewpoint& a, VOK3DViewpoint& b) {
    return SameBits(a.GetEyePosition(), b.GetEyePosition()) &&
           SameBits(a.GetViewDirection(), b.GetViewDirection()) &&
           SameBits(a.GetViewUpDirection(), b.GetViewUpDirection()) &&
           SameBits(a.GetProjectionDirection(), b.GetProjectionDirection()) &&
           SameBits(a.GetFocusDistance(), b.GetFocusDistance());
}

Vector3d Read(const Json& frame, const char* what) {
    const Json& e = frame["viewpoint"][what];
    return {e[0].get<double>(), e[1].get<double>(), e[2].get<double>()};
}

double Angle(const Vector3d& a, const Vector3d& b) {
    // atan2 stays accurate for very small angles, where an arc cosine of the dot product would
    // lose digits, and it needs no unit vectors.
    return std::atan2(a.cross(b).norm(), a.dot(b));
}
}  // namespace

double ProofFlight::LargestStep(const Json& frames, bool& small) {
    // An eased way sampled at six even times moves at most 0.3 of the eye's way and of the
    // view's turn between two frames (3t^2 - 2t^3 from 0.4 to 0.6).
    const auto view = [](const Json& frame) { return Read(frame, "view").normalized(); };
    // The way is the straight line from the first eye to the last, so frames must not be empty.
    const double way = (Read(frames.back(), "eye") - Read(frames.front(), "eye")).norm();
    const double turn = Angle(view(frames.front()), view(frames.back()));
    double largest = 0;
    small = true;
    for (size_t i = 1; i < frames.size(); ++i) {
        const double moved = (Read(frames[i], "eye") - Read(frames[i - 1], "eye")).norm();
        const double turned = Angle(view(frames[i - 1]), view(frames[i]));
        // The small absolute margins let a flight without any way or turn pass despite rounding.
        // With a way of 2, a step may cover 0.32 * 2 + 0.00001 = 0.64001.
        small = small && moved <= kLargestStep * way + 1e-5 && turned <= kLargestStep * turn + 1e-3;
        // A way or turn of zero counts as 0 here instead of dividing by it.
        largest = std::max(largest,
                           std::max(way > 0 ? moved / way : 0.0, turn > 0 ? turned / turn : 0.0));
    }
    return largest;
}

bool ProofFlight::Fly(CameraViewer& viewer, VOKImmersiveRestoreFilterType filter,
                      VOKImmersiveSnap& snap, VOK3DViewpoint& target,
                      std::vector<ContactSheet::Entry>& strip, Json& frames, double& duration) {
    const std::string name = SnapSlots::FilterName(filter);
    // The deleter releases the filter however Fly ends, by its return or by a throw.
    const std::unique_ptr<VOKImmersiveRestoreFilter, void (*)(VOKImmersiveRestoreFilter*)> chosen(
        SnapSlots::NewFilter(filter), [](VOKImmersiveRestoreFilter* f) {
            if (f) f->Release();
        });
    FlightPlayer player;
    if (!chosen || player.Begin(snap, *chosen, viewer, 0.0) != S_OK)
        throw std::runtime_error("the flight to the " + name + " restore could not begin");
    // The player's clock at kFrames evenly spaced times from its start to its end.
    frames = Json::array();
    duration = player.Duration();
    bool ended = false;
    for (int i = 0; i < kFrames; ++i) {
        // The last time is duration itself, so that rounding cannot stop the clock just short of
        // the end. A duration of 2 gives 0, 0.4, 0.8, 1.2, 1.6 and 2.
        const double at = i == kFrames - 1 ? duration : duration * i / (kFrames - 1);
        const double t = i == 0 ? player.Progress() : player.Advance(viewer, at);
        frames.push_back({{"t", t}, {"viewpoint", ProofJson::Viewpoint(viewer.Viewpoint())}});
        // Overwritten on each pass, so after the loop it tells whether the flight had ended at the
        // last frame.
        ended = !player.Running();
        const ScreenView view = viewer.Views(false, _bound)[viewer.GetRoom().MainIndex()];
        char title[64];
        std::snprintf(title, sizeof title, "t = %.2f", t);
        strip.push_back({(i == 0 ? "flight, " + name + "\n" : std::string("\n")) + title,
                         _renderer.Render(view, viewer.GetRoom())});
    }
    const double lastT = frames.back()["t"].get<double>();
    const bool exact = ended && lastT == 1.0 && SameViewpoint(viewer.Viewpoint(), target);
    bool small = true;
    const double largest = LargestStep(frames, small);
    char took[32];
    std::snprintf(took, sizeof took, "%.2f s", duration);
    char steps[64];
    std::snprintf(steps, sizeof steps, "largest step %.2f of the way", largest);
    _out << "  flight to " << std::left << std::setw(19) << name << took << ", " << frames.size()
         << " frames, " << steps << (small ? "" : " (too large): FAILED") << ", ends "
         << (exact ? "exactly at the restored viewpoint: ok"
                   : "off the restored viewpoint (t = " + std::to_string(lastT) + "): FAILED")
         << "\n";
    return exact && small;
}
