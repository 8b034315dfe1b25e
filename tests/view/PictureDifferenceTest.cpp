// Pictures compared pixel for pixel, as the proof judges them.
#include <gtest/gtest.h>

#include <osg/Image>

#include "PictureDifference.h"

namespace {

// Every byte gets the same level, so red, green and blue start equal and a test can then change
// one channel of chosen pixels.
osg::ref_ptr<osg::Image> Grey(int width, int height, unsigned char level) {
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(width, height, 1, GL_RGB, GL_UNSIGNED_BYTE);
    std::fill(image->data(), image->data() + image->getTotalSizeInBytes(), level);
    return image;
}

TEST(PictureDifference, CountsPixelsOffByMoreThanTheTolerance) {
    const int tolerance = PictureDifference::kPixelTolerance;
    struct Case {
        const char* what;
        int pixelsChanged;
        int by;
        long differing;
        bool same;
    };
    const Case cases[] = {
        {"identical", 0, 0, 0, true},
        {"every pixel within the tolerance", 10000, tolerance, 0, true},
        {"one pixel just beyond it", 1, tolerance + 1, 1, true},
        {"ten pixels of 10000, the limit of the same", 10, 200, 10, true},
        {"eleven pixels", 11, 200, 11, false},
        {"all of them", 10000, 255, 10000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        osg::ref_ptr<osg::Image> a = Grey(100, 100, 0), b = Grey(100, 100, 0);
        // Only green of b changes, row by row: i = 10 is column 10 of row 0, i = 9999 column 99 of
        // row 99. The value goes into one byte, so a case's change may not exceed 255.
        for (int i = 0; i < c.pixelsChanged; ++i) b->data(i % 100, i / 100)[1] = c.by;
        const PictureDifference d = PictureDifference::Between(*a, *b);
        EXPECT_EQ(d.Pixels(), 10000);
        EXPECT_EQ(d.DifferingPixels(), c.differing);
        EXPECT_EQ(d.Same(), c.same);
        EXPECT_EQ(d.LargestChannelDifference(), c.by);
        // The mean runs over 10000 pixels times 3 channels: ten pixels off by 200 give 2000 /
        // 30000, about 0.067.
        EXPECT_NEAR(d.MeanChannelDifference(), c.pixelsChanged * c.by / 30000.0, 1e-9);
    }
}

TEST(PictureDifference, AMovedPictureDiffersInAtLeastATenth) {
    osg::ref_ptr<osg::Image> a = Grey(100, 10, 0), b = Grey(100, 10, 0);
    // Red of the top row changes in 100 of 1000 pixels, exactly a tenth, which must still count as
    // moved; taking one back leaves 99, just under it.
    for (int column = 0; column < 100; ++column) b->data(column, 0)[0] = 90;
    EXPECT_TRUE(PictureDifference::Between(*a, *b).ClearlyMoved());
    b->data(99, 0)[0] = 0;
    EXPECT_FALSE(PictureDifference::Between(*a, *b).ClearlyMoved());
}

TEST(PictureDifference, PicturesOfAnotherSizeDifferEverywhere) {
    // Both are the same grey, so only the height can make them differ.
    const PictureDifference d = PictureDifference::Between(*Grey(4, 4, 9), *Grey(4, 5, 9));
    EXPECT_EQ(d.DifferingPixels(), d.Pixels());
    EXPECT_FALSE(d.Same());
    EXPECT_TRUE(d.ClearlyMoved());
}

}  // namespace
