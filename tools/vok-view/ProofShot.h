#pragma once
// One picture of the proof: the view it shows, the picture and the file it went to.

#include <osg/Image>
#include <osg/ref_ptr>
#include <string>

#include "ScreenView.h"

struct ProofShot {
    ScreenView view;
    osg::ref_ptr<osg::Image> picture;
    std::string file;
};
