#pragma once
// Two lines of text over the bottom of the window: the status line and a reminder of the keys.
// A camera of its own, drawn after the scene, in the pixels of the window's first size (the text
// scales with the window).

#include <osg/Camera>
#include <osg/ref_ptr>
#include <osgText/Text>
#include <string>

class StatusOverlay {
public:
    StatusOverlay(int width, int height);

    // The node to add to the scene root.
    osg::Camera* Node() { return _camera.get(); }
    void SetStatus(const std::string& line);

private:
    osg::ref_ptr<osg::Camera> _camera;
    osg::ref_ptr<osgText::Text> _status;
    osg::ref_ptr<osgText::Text> _keys;
};
