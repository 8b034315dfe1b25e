/*
 * Builds a room, a set of flat screens with a starting head and a tracker, from a built-in name or
 * from TOML text, and refuses one whose geometry or settings do not hold together. Both ways fill
 * in the screens, head and tracker first and end in Check. Besides testing the room, Check works
 * out the main screen's index and the bounding box, so code that uses either depends on it having
 * run. Bad input is thrown as std::invalid_argument, with the room's name or source in the
 * message.
 */
#include "Room.h"

#include <arpa/inet.h>

#include <toml++/toml.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {
using Eigen::Vector3d;

// Three corners fix the rectangle; the fourth follows as pb + pc - pa. They are given as seen from
// the viewer's side: for the desk, pa to pb runs along +x and pa to pc along +y, and their cross
// product, +z, points towards the head.
Room::Screen Rectangle(const char* name, bool main, Vector3d pa, Vector3d pb, Vector3d pc) {
    Room::Screen screen;
    screen.name = name;
    screen.main = main;
    screen.lowerLeft = pa;
    screen.lowerRight = pb;
    screen.upperLeft = pc;
    return screen;
}

// False for a missing key (a null node), for anything but three numbers, and for a coordinate
// beyond 1000 either way. The point may be partly overwritten by then, so a caller must not go on
// with it.
bool ReadPoint(const toml::node* node, Vector3d& point) {
    const toml::array* array = node ? node->as_array() : nullptr;
    if (!array || array->size() != 3) return false;
    for (size_t i = 0; i < 3; ++i) {
        const std::optional<double> value = (*array)[i].value<double>();
        // The range test alone would let NaN through, as every comparison with it is false.
        if (!value || !std::isfinite(*value) || std::abs(*value) > 1000) return false;
        point[Eigen::Index(i)] = *value;
    }
    return true;
}

