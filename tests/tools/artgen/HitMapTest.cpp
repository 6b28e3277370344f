// The kit picture's click map, read the way the clicker reads it: the first span of the row
// that contains x gives the note.
#include "tests/tools/artgen/ArtgenTestSupport.h"

#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace bf::artgen::test {
namespace {

struct Span
{
    int row, x1, x2, note;
};

struct HitMap
{
    bool valid = false;
    std::vector<Span> spans;

    int noteAt(int x, int y) const
    {
        for (const Span& s : spans) {
            if (s.row == y && s.x1 <= x && x <= s.x2) {
                return s.note;
            }
        }
        return 0;
    }
    std::vector<Span> row(int y) const
    {
        std::vector<Span> out;
        for (const Span& s : spans) {
            if (s.row == y) {
                out.push_back(s);
            }
        }
        return out;
    }
};

HitMap load()
{
    const auto bytes = resource("kit_hitmap.txt", "TEXT");
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    HitMap map;
    std::string line, word;
    do {
        std::getline(in, line);
    } while (in && !line.empty() && line[0] == '#');
    if (line != "bfhitmap 1") {
        return map;
    }
    size_t count = 0;
    in >> word >> count;
    if (word != "spans") {
        return map;
    }
    Span s{};
    while (in >> s.row >> s.x1 >> s.x2 >> s.note) {
        map.spans.push_back(s);
    }
    map.valid = map.spans.size() == count;
    return map;
}

TEST(KitHitMap, IsWellFormedSortedAndInsideTheQuotedRows)
{
    const HitMap map = load();
    ASSERT_TRUE(map.valid);
    const std::set<int> notes = {36, 38, 41, 42, 45, 48, 49, 51, 52, 53, 57};
    const Span* previous = nullptr;
    for (const Span& s : map.spans) {
        EXPECT_GE(s.row, 46);
        EXPECT_LE(s.row, 399);
        EXPECT_GE(s.x1, 0);
        EXPECT_LE(s.x1, s.x2);
        EXPECT_LT(s.x2, 945);
        EXPECT_TRUE(notes.count(s.note)) << s.note;
        if (previous != nullptr) {
            ASSERT_TRUE(previous->row < s.row || (previous->row == s.row && previous->x2 < s.x1))
                << "span at row " << s.row << " x " << s.x1 << " overlaps or is out of order";
        }
        previous = &s;
    }
}

TEST(KitHitMap, RowsFortySixAndThreeNinetyNineHoldTheQuotedSpans)
{
    const HitMap map = load();
    const std::vector<Span> top = map.row(46);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].x1, 564);
    EXPECT_EQ(top[0].x2, 590);
    EXPECT_EQ(top[0].note, 57);
    const std::vector<Span> bottom = map.row(399);
    ASSERT_EQ(bottom.size(), 1u);
    EXPECT_EQ(bottom[0].x1, 295);
    EXPECT_EQ(bottom[0].x2, 318);
    EXPECT_EQ(bottom[0].note, 38);
}

TEST(KitHitMap, EachPieceSoundsAtTheCentreOfItsFlash)
{
    // Each piece's hit flash is drawn to fit the piece, so its centre lies on the piece.
    struct Piece
    {
        const char* flash;
        int x, y, note;
    };
    const Piece pieces[] = {
        {"hitstart-drum.png", 360, 313, 36},   // kick
        {"hitstart-drum.png", 276, 326, 38},   // snare
        {"hitstart-hihat.png", 130, 234, 42},  // hi-hat
        {"hitstart-drum.png", 291, 159, 48},   // tom high
        {"hitstart-drum.png", 417, 154, 45},   // tom mid
        {"hitstart-drum.png", 517, 298, 41},   // tom low
        {"hitstart-ride.png", 557, 183, 51},   // ride
        {"hitstart-bell.png", 629, 195, 53},   // bell
        {"hitstart-crashL.png", 127, 51, 49},  // crash left
        {"hitstart-crashR.png", 476, 46, 57},  // crash right
        {"hitstart-china.png", 665, 217, 52},  // china
    };
    const HitMap map = load();
    for (const Piece& p : pieces) {
        const PngSize size = pngSize(resource(p.flash));
        ASSERT_TRUE(size.valid) << p.flash;
        const int cx = p.x + size.width / 2, cy = p.y + size.height / 2;
        EXPECT_EQ(map.noteAt(cx, cy), p.note) << p.flash << " at " << p.x << "," << p.y;
    }
    // The floor in front of the kit and the empty top corners play nothing.
    EXPECT_EQ(map.noteAt(140, 380), 0);
    EXPECT_EQ(map.noteAt(800, 120), 0);
}

}  // namespace
}  // namespace bf::artgen::test
