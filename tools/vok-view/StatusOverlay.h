#pragma once
// Three lines of text over the bottom of the window: a note (the tracker's state), the status
// line and a reminder of the keys, on a translucent band. A camera of its own, drawn after the
// screens over the whole window, in the window's pixels; Resize follows the window. The text is
// in TextFont's font.

#include <osg/Camera>
#include <osg/ref_ptr>
#include <osgText/Text>
#include <string>

class StatusOverlay {
public:
    StatusOverlay(int width, int height);

    static constexpr int kBandHeight = 70;  // pixels at the bottom of the window

    // The camera to add to the window (a slave with its own scene).
    osg::Camera* Node() { return _camera.get(); }
    void SetStatus(const std::string& line);  // UTF-8
    void SetNote(const std::string& line);    // UTF-8
    void Resize(int width, int height);

private:
    osg::ref_ptr<osg::Camera> _camera;
    osg::ref_ptr<osgText::Text> _note;
    osg::ref_ptr<osgText::Text> _status;
    osg::ref_ptr<osgText::Text> _keys;
};
