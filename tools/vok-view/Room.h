#pragma once
// A display room: the screens of a desk, a powerwall or a CAVE as rectangles in room
// coordinates, and where a head stands in it at the start.
//
// Room coordinates are real units (metres), right-handed: x to the right and y up as seen by a
// user facing the main screen, z towards that user. Each screen is given by three corners: lower
// left (pa), lower right (pb) and upper left (pc), as seen from inside the room; its right axis
// is pb - pa, its up axis pc - pa, its normal (right x up) points into the room. Exactly one
// screen is the main screen: the one whose pose the library's viewpoint describes.
//
// The room's floor is the plane y = floor (0 in the built-in rooms): at the start it lies on the
// model's ground.
//
// Built-in rooms: "desk" (one monitor), "wall" (one large projection screen) and "cave" (the
// left, front, right walls and the floor of a 3 m cube; the front is the main screen). Others come
// from a TOML file:
//   name = "lab"
//   head = [0.0, 1.7, 1.2]            # start position of the head, room coordinates
//   floor = 0.0                       # height of the floor (y), default 0
//   [[screen]]
//   name = "front"
//   main = true                       # exactly one screen is the main one
//   lower_left = [-1.5, 0.0, -1.5]
//   lower_right = [1.5, 0.0, -1.5]
//   upper_left = [-1.5, 3.0, -1.5]
//   rank = 1                          # optional: the vok-view-cluster rank that draws it
//   [tracker]                         # optional: how the tracker stands in the room
//   origin = [0.0, 1.7, 1.2]          # its zero, room coordinates; default: the start head
//   units = 0.01                      # metres per unit of its positions; default 0.01 (cm)
//   axes = ["x", "y", "z"]            # the room axis of its x, y and z, each "x", "-x", "y",
//                                     # "-y", "z" or "-z"; default as shown
//   listen = "127.0.0.1"              # IPv4 address listened on; default the loopback
//   senders = ["127.0.0.1"]           # IPv4 addresses accepted; default the loopback; must
//                                     # be given when listen is not a loopback address
// Corners must make a rectangle (right and up perpendicular within 1e-6 of their lengths) of
// positive size at most 100 m a side.

#include <Eigen/Geometry>
#include <string>
#include <vector>

class Room {
public:
    struct Screen {
        std::string name;
        bool main = false;
        int rank = -1;  // the cluster rank that draws it (0 to 4095); -1: dealt round
        Eigen::Vector3d lowerLeft, lowerRight, upperLeft;  // pa, pb, pc

        double Width() const { return (lowerRight - lowerLeft).norm(); }
        double Height() const { return (upperLeft - lowerLeft).norm(); }
        Eigen::Vector3d Right() const { return (lowerRight - lowerLeft).normalized(); }
        Eigen::Vector3d Up() const { return (upperLeft - lowerLeft).normalized(); }
        // Unit normal, pointing into the room (towards the viewer).
        Eigen::Vector3d Normal() const { return Right().cross(Up()); }
        Eigen::Vector3d Centre() const {
            return lowerLeft + 0.5 * (lowerRight - lowerLeft) + 0.5 * (upperLeft - lowerLeft);
        }
    };

    // How a tracker's poses become heads in the room (see UdpTracker).
    struct Tracker {
        Eigen::Vector3d origin = Eigen::Vector3d::Zero();    // the tracker's zero, room coordinates
        double units = 0.01;                                 // metres per tracker unit
        Eigen::Matrix3d axes = Eigen::Matrix3d::Identity();  // tracker axes to room axes
        std::string listen = "127.0.0.1";                    // IPv4, dotted
        std::vector<std::string> senders = {"127.0.0.1"};    // IPv4, dotted
    };

    // "desk", "wall", "cave"; throws std::invalid_argument for another name.
    static Room BuiltIn(const std::string& name);
    static const std::vector<std::string>& BuiltInNames();
    // Reads a room from a TOML file (path UTF-8); throws std::invalid_argument naming the file
    // and the problem.
    static Room FromFile(const std::string& path);
    // The same from TOML text; source names it in messages.
    static Room FromText(const std::string& text, const std::string& source);

    const std::string& Name() const { return _name; }
    const std::vector<Screen>& Screens() const { return _screens; }
    const Screen& MainScreen() const { return _screens[_main]; }
    size_t MainIndex() const { return _main; }
    const Eigen::Vector3d& StartHead() const { return _head; }
    double Floor() const { return _floor; }
    const Tracker& TrackerPlacement() const { return _tracker; }
    // Whether a room point is within reach of a head: inside the box of the screens and the start
    // head, grown by kReach on every side.
    bool InReach(const Eigen::Vector3d& point) const;
    static constexpr double kReach = 1.0;  // metres

private:
    // Throws std::invalid_argument when the screens do not make a room as stated above.
    void Check(const std::string& source);

    std::string _name;
    std::vector<Screen> _screens;
    size_t _main = 0;
    Eigen::Vector3d _head{0, 0, 1};
    double _floor = 0;
    Tracker _tracker;
    Eigen::AlignedBox3d _box;
};
