#include "ContactSheet.h"

#include <osg/Geode>
#include <osgText/Text>
#include <stdexcept>

#include "OffscreenRenderer.h"

namespace {
const osg::Vec4 kBackground(0.96f, 0.96f, 0.94f, 1.0f);

void CheckPictures(const std::vector<ContactSheet::Entry>& entries) {
    if (entries.empty()) throw std::runtime_error("a contact sheet needs at least one picture");
    const osg::Image& first = *entries.front().picture;
    for (const ContactSheet::Entry& entry : entries) {
        const osg::Image& p = *entry.picture;
        if (p.s() != first.s() || p.t() != first.t() || p.getPixelFormat() != GL_RGB ||
            p.getDataType() != GL_UNSIGNED_BYTE)
            throw std::runtime_error("contact sheet pictures must be RGB pictures of one size");
    }
}

// One strip of the sheet's width holding every title, centred over its picture.
osg::ref_ptr<osg::Image> TitleStrip(const std::vector<ContactSheet::Entry>& entries,
                                    int pictureWidth, int width) {
    const int height = ContactSheet::kTitleHeight;
    OffscreenRenderer renderer(width, height);
    osg::ref_ptr<osg::Geode> titles = new osg::Geode;
    for (size_t i = 0; i < entries.size(); ++i) {
        osg::ref_ptr<osgText::Text> text = new osgText::Text;
        text->setText(entries[i].title, osgText::String::ENCODING_UTF8);
        text->setCharacterSize(15.0f);
        text->setAlignment(osgText::Text::CENTER_CENTER);
        text->setColor(osg::Vec4(0.1f, 0.1f, 0.1f, 1));
        const int left = ContactSheet::kGap + int(i) * (pictureWidth + ContactSheet::kGap);
        text->setPosition(osg::Vec3(left + pictureWidth / 2.0f, height / 2.0f, 0));
        titles->addDrawable(text);
    }
    titles->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    osg::Camera* camera = renderer.Camera();
    camera->setProjectionMatrixAsOrtho2D(0, width, 0, height);
    camera->setViewMatrix(osg::Matrixd::identity());
    renderer.SetClearColour(kBackground);
    renderer.SetScene(titles);
    return renderer.Render();
}
}  // namespace

osg::ref_ptr<osg::Image> ContactSheet::Compose(const std::vector<Entry>& entries) {
    CheckPictures(entries);
    const int pictureWidth = entries.front().picture->s();
    const int pictureHeight = entries.front().picture->t();
    const int width = kGap + int(entries.size()) * (pictureWidth + kGap);
    const int height = kGap + pictureHeight + kTitleHeight + kGap;

    osg::ref_ptr<osg::Image> sheet = new osg::Image;
    sheet->allocateImage(width, height, 1, GL_RGB, GL_UNSIGNED_BYTE);
    for (int row = 0; row < height; ++row) {
        unsigned char* p = sheet->data(0, row);
        for (int column = 0; column < width; ++column, p += 3)
            for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>(kBackground[c] * 255);
    }
    // Rows run bottom first: the pictures above the lower margin, the titles above them.
    for (size_t i = 0; i < entries.size(); ++i)
        sheet->copySubImage(kGap + int(i) * (pictureWidth + kGap), kGap, 0,
                            entries[i].picture.get());
    sheet->copySubImage(0, kGap + pictureHeight, 0, TitleStrip(entries, pictureWidth, width).get());
    return sheet;
}
