#pragma once
// Where the proof's pictures come from: one picture per view of the viewer's room, in the order
// CameraViewer::Views gives them, for the room's place in the proof's list of rooms. Rendered
// here (ScreenRenderer) or by the ranks of a cluster.

#include <osg/Image>
#include <osg/ref_ptr>
#include <string>
#include <vector>

class CameraViewer;

class PictureSource {
public:
    virtual ~PictureSource() = default;

    // Every view's picture: RGB, 8 bits a channel, of ScreenRenderer::SizeOf the view's screen.
    // Throws std::runtime_error when a view cannot be drawn.
    virtual std::vector<osg::ref_ptr<osg::Image>> Take(size_t room, const CameraViewer& viewer,
                                                       bool stereo, const std::string& step) = 0;
    // A JSON object's text for proof.json's "cluster"; empty: none.
    virtual std::string Summary() const { return {}; }
};
