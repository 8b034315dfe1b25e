#pragma once
// How far one picture is from another of the same size, pixel for pixel: a pixel differs when
// any of its channels differs by more than kPixelTolerance (of 255). Two pictures are the same
// when at most kSameFraction of their pixels differ; a picture has clearly moved when at least
// kMovedFraction do.

#include <osg/Image>
#include <osg/ref_ptr>
#include <string>

class PictureDifference {
public:
    static constexpr int kPixelTolerance = 8;
    static constexpr double kSameFraction = 0.001;
    static constexpr double kMovedFraction = 0.10;

    // Compares two 8-bit RGB or RGBA pictures; pictures of different sizes or formats differ
    // in every pixel.
    static PictureDifference Between(const osg::Image& a, const osg::Image& b);

    bool Same() const { return DifferingFraction() <= kSameFraction; }
    bool ClearlyMoved() const { return DifferingFraction() >= kMovedFraction; }

    double DifferingFraction() const { return _pixels ? double(_differing) / _pixels : 1.0; }
    long DifferingPixels() const { return _differing; }
    long Pixels() const { return _pixels; }
    // The largest difference of any channel (0 to 255).
    int LargestChannelDifference() const { return _largest; }
    // The mean absolute difference per channel (0 to 255).
    double MeanChannelDifference() const { return _mean; }

    // A picture of where b differs from a: differing pixels red, the others b's, faded
    // towards white. RGB, a's size; b of another size or format differs everywhere.
    static osg::ref_ptr<osg::Image> Picture(const osg::Image& a, const osg::Image& b);

    // Adds another pair's counts (pictures of one step compared view by view).
    void Add(const PictureDifference& other);

    // "1234 of 120000 pixels (1.03%) differ by more than 8; largest 97, mean 0.41".
    std::string Summary() const;

private:
    long _pixels = 0;
    long _differing = 0;
    int _largest = 0;
    double _mean = 0;
};
