// The music of the library, as lanes (see Pattern.h for the notation).
//
// Grid reminders: straight 4/4 lanes have 16 steps ("1 e & a 2 e & a ..."), beats on steps 0, 4,
// 8, 12 and the backbeat on 4 and 12. Shuffle lanes have 12 steps, three triplets per beat:
// beats on 0, 3, 6, 9, the swung off-beat on 2, 5, 8, 11. 6/8 lanes have 6 steps (eighths) or
// 12 steps (sixteenths); the pulses fall on eighths 1 and 4 (steps 0 and 3, or 0 and 6), the
// backbeat on eighth 4.
//
// Kick lists run from simple to busy and are anchored on beat one; they avoid the backbeat so
// that kick and snare never flam against each other.
#include "Styles.h"

namespace bf::groovegen {
namespace {

// ---- kick patterns ----

const Lanes kRockKicks = {
    "x.......x.......",  // 1, 3
    "x.......x.x.....",  // 1, 3, 3&
    "x.x.....x.......",  // 1, 1&, 3
    "x.......x.....x.",  // 1, 3, 4&
    "x.....x.x.......",  // 1, 2&, 3
    "x.x.....x.x.....",  // 1, 1&, 3, 3&
    "x......xx.......",  // 1, 2a, 3
    "x.......x..x....",  // 1, 3, 3a
    "x..x....x.x.....",  // 1, 1a, 3, 3&
    "x..x..x...x.....",  // 1, 1a, 2&, 3&: no kick on 3
    "x.....x...x..x..",  // 1, 2&, 3&, 4e
    "x.x....xx.x.....",  // 1, 1&, 2a, 3, 3&
    "x.x..x..x.x..x..",  // busy sixteenths
    "x..x..x.x..x..x.",  // 3-3-2 over the bar
    "xx.....x..x..x..",  // double on one, then syncopated
    "x.xx....x.xx....",  // doubles on the ands
};

const Lanes kFastKicks = {
    // At 160-250 bpm the foot stays on eighths.
    "x.......x.......", "x.......x.x.....", "x.x.....x.......", "x.......x.....x.",
    "x.....x.x.......", "x.x.....x.x.....", "x.....x...x.....", "x.x...x.x.......",
    "x.......x.x...x.", "x.x.....x.x...x.", "x.x...x...x.....", "x.....x.x.x.....",
    "x.x...x.x.x...x.", "x.x...x.x.x...xx",
};

const Lanes kHalfTimeKicks = {
    // The backbeat falls on beat 3 (step 8).
    "x...............", "x.........x.....", "x.x.............", "x......x........",
    "x.........x..x..", "x.x.......x.....", "x.....x...x.....", "x..x......x.....",
    "x.x....x..x.....", "x......x..x..x..", "x..x..x...x.....", "x.x...x...xx....",
    "xx.....x..x...x.", "x..x..x...x..x..",
};

const Lanes kFunkKicks = {
    "x.........x.....", "x..x......x.....", "x.x.......x..x..", "x......x..x.....",
    "x..x...x..x.....", "x.x...x...x..x..", "x.x..x....x.....", "xx.....x..x..x..",
    "x..x..x...x..x..", "x.x..x.x..xx....", "x..x.x....x..x..", "x.xx...x.x......",
    "x......x.xx..x.x", "x..x..x..x.x.x..",
};

const Lanes kFourFloorKicks = {
    // Every quarter, with sixteenth pushes added as the grooves get busier.
    "x...x...x...x...", "x...x...x...x.x.", "x...x...x..xx...", "x...x..xx...x...",
    "x..xx...x...x...", "x...x...x...x..x", "x...x.x.x...x...", "x...x...x.x.x...",
    "x..xx...x..xx...", "x...x..xx...x.x.", "x.x.x...x.x.x...", "x...xx..x...xx..",
    "x..xx..xx...x...", "x...x...xx..x.x.",
};

const Lanes kDoubleBassKicks = {
    // Alternating feet on eighths; sixteenth bursts and gallops in the busier grooves.
    "x.x.x.x.x.x.x.x.",  // straight eighths
    "x.x.x.x.x.x.xxxx",  // a burst into the next bar
    "xxxxx.x.x.x.x.x.",  // a burst on one
    "x.x.x.x.xxxxx.x.",  // a burst on three
    "x.xxx.x.x.xxx.x.",  // gallops on two and four
    "x.x.x.xxx.x.x.xx",  // pushes into three and one
    "x.x.xxx.x.x.xxx.",  // gallops on the off-beats
    "xxx.xxx.xxx.xxx.",  // a gallop on every beat
    "xxxxx.x.xxxxx.x.",  // bursts on one and three
    "x.x.x.x.xxxxxxxx",  // half a bar of sixteenths
    "xx.xx.xx.xx.xx.x",  // three-note groups across the bar
    "xxxxxxxxx.x.x.x.",  // half a bar of sixteenths, then eighths
    "x.xxx.xxx.x.xxx.",  // gallops, a breath on three
    "xxx.x.xxxxx.x.xx",  // busiest
};

const Lanes kTwoBeatKicks = {
    // Kick on the beats, snare on the off-beats; the foot adds pushes before the beats.
    "x...x...x...x...", "x.......x.......", "x...x...x.......", "x...x..xx...x...",
    "x..xx...x..xx...", "x...x...x...x..x", "xx..x...xx..x...", "x...x...x..xx...",
    "x...x...x...xx..", "x..xx...x...x..x", "x.......x..x....", "xx..x..xx...x...",
    "x...xx..x...xx..", "x..xx..xx..xx...",
};

const Lanes kShuffleKicks = {
    "x.....x.....",  // 1, 3
    "x....xx.....",  // 1, 2&, 3
    "x.....x....x",  // 1, 3, 4&
    "x.x...x.....",  // 1, 1&, 3
    "x.....x.x...",  // 1, 3, 3&
    "x.x..xx.....",  // 1, 1&, 2&, 3
    "x.....x.x..x",  // 1, 3, 3&, 4&
    "x....x..x...",  // 1, 2&, 3&
    "x.x...x.x...",  // 1, 1&, 3, 3&
    "x....xx.x...",  // 1, 2&, 3, 3&
    "x.x..x..x..x",  // every off-beat but the first
    "x.x..xx.x..x",  // busy
    "xx...x..x.x.",  // doubles on the triplets
    "x.x.xx.xx..x",  // busiest
};

const Lanes kHalfShuffleKicks = {
    // The backbeat falls on beat 3 (step 6).
    "x...........", "x.......x...", "x.x.........", "x....x......", "x.......x..x",
    "x.x.....x...", "x....x..x...", "x.x..x......", "x.......xx..", "x....x...x.x",
    "x.x.....x..x", "xx......x...", "x.x..x..x..x", "x..x.x..xx..",
};

const Lanes kSwingKicks = {
    // Feathered quarters (g), with accented "bombs" on the swung off-beats.
    "g..g..g..g..", "g..g..g..g.X", "g..g.Xg..g..", "g.Xg..g..g..", "g..g..g.Xg..",
    "X..g..g..g..", "g..g.Xg..g.X", "g.Xg..g.Xg..", "X..g..X..g..", "g.Xg.Xg..g..",
    "g..g..g.Xg.X", "g..g.Xg.Xg..", "X.Xg..g..g.X", "g.Xg..g.Xg.X",
};

const Lanes kSixEightKicks = {
    // Twelve sixteenths; eighths on even steps, backbeat on step 6.
    "x...........",  // 1
    "x.........x.",  // 1, 6
    "x...x.......",  // 1, 3
    "x.......x...",  // 1, 5
    "x...x.....x.",  // 1, 3, 6
    "x.x.........",  // 1, 2
    "x.......x.x.",  // 1, 5, 6
    "x.x.....x...",  // 1, 2, 5
    "x...x...x...",  // 1, 3, 5
    "x..x......x.",  // 1, 2a, 6
    "x..x....x.x.",  // 1, 2a, 5, 6
    "x.x.x.....x.",  // 1, 2, 3, 6
    "x.......xxx.",  // 1, 5, 5a, 6
    "x..x.x..x..x",  // busy sixteenths
};

const Lanes kSixEightHalfKicks = {
    // Two-bar phrases: the backbeat only comes in the second bar.
    "x.........../x...........", "x.........x./x...........", "x...x......./x...........",
    "x.......x.../x.........x.", "x.........x./x...x.......", "x.x.......x./x...........",
    "x...x...x.../x.........x.", "x.........x./x.......x...", "x..x......x./x...x.......",
    "x.......x.x./x.........x.", "x.x.....x.../x..x......x.", "x...x.....x./x.x.......x.",
    "x..x....x.x./x...x.....x.", "x.x.x.....x./x..x....x.x.",
};

// ---- snare patterns ----

const Lanes kBackbeat = {"....X.......X...", "....X.......X...", "....X.......X..g",
                         "....X..g....X..."};
const Lanes kGhostBackbeat = {
    "....X..g.g..X..g", "..g.X..g....X.g.", "....X.g..g..X..g", "g...X..g..g.X...",
    ".g..X..g.g..X.g.", "....X..g....X.gg", "..g.X.g...g.X..g",
};
const Lanes kHalfTimeSnare = {"........X.......", "........X.......", "........X......g",
                              "...g....X..g...."};
const Lanes kTwoBeatSnare = {"..x...x...x...x.", "..x...x...X...X.", "..x...x...x...xx"};
const Lanes kShuffleSnare = {"...X.....X..", "...X.....X..", "...X.....X.g", "..gX.....X.g"};
const Lanes kShuffleGhostSnare = {"...X.....X..", "...X.g...X.g", ".g.X.g.g.X.g", "..gX..g..X.g"};
const Lanes kHalfShuffleSnare = {
    // Ghost notes on the middle triplets around the backbeat on 3.
    ".g..g.X..g..", ".g..g.X.g..g", ".g.gg.X..g.g", "....g.X..g..", ".g..g.X.gg.g",
};
const Lanes kSwingSnare = {
    // Comping: soft notes on the swung off-beats, now and then a backbeat on 4.
    "............", ".....g......", "........g...", "..g.....g...",
    ".....g....g.", ".........x..", "..g..g...x..",
};
const Lanes kSixEightSnare = {"......X.....", "......X.....", "......X...g.", "..g...X....g"};
const Lanes kSixEightGhostSnare = {"......X.....", "......X...g.", "..g...X....g", ".g..g.X...g."};
const Lanes kSixEightHalfSnare = {"............/......X.....", "............/......X.....",
                                  "..........g./......X.....", "....g......./......X...g."};

// ---- the plan ----

std::vector<SuperStyleDef> makePlan()
{
    using K = LaneKind;
    std::vector<SuperStyleDef> plan;

    // Eighth and sixteenth grooves at moderate tempos; fills move in sixteenths.
    plan.push_back(
        {"4/4 GROOVES 60 - 150 bpm",
         Feel::Straight,
         100,
         {
             {"Intro", K::Hat, {}, "", {}, nullptr, 4, 8, true},
             {"8th Closed Hi-Hat",
              K::Hat,
              {"x.x.x.x.x.x.x.x.", "X.x.X.x.X.x.X.x.", "x.x.x.x.x.x.x.xx"},
              "",
              kBackbeat,
              &kRockKicks,
              4,
              14},
             {"8th Open Hi-Hat",
              K::Hat,
              {"h.h.h.h.h.h.h.h.", "h.h.h.h.h.h.h.o.", "x.o.x.x.x.o.x.x.", "H.h.H.h.H.h.H.o."},
              "",
              kBackbeat,
              &kRockKicks,
              4,
              14},
             {"16th Closed Hi-Hat",
              K::Hat,
              {"xxxxxxxxxxxxxxxx", "XxxxXxxxXxxxXxxx", "xxxxxxxxxxxxxxox"},
              "",
              kBackbeat,
              &kRockKicks,
              4,
              14},
             {"4th Ride",
              K::Ride,
              {"x...x...x...x...", "b...x...b...x...", "X...x...X...x..."},
              "....p.......p...",
              kBackbeat,
              &kRockKicks,
              4,
              14},
             {"8th Ride",
              K::Ride,
              {"x.x.x.x.x.x.x.x.", "X.x.X.x.X.x.X.x.", "b.x.x.x.b.x.x.x."},
              "....p.......p...",
              kBackbeat,
              &kRockKicks,
              4,
              14},
             {"8th Bell",
              K::Ride,
              {"B.b.B.b.B.b.B.b.", "b.b.b.b.b.b.b.b.", "B.x.B.x.B.x.B.x."},
              "....p.......p...",
              kBackbeat,
              &kRockKicks,
              4,
              14},
             {"8th / 16th Tom Grooves",
              K::Toms,
              {"3.3.3.3.3.3.3.3.", "3.33.3.33.3.33.3", "3.3.32.33.3.32.3", "33.33.33.3.33.33",
               "3.2.3.2.3.2.3.23"},
              "p...p...p...p...",
              kBackbeat,
              &kRockKicks,
              4,
              14},
             {"Half-Time 8th Hi-Hat",
              K::Hat,
              {"x.x.x.x.x.x.x.x.", "x.x.x.x.x.x.x.o.", "xxx.x.x.xxx.x.x."},
              "",
              kHalfTimeSnare,
              &kHalfTimeKicks,
              4,
              14},
             {"Four on the Floor",
              K::Hat,
              {"x.o.x.o.x.o.x.o.", "..o...o...o...o.", "xxoxxxoxxxoxxxox", "x.x.x.x.x.x.x.x."},
              "",
              kBackbeat,
              &kFourFloorKicks,
              4,
              14},
             {"16th Funk Hi-Hat",
              K::Hat,
              {"XxxxXxxxXxxxXxxx", "xxXxxxXxxxXxxxXx", "XxxxXxxxXxxxXxox", "XxxxXxoxXxxxXxxx"},
              "",
              kGhostBackbeat,
              &kFunkKicks,
              4,
              14},
             {"8th Crash",
              K::Crash,
              {"x.x.x.x.x.x.x.x.", "x.y.x.y.x.y.x.y.", "c.x.x.x.c.x.x.x."},
              "",
              kBackbeat,
              &kRockKicks,
              4,
              13},
         }});

    // Fast tempos: quarter and eighth time, the feet on eighths, fills in eighths.
    plan.push_back(
        {"4/4 GROOVES 160 - 250 bpm",
         Feel::Straight,
         200,
         {
             {"Intro", K::Hat, {}, "", {}, nullptr, 2, 8, true},
             {"8th Closed Hi-Hat",
              K::Hat,
              {"x.x.x.x.x.x.x.x.", "X.x.X.x.X.x.X.x."},
              "",
              kBackbeat,
              &kFastKicks,
              2,
              14},
             {"4th Closed Hi-Hat",
              K::Hat,
              {"x...x...x...x...", "X...x...X...x...", "x...x...x...x.x."},
              "",
              kBackbeat,
              &kFastKicks,
              2,
              14},
             {"4th Ride",
              K::Ride,
              {"x...x...x...x...", "b...x...b...x..."},
              "....p.......p...",
              kBackbeat,
              &kFastKicks,
              2,
              14},
             {"8th Ride",
              K::Ride,
              {"x.x.x.x.x.x.x.x.", "X.x.X.x.X.x.X.x.", "b.x.b.x.b.x.b.x."},
              "....p.......p...",
              kBackbeat,
              &kFastKicks,
              2,
              14},
             {"4th Crash",
              K::Crash,
              {"x...x...x...x...", "x...y...x...y...", "c...x...c...x..."},
              "",
              kBackbeat,
              &kFastKicks,
              2,
              14},
             {"2-Beat",
              K::Hat,
              {"x...x...x...x...", "x.x.x.x.x.x.x.x.", "X...x...X...x..."},
              "",
              kTwoBeatSnare,
              &kTwoBeatKicks,
              2,
              14},
             {"Double Bass 8th",
              K::Crash,
              {"x...x...x...x...", "x.......x.......", "x...y...x...y..."},
              "",
              kBackbeat,
              &kDoubleBassKicks,
              2,
              14},
             {"Half-Time 4th Ride",
              K::Ride,
              {"x...x...x...x...", "b...x...b...x...", "x...x...x...x.x."},
              "....p.......p...",
              kHalfTimeSnare,
              &kHalfTimeKicks,
              2,
              14},
             {"8th / 16th Tom Grooves",
              K::Toms,
              {"3.3.3.3.3.3.3.3.", "3...3...3...3...", "3.3.2.3.3.3.2.3.", "3.3.3.3.3.3.3.33"},
              "p...p...p...p...",
              kBackbeat,
              &kFastKicks,
              2,
              14},
         }});

    // Triplet feel: the off-beat eighth is the last triplet of the beat; fills in triplets.
    plan.push_back({"4/4 GROOVES SHUFFLE 80 - 180 bpm",
                    Feel::Shuffle,
                    120,
                    {
                        {"Intro", K::Hat, {}, "", {}, nullptr, 3, 8, true},
                        {"Shuffle Closed Hi-Hat",
                         K::Hat,
                         {"x.xx.xx.xx.x", "X.xX.xX.xX.x", "xxxxxxxxxxxx"},
                         "",
                         kShuffleSnare,
                         &kShuffleKicks,
                         3,
                         14},
                        {"Shuffle Open Hi-Hat",
                         K::Hat,
                         {"h.hh.hh.hh.h", "h.hh.hh.hh.o", "x.ox.xx.ox.x"},
                         "",
                         kShuffleSnare,
                         &kShuffleKicks,
                         3,
                         14},
                        {"Shuffle Ride",
                         K::Ride,
                         {"x.xx.xx.xx.x", "X.xX.xX.xX.x", "b.xx.xb.xx.x"},
                         "...p.....p..",
                         kShuffleSnare,
                         &kShuffleKicks,
                         3,
                         14},
                        {"Shuffle Bell",
                         K::Ride,
                         {"B.bB.bB.bB.b", "b.bb.bb.bb.b", "B.xB.xB.xB.x"},
                         "...p.....p..",
                         kShuffleSnare,
                         &kShuffleKicks,
                         3,
                         14},
                        {"Half-Time Shuffle",
                         K::Hat,
                         {"x.xx.xx.xx.x", "X.xx.xX.xx.x", "x.xx.xx.xx.o"},
                         "",
                         kHalfShuffleSnare,
                         &kHalfShuffleKicks,
                         3,
                         14},
                        {"Swing Ride",
                         K::Ride,
                         {"x..x.xx..x.x", "X..x.xX..x.x", "x..x.xx.xx.x"},
                         "...p.....p..",
                         kSwingSnare,
                         &kSwingKicks,
                         3,
                         14},
                        {"Shuffle Tom Grooves",
                         K::Toms,
                         {"3.33.33.33.3", "3.32.33.32.3", "3.33.23.33.2"},
                         "p..p..p..p..",
                         kShuffleSnare,
                         &kShuffleKicks,
                         3,
                         14},
                        {"4th Hi-Hat Shuffle",
                         K::Hat,
                         {"x..x..x..x..", "X..x..X..x..", "x..x..x..x.x"},
                         "",
                         kShuffleGhostSnare,
                         &kShuffleKicks,
                         3,
                         14},
                    }});

    // 6/8: six eighths in two pulses; fills in sixteenths.
    plan.push_back({"6/8 GROOVES 60 - 150 bpm",
                    Feel::SixEight,
                    90,
                    {
                        {"Intro", K::Hat, {}, "", {}, nullptr, 2, 8, true},
                        {"8th Closed Hi-Hat 6/8",
                         K::Hat,
                         {"xxxxxx", "XxxXxx", "XxxXxo"},
                         "",
                         kSixEightSnare,
                         &kSixEightKicks,
                         2,
                         14},
                        {"8th Open Hi-Hat 6/8",
                         K::Hat,
                         {"hhhhhh", "hhhhho", "HhhHho"},
                         "",
                         kSixEightSnare,
                         &kSixEightKicks,
                         2,
                         14},
                        {"8th Ride 6/8",
                         K::Ride,
                         {"xxxxxx", "XxxXxx", "bxxbxx"},
                         "...p..",
                         kSixEightSnare,
                         &kSixEightKicks,
                         2,
                         14},
                        {"8th Bell 6/8",
                         K::Ride,
                         {"BbbBbb", "bbbbbb", "BxxBxx"},
                         "...p..",
                         kSixEightSnare,
                         &kSixEightKicks,
                         2,
                         14},
                        {"4th Hi-Hat 6/8",
                         K::Hat,
                         {"x..x..", "X..x..", "x..x.x"},
                         "",
                         kSixEightGhostSnare,
                         &kSixEightKicks,
                         2,
                         14},
                        {"16th Hi-Hat 6/8",
                         K::Hat,
                         {"xxxxxxxxxxxx", "XxxxxxXxxxxx", "xxxxxxxxxxox"},
                         "",
                         kSixEightGhostSnare,
                         &kSixEightKicks,
                         2,
                         14},
                        {"8th / 16th Tom Grooves 6/8",
                         K::Toms,
                         {"333333", "3.33.33.33.3", "332332"},
                         "p..p..",
                         kSixEightSnare,
                         &kSixEightKicks,
                         2,
                         14},
                        {"Half-Time 6/8",
                         K::Hat,
                         {"xxxxxx", "XxxXxx", "xxxxxo"},
                         "",
                         kSixEightHalfSnare,
                         &kSixEightHalfKicks,
                         2,
                         14},
                    }});
    return plan;
}

}  // namespace

const std::vector<SuperStyleDef>& libraryPlan()
{
    static const std::vector<SuperStyleDef> plan = makePlan();
    return plan;
}

}  // namespace bf::groovegen
