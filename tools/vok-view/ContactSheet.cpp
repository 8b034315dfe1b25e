/*
 * Lays pictures out on a plain background by computing pixel offsets and copying each picture into
 * a freshly filled image. Compose works on equal cells with a rendered title strip above each row
 * of pictures, while Tile and Stack take pictures of mixed sizes and draw no text. Image memory
 * starts at the bottom row, so all three count offsets from the bottom to put the first picture on
 * top. Only Compose needs an OpenGL context, through TitleStrip.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <osg/Geode>
#include <osgText/Text>
#include <stdexcept>

#include "OffscreenRenderer.h"
#include "TextFont.h"

namespace {
const osg::Vec4 kBackground(0.96f, 0.96f, 0.94f, 1.0f);

// The first entry with a picture sets the size for the whole sheet; null means that no entry has
// one.
const osg::Image* FirstPicture(const std::vector<ContactSheet::Entry>& entries) {
    for (const ContactSheet::Entry& entry : entries)
        if (entry.picture) return entry.picture.get();
    return nullptr;
}

// Compose calls this before any layout, so afterwards FirstPicture cannot return null and one
// width and height hold for every picture. The first picture is compared with itself too, which is
// how its own format gets checked.
void CheckPictures(const std::vector<ContactSheet::Entry>& entries) {
    const osg::Image* first = FirstPicture(entries);
    if (!first) throw std::runtime_error("a contact sheet needs at least one picture");
    for (const ContactSheet::Entry& entry : entries) {
        if (!entry.picture) continue;
        const osg::Image& p = *entry.picture;
        if (p.s() != first->s() || p.t() != first->t() || p.getPixelFormat() != GL_RGB ||
            p.getDataType() != GL_UNSIGNED_BYTE)
            throw std::runtime_error("contact sheet pictures must be RGB pictures of one size");
    }
}

// The cast cuts off the fraction: 0.96 * 255 = 244.8 is stored as 244, and 0.94 * 255 = 239.7 as
// 239.
osg::ref_ptr<osg::Image> Blank(int width, int height) {
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(width, height, 1, GL_RGB, GL_UNSIGNED_BYTE);
    for (int row = 0; row < height; ++row) {
        unsigned char* p = image->data(0, row);
        for (int column = 0; column < width; ++column, p += 3)
            for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>(kBackground[c] * 255);
    }
    return image;
}

// One strip of a row's width holding the row's titles, each centred over its picture.
osg::ref_ptr<osg::Image> TitleStrip(const std::vector<const ContactSheet::Entry*>& row,
                                    int pictureWidth, int width) {
    const int height = ContactSheet::kTitleHeight;
    OffscreenRenderer renderer(width, height);
    osg::ref_ptr<osg::Geode> titles = new osg::Geode;
    for (size_t i = 0; i < row.size(); ++i) {
        osg::ref_ptr<osgText::Text> text = new osgText::Text;
        text->setFont(TextFont::Get());
        text->setText(row[i]->title, osgText::String::ENCODING_UTF8);
        text->setCharacterSize(14.0f);
        text->setAlignment(osgText::Text::CENTER_CENTER);
        text->setColor(osg::Vec4(0.1f, 0.1f, 0.1f, 1));
        // Must follow the same column step as Compose, or titles drift away from their pictures.
        // With cells 240 wide, the second title's cell starts at 8 + 248 = 256 and its centre is
        // at 376.
        const int left = ContactSheet::kGap + int(i) * (pictureWidth + ContactSheet::kGap);
        text->setPosition(osg::Vec3(left + pictureWidth / 2.0f, height / 2.0f, 0));
        titles->addDrawable(text);
    }
    titles->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    osg::Camera* camera = renderer.Camera();
    // One unit is one pixel with the origin at the bottom left, so the text positions above are
    // pixel positions in the strip.
    camera->setProjectionMatrixAsOrtho2D(0, width, 0, height);
    camera->setViewMatrix(osg::Matrixd::identity());
    renderer.SetClearColour(kBackground);
    renderer.SetScene(titles);
    // Render returns a deep copy, so the strip outlives the renderer, which ends with this
    // function.
    return renderer.Render();
}
}  // namespace

osg::ref_ptr<osg::Image> ContactSheet::Compose(const std::vector<Entry>& entries, int columns) {
    CheckPictures(entries);
    // Zero or a negative count puts all entries in a single row.
    if (columns <= 0) columns = int(entries.size());
    const osg::Image* first = FirstPicture(entries);
    // The cell may be wider than the picture: one 200 pixels wide gets a cell of 240 and an inset
    // of 20 on the left.
    const int pictureWidth = std::max(first->s(), kMinimumCell);
    const int pictureHeight = first->t();
    const int inset = (pictureWidth - first->s()) / 2;
    // Rounds up so that a part-filled last row counts: 5 entries in 2 columns give (5 + 1) / 2 = 3
    // rows.
    const int rows = (int(entries.size()) + columns - 1) / columns;
    // A row is, from the bottom, the picture, its title strip and a gap. Pictures 100 high give
    // 152 a row; two rows make a sheet 312 high, with the first row's pictures starting at 160 and
    // the second's at 8.
    const int rowHeight = pictureHeight + kTitleHeight + kGap;
    const int width = kGap + columns * (pictureWidth + kGap);
    const int height = kGap + rows * rowHeight;

    osg::ref_ptr<osg::Image> sheet = Blank(width, height);
    for (int r = 0; r < rows; ++r) {
        // Image rows run bottom first: the first row of entries sits at the top.
        const int bottom = kGap + (rows - 1 - r) * rowHeight;
        std::vector<const Entry*> row;
        // The second condition ends a short last row early; its unused cells keep the background.
        for (int c = 0; c < columns && r * columns + c < int(entries.size()); ++c) {
            const Entry& entry = entries[size_t(r * columns + c)];
            row.push_back(&entry);
            if (entry.picture)
                sheet->copySubImage(kGap + c * (pictureWidth + kGap) + inset, bottom, 0,
                                    entry.picture.get());
        }
        sheet->copySubImage(0, bottom + pictureHeight, 0,
                            TitleStrip(row, pictureWidth, width).get());
    }
    return sheet;
}

osg::ref_ptr<osg::Image> ContactSheet::Tile(const std::vector<osg::ref_ptr<osg::Image>>& pictures,
                                            int columns, int gap) {
    int cellWidth = 1, cellHeight = 1;
    for (const auto& picture : pictures) {
        cellWidth = std::max(cellWidth, picture->s());
        cellHeight = std::max(cellHeight, picture->t());
    }
    // Limits the columns to the number of pictures, so asking for 4 with 3 pictures leaves no
    // empty column. Unlike in Compose, zero gives one column.
    columns = std::max(1, std::min(columns, int(pictures.size())));
    const int rows = (int(pictures.size()) + columns - 1) / columns;
    osg::ref_ptr<osg::Image> tiled =
        Blank(columns * cellWidth + (columns - 1) * gap, rows * cellHeight + (rows - 1) * gap);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const int r = int(i) / columns, c = int(i) % columns;
        const osg::Image& picture = *pictures[i];
        if (picture.getPixelFormat() != GL_RGB || picture.getDataType() != GL_UNSIGNED_BYTE)
            throw std::runtime_error("tiled pictures must be RGB");
        // Smaller pictures are centred in their cell both ways: one 60 wide in a cell of 100
        // starts 20 pixels in.
        const int x = c * (cellWidth + gap) + (cellWidth - picture.s()) / 2;
        const int y = (rows - 1 - r) * (cellHeight + gap) + (cellHeight - picture.t()) / 2;
        tiled->copySubImage(x, y, 0, const_cast<osg::Image*>(&picture));
    }
    return tiled;
}

osg::ref_ptr<osg::Image> ContactSheet::Stack(
    const std::vector<osg::ref_ptr<osg::Image>>& pictures) {
    int width = 1, height = 0;
    for (const auto& picture : pictures) {
        width = std::max(width, picture->s());
        height += picture->t();
    }
    // With no pictures this still gives a valid image of 1 by 1.
    osg::ref_ptr<osg::Image> stacked = Blank(width, std::max(height, 1));
    int top = height;
    for (const auto& picture : pictures) {
        if (picture->getPixelFormat() != GL_RGB || picture->getDataType() != GL_UNSIGNED_BYTE)
            throw std::runtime_error("stacked pictures must be RGB");
        // Lowered before the copy, because the offset names a picture's bottom row. Pictures 50
        // and 30 high start at 30 and 0 in a stack of 80.
        top -= picture->t();
        stacked->copySubImage((width - picture->s()) / 2, top, 0, picture.get());
    }
    return stacked;
}
