/*
 * Measures how far two pictures differ, pixel by pixel, and can draw where they do. Between and
 * Picture judge a pixel by its largest channel difference against the same tolerance, so the red
 * pixels in the drawing are the ones counted as differing. Add merges results from several pairs,
 * and Summary puts the totals into one line.
 */
#include "PictureDifference.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
// Zero marks a format that cannot be compared; callers test for it before they touch any pixels.
int Channels(const osg::Image& image) {
    if (image.getDataType() != GL_UNSIGNED_BYTE) return 0;
    switch (image.getPixelFormat()) {
        case GL_RGB:
            return 3;
        case GL_RGBA:
            return 4;
        default:
            return 0;
    }
}
}  // namespace

PictureDifference PictureDifference::Between(const osg::Image& a, const osg::Image& b) {
    PictureDifference d;
    const int width = a.s(), height = a.t();
    const int channels = Channels(a);
    d._pixels = long(width) * height;
    // Starts from the worst result, so pictures of unlike size or format count as wholly different
    // instead of raising an error.
    d._differing = d._pixels;
    d._largest = 255;
    if (channels == 0 || Channels(b) != channels || b.s() != width || b.t() != height) return d;
    d._differing = 0;
    d._largest = 0;
    double total = 0;
    for (int row = 0; row < height; ++row) {
        const unsigned char* p = a.data(0, row);
        const unsigned char* q = b.data(0, row);
        for (int column = 0; column < width; ++column, p += channels, q += channels) {
            int worst = 0;
            // Only the colour channels count: alpha is stepped over in RGBA pictures but never
            // compared.
            for (int c = 0; c < 3; ++c) {
                const int delta = std::abs(int(p[c]) - int(q[c]));
                worst = std::max(worst, delta);
                total += delta;
            }
            d._largest = std::max(d._largest, worst);
            if (worst > kPixelTolerance) ++d._differing;
        }
    }
    // The total runs over three channels a pixel. Differences of 3, 0 and 6 in a single pixel give
    // a mean of 3, while the largest is 6.
    d._mean = d._pixels ? total / (3.0 * d._pixels) : 0;
    return d;
}

osg::ref_ptr<osg::Image> PictureDifference::Picture(const osg::Image& a, const osg::Image& b) {
    const int width = a.s(), height = a.t();
    const int channels = Channels(a);
    const bool comparable =
        channels != 0 && Channels(b) == channels && b.s() == width && b.t() == height;
    osg::ref_ptr<osg::Image> out = new osg::Image;
    out->allocateImage(width, height, 1, GL_RGB, GL_UNSIGNED_BYTE);
    for (int row = 0; row < height; ++row) {
        unsigned char* o = out->data(0, row);
        const unsigned char* p = comparable ? a.data(0, row) : nullptr;
        const unsigned char* q = comparable ? b.data(0, row) : nullptr;
        for (int column = 0; column < width; ++column, o += 3) {
            // Pictures that cannot be compared keep 255 and come out all red. That also keeps the
            // null q from being read below, which relies on kPixelTolerance being less than 255.
            int worst = 255;
            if (comparable) {
                worst = 0;
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst, std::abs(int(p[c]) - int(q[c])));
            }
            if (worst > kPixelTolerance) {
                o[0] = 230;
                o[1] = 0;
                o[2] = 0;
            } else {
                // Pixels within tolerance become a pale copy of b, squeezed into 191 to 254, so
                // that the red stands out.
                for (int c = 0; c < 3; ++c) o[c] = static_cast<unsigned char>(q[c] / 4 + 191);
            }
            if (comparable) {
                p += channels;
                q += channels;
            }
        }
    }
    return out;
}

void PictureDifference::Add(const PictureDifference& other) {
    const long pixels = _pixels + other._pixels;
    // Weighted by pixel count, and worked out before _pixels changes: 100 pixels with mean 2 and
    // 300 with mean 6 give 2000 / 400 = 5.
    _mean = pixels ? (_mean * _pixels + other._mean * other._pixels) / pixels : 0;
    _pixels = pixels;
    _differing += other._differing;
    _largest = std::max(_largest, other._largest);
}

std::string PictureDifference::Summary() const {
    char line[160];
    std::snprintf(line, sizeof line,
                  "%ld of %ld pixels (%.3f%%) differ by more than %d; largest %d, mean %.3f",
                  _differing, _pixels, 100.0 * DifferingFraction(), kPixelTolerance, _largest,
                  _mean);
    return line;
}