bool IsAddress(const std::string& text) {
    in_addr address{};
    // inet_pton returns 1 only for a dotted IPv4 address, so host names and IPv6 addresses are
    // refused.
    return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

bool IsLoopback(const std::string& text) {
    in_addr address{};
    return inet_pton(AF_INET, text.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

// "x", "-y", ...: the room's unit axis; false for anything else.
bool ReadAxis(const toml::node& node, Vector3d& axis) {
    const std::optional<std::string> name = node.value<std::string>();
    if (!name || name->empty() || name->size() > 2) return false;
    const bool negative = (*name)[0] == '-';
    // A sign and a length of two must go together: "-y" passes, while "xy" (two characters, no
    // sign) and "-" (a sign alone) fail.
    if (negative != (name->size() == 2)) return false;
    const char letter = name->back();
    if (letter < 'x' || letter > 'z') return false;
    axis = Vector3d::Zero();
    axis[letter - 'x'] = negative ? -1 : 1;
    return true;
}

// The [tracker] table over the defaults in tracker; throws std::invalid_argument.
void ReadTracker(const toml::table& table, const std::string& source, Room::Tracker& tracker) {
    const std::string where = "room " + source + ": tracker ";
    if (const toml::node* origin = table.get("origin");
        origin && !ReadPoint(origin, tracker.origin))
        throw std::invalid_argument(where + "origin takes three numbers");
    if (const toml::node* units = table.get("units")) {
        const std::optional<double> value = units->value<double>();
        // Written as negated comparisons so that NaN is refused as well; both limits are allowed.
        if (!value || !(*value >= 1e-6) || !(*value <= 1000))
            throw std::invalid_argument(where + "units takes metres per unit, 1e-6 to 1000");
        tracker.units = *value;
    }
    if (const toml::node* axes = table.get("axes")) {
        const toml::array* array = axes->as_array();
        Eigen::Matrix3d matrix;
        bool good = array && array->size() == 3;
        for (size_t i = 0; good && i < 3; ++i) {
            Vector3d axis;
            good = ReadAxis((*array)[i], axis);
            // Entry i becomes column i, so the matrix takes the tracker's i-th unit axis to the
            // room axis named there.
            if (good) matrix.col(Eigen::Index(i)) = axis;
        }
        // Three different axes give a determinant of 1 or -1, so mirrored sets pass too; a
        // repeated axis, as in x, x, y, gives 0. When an entry was bad the matrix is not fully
        // set, and the short circuit keeps it from being read.
        if (!good || std::abs(std::abs(matrix.determinant()) - 1) > 1e-9)
            throw std::invalid_argument(where +
                                        "axes takes three different room axes, such as "
                                        "[\"x\", \"-z\", \"y\"]");
        tracker.axes = matrix;
    }
    if (const toml::node* listen = table.get("listen")) {
        const std::optional<std::string> address = listen->value<std::string>();
        if (!address || !IsAddress(*address))
            throw std::invalid_argument(where + "listen takes an IPv4 address such as 127.0.0.1");
        tracker.listen = *address;
    }
    if (const toml::node* senders = table.get("senders")) {
        const toml::array* array = senders->as_array();
        tracker.senders.clear();
        for (size_t i = 0; array && i < array->size(); ++i) {
            const std::optional<std::string> address = (*array)[i].value<std::string>();
            if (!address || !IsAddress(*address)) {
                // A null array doubles as the failure mark: it makes the test after the loop
                // throw, as a value that is no list does.
                array = nullptr;
                break;
            }
            tracker.senders.push_back(*address);
        }
        if (!array || tracker.senders.empty())
            throw std::invalid_argument(where + "senders takes a list of IPv4 addresses");
    } else if (!IsLoopback(tracker.listen)) {
        throw std::invalid_argument(where + "listening on " + tracker.listen +
                                    " needs senders, the addresses it accepts poses from");
    }
}
}  // namespace

// Each name needs its branch in BuiltIn: a proof given no rooms builds them all in this order, and
// an unknown name throws.
const std::vector<std::string>& Room::BuiltInNames() {
    static const std::vector<std::string> names = {"desk", "wall", "cave"};
    return names;
}

Room Room::BuiltIn(const std::string& name) {
    Room room;
    room._name = name;
    if (name == "desk") {
        // A 27-inch monitor, its centre 1.2 m above the floor, the head 0.65 m in front.
        room._screens.push_back(
            Rectangle("monitor", true, {-0.30, 1.03, 0}, {0.30, 1.03, 0}, {-0.30, 1.37, 0}));
        room._head = {0.04, 1.25, 0.65};
    } else if (name == "wall") {
        // A 4 m x 2.25 m projection wall standing on a 0.3 m base.
        room._screens.push_back(
            Rectangle("wall", true, {-2.0, 0.3, 0}, {2.0, 0.3, 0}, {-2.0, 2.55, 0}));
        room._head = {0.3, 1.65, 2.4};
    } else if (name == "cave") {
        // A 3 m cube, floor at y = 0, centred on the vertical axis: left, front, right, floor:
        // in that order they unfold side by side.
        const double h = 1.5, s = 3.0;
        // Each wall's lower right corner is the next wall's lower left, so neighbours share an
        // edge: left ends at (-1.5, 0, -1.5), where front begins. All corners are given as seen
        // from inside the cube.
        room._screens.push_back(Rectangle("left", false, {-h, 0, h}, {-h, 0, -h}, {-h, s, h}));
        room._screens.push_back(Rectangle("front", true, {-h, 0, -h}, {h, 0, -h}, {-h, s, -h}));
        room._screens.push_back(Rectangle("right", false, {h, 0, -h}, {h, 0, h}, {h, s, -h}));
        room._screens.push_back(Rectangle("floor", false, {-h, 0, h}, {h, 0, h}, {-h, 0, -h}));
        room._head = {0.2, 1.7, 0.4};
    } else {
        throw std::invalid_argument("no built-in room \"" + name + "\" (desk, wall, cave)");
    }
    room._tracker.origin = room._head;
    room.Check(name);
    return room;
}

Room Room::FromFile(const std::string& path) {
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    std::ostringstream text;
    // Inserting a stream buffer that yields no characters sets the fail bit, so an empty file is
    // reported as unreadable too.
    if (!in || !(text << in.rdbuf())) throw std::invalid_argument("cannot read room file " + path);
    return FromText(text.str(), path);
}

Room Room::FromText(const std::string& text, const std::string& source) {
    toml::parse_result parsed = toml::parse(text, source);
    if (!parsed)
        throw std::invalid_argument("room " + source + ": " +
                                    std::string(parsed.error().description()) + " (line " +
                                    std::to_string(parsed.error().source().begin.line) + ")");
    const toml::table& table = parsed.table();
    Room room;
    room._name = table["name"].value_or(std::string("room"));
    // A missing head keeps the default; one that is present but malformed is an error.
    if (const toml::node* head = table.get("head"); head && !ReadPoint(head, room._head))
        throw std::invalid_argument("room " + source + ": head takes three numbers");
    if (const toml::node* floor = table.get("floor")) {
        const std::optional<double> value = floor->value<double>();
        if (!value || !std::isfinite(*value) || std::abs(*value) > 1000)
            throw std::invalid_argument("room " + source + ": floor takes a number");
        room._floor = *value;
    }
    // Has to stay between reading the head and reading the tracker table: the origin follows the
    // room's own head unless the table gives another.
    room._tracker.origin = room._head;
    if (const toml::node* tracker = table.get("tracker")) {
        if (!tracker->as_table())
            throw std::invalid_argument("room " + source + ": tracker is not a table");
        ReadTracker(*tracker->as_table(), source, room._tracker);
    }
    // A single-bracket [screen] is a table, not an array, and is refused like a missing one.
    const toml::array* screens = table["screen"].as_array();
    if (!screens || screens->empty())
        throw std::invalid_argument("room " + source + ": no [[screen]]");
    for (const toml::node& node : *screens) {
        const toml::table* entry = node.as_table();
        if (!entry) throw std::invalid_argument("room " + source + ": a screen is not a table");
        Screen screen;
        screen.name = (*entry)["name"].value_or(std::string("screen"));
        screen.main = (*entry)["main"].value_or(false);
        if (!ReadPoint(entry->get("lower_left"), screen.lowerLeft) ||
            !ReadPoint(entry->get("lower_right"), screen.lowerRight) ||
            !ReadPoint(entry->get("upper_left"), screen.upperLeft))
            throw std::invalid_argument("room " + source + ": screen \"" + screen.name +
                                        "\" needs lower_left, lower_right and upper_left, each "
                                        "three numbers");
        if (const toml::node* rank = entry->get("rank")) {
            // value_exact takes only a TOML integer, where value would also convert a float such
            // as 1.0.
            const std::optional<int64_t> value = rank->value_exact<int64_t>();
            if (!value || *value < 0 || *value > 4095)
                throw std::invalid_argument("room " + source + ": screen \"" + screen.name +
                                            "\" has a rank that is not a number from 0 to 4095");
            screen.rank = int(*value);
        }
        room._screens.push_back(screen);
    }
    room.Check(source);
    return room;
}

void Room::Check(const std::string& source) {
    size_t mains = 0;
    for (size_t i = 0; i < _screens.size(); ++i) {
        const Screen& screen = _screens[i];
        const Vector3d right = screen.lowerRight - screen.lowerLeft;
        const Vector3d up = screen.upperLeft - screen.lowerLeft;
        const double w = right.norm(), h = up.norm();
        // The dot product is w * h times the cosine of the corner's angle, so the tolerance limits
        // the cosine to 1e-6 whatever the screen's size.
        if (!(w > 1e-3) || !(h > 1e-3) || w > 100 || h > 100 ||
            std::abs(right.dot(up)) > 1e-6 * w * h)
            throw std::invalid_argument("room " + source + ": screen \"" + screen.name +
                                        "\" is not a rectangle of 1 mm to 100 m a side");
        if (screen.main) {
            ++mains;
            _main = i;
        }
    }
    // Must come before MainScreen is used below: without a main screen, the index was not set by
    // the loop.
    if (mains != 1)
        throw std::invalid_argument("room " + source + ": exactly one screen must be main");
    // Strictly greater, so a head lying in the screen's own plane is refused too.
    if (!((_head - MainScreen().Centre()).dot(MainScreen().Normal()) > 0))
        throw std::invalid_argument("room " + source +
                                    ": the head must start in front of the main screen");
    // Starts from the head rather than an empty box, so the head's place is inside even when it
    // stands away from the screens. For the desk, z then runs from 0 to 0.65.
    _box = Eigen::AlignedBox3d(_head);
    for (const Screen& screen : _screens)
        for (const Vector3d& corner :
             {screen.lowerLeft, screen.lowerRight, screen.upperLeft,
              Vector3d(screen.lowerRight + screen.upperLeft - screen.lowerLeft)})
            _box.extend(corner);
}

// Tests against the box of head and screens grown by kReach on all six sides, the faces included.
bool Room::InReach(const Vector3d& point) const {
    const Vector3d margin = Vector3d::Constant(kReach);
    return Eigen::AlignedBox3d(_box.min() - margin, _box.max() + margin).contains(point);
}
