#pragma once
// A test's own connection to the X display (DISPLAY), and what it sends to vok-view's window as
// a keyboard and a window manager would: key presses, and the close button's request. Kept apart
// from the tests so that Xlib's macros meet no other header.

#include <chrono>
#include <string>
#include <vector>

class TestDisplay {
public:
    using Window = unsigned long;  // an X window's identifier; 0 for none

    TestDisplay();
    ~TestDisplay();
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;

    // Whether the display could be opened.
    bool Open() const { return _display != nullptr; }

    // Waits up to limit for a window whose name begins with title to show a picture (a pixel in
    // its middle that is not black: it has drawn a frame, so its loop reads events); 0 when none
    // came.
    Window WaitForViewer(std::chrono::seconds limit, const std::string& title = "vok-view: ");
    // Waits up to limit until no window of vok-view is left; false when one still is.
    bool WaitForNoViewer(std::chrono::seconds limit);
    // Presses and releases each key (named as X names key symbols: "c", "4", "Escape").
    void Keys(Window window, const std::vector<std::string>& keys);
    // Asks the window to close, as a window manager does when its close button is pressed.
    void Close(Window window);

private:
    // A window of vok-view at or under window (a viewable one when viewable); 0 when none.
    Window Find(Window window, bool viewable, const std::string& title = "vok-view: ");
    // Whether the middle of window is other than black.
    bool Drawn(Window window);

    void* _display;
};
