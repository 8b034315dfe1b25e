#pragma once
// The story the tour tells: a head-tracked viewer in a room with one screen, its state at
// capture, and the state of the viewer in the second process, after the user has navigated
// (the room turned and moved in the model) and walked to another place before the screen.
// Both processes take their states from here; the child reports what it found and did.

#include <optional>
#include <string>
#include <vector>

#include "SimulatedViewer.h"
#include "VOKStatus.h"

namespace tour {

// Width and height of the room's screen, model units.
extern const VOKMathVectorf kScreenSize;
// The viewer when the snap is captured, in the first process.
ViewerSettings CaptureState();
// The viewer just before the restores, in the second process.
ViewerSettings PresentState();
// What a filter does, in a few words, for the summary; for a type the tour has no words of its
// own for, the filter factory's description.
std::string FilterStory(int type);
// What the picture shows after a restore under that filter, as its caption; likewise.
std::string FilterCaption(int type);

// One restore made by the second process.
struct Restore {
    int slot = 0;
    bool loaded = false;
    std::string name;
    int filter = -1;
    HRESULT status = E_FAIL;
    bool odtSame = false;  // the same restore in Odt mode gave the same viewpoint
    ViewpointState after;
};

// What the second process found and did.
struct Report {
    long pid = 0;
    std::vector<int> stored;  // the slots its start-up scan marked
    ViewpointState before;
    HeadPose head;
    std::vector<Restore> restores;
};

bool WriteReport(const std::string& file, const Report& report, std::string& why);
std::optional<Report> ReadReport(const std::string& file, std::string& why);

}  // namespace tour
