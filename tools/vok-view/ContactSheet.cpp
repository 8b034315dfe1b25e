/*
 * Builds one RGB picture out of many by working out a pixel grid, filling a background and copying
 * each picture into its cell. Compose, Tile and Stack start from Blank; Unfold starts from a sheet
 * of rendered captions and takes its grid from Unfolding. Text is drawn offscreen in an
 * orthographic view of one unit per pixel, so label positions are pixel positions. Image rows are
 * stored bottom first, so the layouts turn their top-down order round when they compute y. Caption
 * sheets are cached for the life of the process.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <map>
#include <osg/Geode>
#include <osgText/Text>
#include <stdexcept>

#include "OffscreenRenderer.h"
#include "TextFont.h"

namespace {
const osg::Vec4 kBackground(0.96f, 0.96f, 0.94f, 1.0f);

const osg::Image* FirstPicture(const std::vector<ContactSheet::Entry>& entries) {
    for (const ContactSheet::Entry& entry : entries)
        if (entry.picture) return entry.picture.get();
    return nullptr;
}

// Once this returns, at least one picture exists, so Compose can use FirstPicture without a null
// test and the entry count is not zero. The first picture is compared with itself too, which is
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

osg::ref_ptr<osg::Image> Blank(int width, int height) {
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(width, height, 1, GL_RGB, GL_UNSIGNED_BYTE);
    for (int row = 0; row < height; ++row) {
        unsigned char* p = image->data(0, row);
        // Channels are truncated, not rounded: 0.96 * 255 = 244.8 is stored as 244 and 0.94 * 255
        // = 239.7 as 239.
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
        // Has to agree with the x at which Compose starts a cell. With cells 240 wide, the second
        // starts at 8 + 1 * 248 = 256 and its title is centred at 376.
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

// A sheet of this size holding only captions, each centred at its point; the same sheet is
// rendered once (a proof lays out each room the same way many times).
osg::ref_ptr<osg::Image> Captions(int width, int height,
                                  const std::vector<std::pair<std::string, osg::Vec3>>& captions) {
    static std::map<std::string, osg::ref_ptr<osg::Image>> made;
    std::string key = std::to_string(width) + "x" + std::to_string(height);
    // Whatever varies between calls and changes the pixels belongs in the key: size, texts and
    // positions. A font size or colour made variable would have to join it, or a sheet drawn with
    // other settings would come back.
    for (const auto& [text, at] : captions)
        key += "\n" + text + "@" + std::to_string(at.x()) + "," + std::to_string(at.y());
    // The lookup inserts a null entry on first use, and the reference lets the render below fill
    // it in place. If rendering throws, the entry stays null and the next call tries again.
    osg::ref_ptr<osg::Image>& sheet = made[key];
    if (!sheet) {
        OffscreenRenderer renderer(width, height);
        osg::ref_ptr<osg::Geode> geode = new osg::Geode;
        for (const auto& [text, at] : captions) {
            osg::ref_ptr<osgText::Text> label = new osgText::Text;
            label->setFont(TextFont::Get());
            label->setText(text, osgText::String::ENCODING_UTF8);
            label->setCharacterSize(12.0f);
            label->setAlignment(osgText::Text::CENTER_CENTER);
            label->setColor(osg::Vec4(0.1f, 0.1f, 0.1f, 1));
            label->setPosition(at);
            geode->addDrawable(label);
        }
        geode->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
        renderer.Camera()->setProjectionMatrixAsOrtho2D(0, width, 0, height);
        renderer.Camera()->setViewMatrix(osg::Matrixd::identity());
        renderer.SetClearColour(kBackground);
        renderer.SetScene(geode);
        sheet = renderer.Render();
    }
    // A copy goes out because Unfold pastes pictures into what it gets; in the cached image they
    // would still be there for the next sheet.
    return new osg::Image(*sheet, osg::CopyOp::DEEP_COPY_ALL);
}

// Indexes the room's screens without a check, so panel.screen must be in range; Unfold tests that
// before it gets here.
std::string PanelName(const Room& room, const ContactSheet::Panel& panel) {
    const std::string& screen = room.Screens()[panel.screen].name;
    if (panel.eye == ScreenView::Eye::Mono) return screen;
    return screen + ", " + ScreenView::EyeName(panel.eye) + " eye";
}
}  // namespace

std::vector<std::pair<int, int>> ContactSheet::Unfolding(const Room& room) {
    const Room::Screen& main = room.MainScreen();
    std::vector<std::pair<int, int>> places(room.Screens().size());
    std::vector<bool> placed(places.size(), false);
    // Looks only at screens already placed: the rest still hold their initial (0, 0) and would
    // seem to occupy the main screen's place.
    auto taken = [&](std::pair<int, int> place) {
        for (size_t i = 0; i < places.size(); ++i)
            if (placed[i] && places[i] == place) return true;
        return false;
    };
    // The main screen first, then the others in the room's order.
    std::vector<size_t> order = {room.MainIndex()};
    for (size_t i = 0; i < places.size(); ++i)
        if (i != room.MainIndex()) order.push_back(i);
    // The main screen takes (0, 0) before another screen can be shifted onto it. With two left
    // walls, the second finds (-1, 0) and then (0, 0) taken and lands at (1, 0); a right wall
    // after it moves on to (2, 0).
    for (size_t i : order) {
        const Room::Screen& screen = room.Screens()[i];
        const Eigen::Vector3d n = screen.Normal();
        // The screen's normal in the main screen's axes. Normals point into the room, so the left
        // wall's points right. For unit normals, 0.7 lies just under cos 45 degrees = 0.707, so a
        // wall turned 45 degrees from the main screen already counts as a side wall.
        const double right = n.dot(main.Right()), up = n.dot(main.Up()),
                     facing = n.dot(main.Normal());
        std::pair<int, int> place{0, 0};
        if (i == room.MainIndex())
            place = {0, 0};
        else if (right > 0.7)  // faces right: the left wall
            place = {-1, 0};
        else if (right < -0.7)
            place = {1, 0};
        else if (up > 0.7)  // faces up: the floor
            place = {0, 1};
        else if (up < -0.7)
            place = {0, -1};
        else if (facing < -0.7)  // faces the main screen: the back wall
            place = {2, 0};
        else  // beside the main screen, on its side of the room
            place = {(screen.Centre() - main.Centre()).dot(main.Right()) < 0 ? -1 : 1, 0};
        while (taken(place)) ++place.first;
        places[i] = place;
        placed[i] = true;
    }
    return places;
}

osg::ref_ptr<osg::Image> ContactSheet::Unfold(const Room& room, const std::vector<Panel>& panels,
                                              int gap) {
    if (panels.empty()) throw std::runtime_error("a room's sheet needs at least one picture");
    int cellWidth = 1, cellHeight = 1;
    for (const Panel& panel : panels) {
        if (!panel.picture || panel.screen >= room.Screens().size() ||
            panel.picture->getPixelFormat() != GL_RGB ||
            panel.picture->getDataType() != GL_UNSIGNED_BYTE)
            throw std::runtime_error("a room's panels must be RGB pictures of its screens");
        cellWidth = std::max(cellWidth, panel.picture->s());
        cellHeight = std::max(cellHeight, panel.picture->t());
    }
    // Every screen of the room counts towards the grid, whether it has a panel or not, so leaving
    // a panel out does not shift the others.
    const std::vector<std::pair<int, int>> places = Unfolding(room);
    int left = 0, right = 0, top = 0, bottom = 0;
    for (const auto& [column, row] : places) {
        left = std::min(left, column);
        right = std::max(right, column);
        top = std::min(top, row);
        bottom = std::max(bottom, row);
    }
    const int columns = right - left + 1, rows = bottom - top + 1;
    const int cellTall = kCaptionHeight + cellHeight;
    const int blockWidth = columns * cellWidth + (columns - 1) * gap;
    // One block per eye, the left eye's (or the mono one) first, a wider gap between them.
    const bool stereo = std::any_of(panels.begin(), panels.end(), [](const Panel& panel) {
        return panel.eye != ScreenView::Eye::Mono;
    });
    // Three columns of 200 pixels with a gap of 10 make a block 620 wide. In stereo the blocks are
    // 40 apart, so the sheet is 1280 wide and the right eye's block starts at 660.
    const int blocks = stereo ? 2 : 1, blockGap = 4 * gap;
    const int width = blocks * blockWidth + (blocks - 1) * blockGap;
    const int height = rows * cellTall + (rows - 1) * gap;
    // Where each panel's cell starts (its lower left), and its caption.
    std::vector<std::pair<int, int>> cells;
    std::vector<std::pair<std::string, osg::Vec3>> captions;
    for (const Panel& panel : panels) {
        const int block = panel.eye == ScreenView::Eye::Right ? 1 : 0;
        const auto [column, row] = places[panel.screen];
        const int x = block * (blockWidth + blockGap) + (column - left) * (cellWidth + gap);
        // Image rows run bottom first: the top row of the unfolding is the highest.
        const int y = (bottom - row) * (cellTall + gap);
        cells.push_back({x, y});
        captions.push_back(
            {PanelName(room, panel),
             osg::Vec3(x + cellWidth / 2.0f, y + cellHeight + kCaptionHeight / 2.0f, 0)});
    }
    // The caption sheet is the background, so it has to come first; the pictures then cover only
    // the part of each cell below its caption.
    osg::ref_ptr<osg::Image> sheet = Captions(width, height, captions);
    for (size_t i = 0; i < panels.size(); ++i) {
        const osg::Image& picture = *panels[i].picture;
        sheet->copySubImage(cells[i].first + (cellWidth - picture.s()) / 2,
                            cells[i].second + (cellHeight - picture.t()) / 2, 0,
                            const_cast<osg::Image*>(&picture));
    }
    return sheet;
}

osg::ref_ptr<osg::Image> ContactSheet::Compose(const std::vector<Entry>& entries, int columns) {
    CheckPictures(entries);
    // No column count means a single row. The entries are known not to be empty here, so the
    // division below has a divisor of at least 1.
    if (columns <= 0) columns = int(entries.size());
    const osg::Image* first = FirstPicture(entries);
    const int pictureWidth = std::max(first->s(), kMinimumCell);
    const int pictureHeight = first->t();
    // A picture 200 pixels wide gets a cell of 240 and an inset of 20. Only the picture is inset;
    // the cell and its title keep the full width.
    const int inset = (pictureWidth - first->s()) / 2;
    const int rows = (int(entries.size()) + columns - 1) / columns;
    const int rowHeight = pictureHeight + kTitleHeight + kGap;
    const int width = kGap + columns * (pictureWidth + kGap);
    const int height = kGap + rows * rowHeight;

    osg::ref_ptr<osg::Image> sheet = Blank(width, height);
    for (int r = 0; r < rows; ++r) {
        // Image rows run bottom first: the first row of entries sits at the top.
        const int bottom = kGap + (rows - 1 - r) * rowHeight;
        std::vector<const Entry*> row;
        for (int c = 0; c < columns && r * columns + c < int(entries.size()); ++c) {
            const Entry& entry = entries[size_t(r * columns + c)];
            // Entries without a picture go into the row as well, since TitleStrip takes a title's
            // column from its index there.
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
    columns = std::max(1, std::min(columns, int(pictures.size())));
    const int rows = (int(pictures.size()) + columns - 1) / columns;
    osg::ref_ptr<osg::Image> tiled =
        Blank(columns * cellWidth + (columns - 1) * gap, rows * cellHeight + (rows - 1) * gap);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const int r = int(i) / columns, c = int(i) % columns;
        const osg::Image& picture = *pictures[i];
        if (picture.getPixelFormat() != GL_RGB || picture.getDataType() != GL_UNSIGNED_BYTE)
            throw std::runtime_error("tiled pictures must be RGB");
        const int x = c * (cellWidth + gap) + (cellWidth - picture.s()) / 2;
        // Spare room is split evenly: a picture 100 high in a cell of 160 sits 30 above the cell's
        // lower edge. r counts from the top, so the last row's cells start at 0.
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
    // With no pictures the result is a single background pixel.
    osg::ref_ptr<osg::Image> stacked = Blank(width, std::max(height, 1));
    int top = height;
    for (const auto& picture : pictures) {
        if (picture->getPixelFormat() != GL_RGB || picture->getDataType() != GL_UNSIGNED_BYTE)
            throw std::runtime_error("stacked pictures must be RGB");
        // Moves down before pasting, since copySubImage takes the lower edge. Heights of 100 and
        // 50 give a sheet 150 tall, with the first picture at 50 and the second at 0.
        top -= picture->t();
        stacked->copySubImage((width - picture->s()) / 2, top, 0, picture.get());
    }
    return stacked;
}
