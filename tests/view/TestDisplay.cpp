/*
 * Finds the viewer's window by walking the X window tree, waits for it to draw or to go, and sends
 * it made-up key events and close requests. Both waits search again from the root window every 20
 * ms, and the window that WaitForViewer returns is what Keys and Close expect. Every call uses the
 * one connection opened by the constructor, so Open must be true before any of them.
 */
#include "TestDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <thread>

namespace {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
}  // namespace

// The header holds the connection as a void pointer to stay free of Xlib; this casts it back.
#define VOK_DISPLAY static_cast<::Display*>(_display)

TestDisplay::TestDisplay() : _display(XOpenDisplay(nullptr)) {}

TestDisplay::~TestDisplay() {
    if (_display) XCloseDisplay(VOK_DISPLAY);
}

TestDisplay::Window TestDisplay::WaitForViewer(std::chrono::seconds limit,
                                               const std::string& title) {
    const Clock::time_point end = Clock::now() + limit;
    // The time is checked before each search, whereas WaitForNoViewer searches at least once, even
    // with a limit of 0.
    while (Clock::now() < end) {
        const Window window = Find(DefaultRootWindow(VOK_DISPLAY), true, title);
        if (window && Drawn(window)) return window;
        std::this_thread::sleep_for(20ms);
    }
    return 0;
}

bool TestDisplay::WaitForNoViewer(std::chrono::seconds limit) {
    const Clock::time_point end = Clock::now() + limit;
    // Asks for windows that are not viewable too, so a hidden viewer still counts as left.
    while (Find(DefaultRootWindow(VOK_DISPLAY), false)) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

void TestDisplay::Keys(Window window, const std::vector<std::string>& keys) {
    ::Display* display = VOK_DISPLAY;
    for (const std::string& key : keys) {
        XKeyEvent event{};
        event.display = display;
        event.window = window;
        event.root = DefaultRootWindow(display);
        event.same_screen = True;
        // The event's state stays 0, so the key arrives with no Shift or other modifier held.
        event.keycode = XKeysymToKeycode(display, XStringToKeysym(key.c_str()));
        event.time = CurrentTime;
        for (int type : {KeyPress, KeyRelease}) {
            event.type = type;
            XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                       reinterpret_cast<XEvent*>(&event));
        }
    }
    // Sends what Xlib has buffered and waits until the server has handled it; otherwise the events
    // could sit in this process.
    XSync(display, False);
}

void TestDisplay::Close(Window window) {
    ::Display* display = VOK_DISPLAY;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the message to the client that created the
    // window, whatever events it selected.
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

bool TestDisplay::Drawn(Window window) {
    ::Display* display = VOK_DISPLAY;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    // Reads a single pixel: for a window of 800 by 600, the one at (400, 300).
    XImage* image = XGetImage(display, window, attributes.width / 2, attributes.height / 2, 1, 1,
                              AllPlanes, ZPixmap);
    if (!image) return false;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel != 0;
}

TestDisplay::Window TestDisplay::Find(Window window, bool viewable, const std::string& title) {
    ::Display* display = VOK_DISPLAY;
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        // Only a match at position 0 counts, so the title must begin the name.
        const bool ours = std::string(name).rfind(title, 0) == 0;
        XFree(name);
        XWindowAttributes attributes{};
        if (ours && (!viewable || (XGetWindowAttributes(display, window, &attributes) &&
                                   attributes.map_state == IsViewable)))
            return window;
    }
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    // Searches depth first and stops at the first match, but still reaches the XFree of the list
    // below.
    for (unsigned i = 0; i < count && !found; ++i) found = Find(children[i], viewable, title);
    if (children) XFree(children);
    return found;
}
