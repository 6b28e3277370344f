// How well the finder finds the shipped library's grooves played back by a drummer: each way of
// playing a groove loosely alone, then all of them at once, over grooves drawn at random with a
// fixed seed. This program embeds the generated library as its own resources.
#include "grooves/GrooveFinder.h"
#include "grooves/GrooveLibrary.h"
#include "tests/support/PlayedGroove.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace bf {
namespace {

constexpr int kTrials = 200;

struct Drawn
{
    const GrooveItem* item;
    std::string superStyle;
    // The onsets as the finder sees them (grid step, family, cymbal voice) and the length:
    // grooves of equal signatures are twins that no playing can tell apart.
    std::vector<int32_t> signature;
};

std::vector<int32_t> signatureOf(const MidiEventList& notes)
{
    std::vector<int32_t> signature;
    for (int32_t i = 0; i < notes.count(); ++i) {
        const MidiEvent& e = notes.storedEvent(i);
        if (!e.on || drumFamily(e.note) == kNoFamily)
            continue;
        const auto step = static_cast<int32_t>(std::lround(e.position * 48.0));
        signature.push_back(step * 64 + drumFamily(e.note) * 8 + cymbalVoice(e.note) + 1);
    }
    std::sort(signature.begin(), signature.end());
    signature.erase(std::unique(signature.begin(), signature.end()), signature.end());
    signature.push_back(-notes.barCount());
    return signature;
}

class FinderQuality : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        library_ = new GrooveLibrary;
        ASSERT_TRUE(library_->load());
        finder_ = new GrooveFinder;
        ASSERT_TRUE(finder_->build(*library_));
        for (const GrooveSuperStyle& s : library_->superStyles())
            for (const GrooveStyle& style : s.styles)
                for (const GrooveItem& g : style.grooves)
                    grooves_.push_back({&g, s.name, signatureOf(library_->source(g))});
        for (const Drawn& a : grooves_)
            for (const Drawn& b : grooves_)
                if (a.item->index < b.item->index && a.signature == b.signature)
                    ++twins_;
        std::printf("%zu grooves, %d pairs of twins\n", grooves_.size(), twins_);
    }
    static void TearDownTestSuite()
    {
        delete finder_;
        delete library_;
        grooves_.clear();
    }

    struct Figures
    {
        int first = 0;
        int topFive = 0;
    };

    // Plays `kTrials` grooves drawn with a fixed seed as `how` says, at the middle tempo of
    // the groove's super-style or (`tempoOff`) 20 % above it and below it in turn, and counts
    // where the finder ranks each.
    static Figures run(const test::Playing& how, bool tempoOff)
    {
        // The grooves drawn are the same for every way of playing.
        std::mt19937 draw(20261214);
        std::mt19937 random(1214);
        std::uniform_int_distribution<size_t> pick(0, grooves_.size() - 1);
        const KitNotes kitNotes = identityKitNotes();
        Figures figures;
        for (int trial = 0; trial < kTrials; ++trial) {
            const Drawn& drawn = grooves_[pick(draw)];
            test::Playing playing = how;
            const double factor = !tempoOff ? 1.0 : trial % 2 == 0 ? 1.2 : 0.8;
            playing.tempo = test::nominalTempo(drawn.superStyle) * factor;
            const auto notes = test::playGroove(*library_, *drawn.item, playing, random);
            FinderResult result;
            if (!finder_->search(notes, kitNotes, 0.0, 5, result))
                continue;
            for (size_t rank = 0; rank < result.grooves.size(); ++rank) {
                if (!sameGroove(drawn, result.grooves[rank].item))
                    continue;
                figures.first += rank == 0;
                ++figures.topFive;
                break;
            }
        }
        return figures;
    }

    // The drawn groove or a twin of it.
    static bool sameGroove(const Drawn& drawn, uint32_t item)
    {
        if (item == drawn.item->index)
            return true;
        for (const Drawn& d : grooves_)
            if (d.item->index == item)
                return d.signature == drawn.signature;
        return false;
    }

    static int twins_;
    static GrooveLibrary* library_;
    static GrooveFinder* finder_;
    static std::vector<Drawn> grooves_;
};

int FinderQuality::twins_ = 0;
GrooveLibrary* FinderQuality::library_ = nullptr;
GrooveFinder* FinderQuality::finder_ = nullptr;
std::vector<Drawn> FinderQuality::grooves_;

TEST_F(FinderQuality, FindsLooselyPlayedGroovesFirst)
{
    struct Case
    {
        const char* name;
        test::Playing how;
        bool tempoOff;
    };
    const test::Playing plain;
    auto with = [&](auto change) {
        test::Playing p = plain;
        change(p);
        return p;
    };
    const Case cases[] = {
        {"timing +-15 ms", with([](test::Playing& p) { p.timingSpread = 0.015; }), false},
        {"velocity +-20", with([](test::Playing& p) { p.velocitySpread = 20; }), false},
        {"1 note in 10 dropped", with([](test::Playing& p) { p.dropShare = 0.1; }), false},
        {"3 extra notes", with([](test::Playing& p) { p.extraNotes = 3; }), false},
        {"tempo 20 % off", plain, true},
        {"from beat 3", with([](test::Playing& p) { p.startBeat = 2.0; }), false},
        {"all together", with([](test::Playing& p) {
             p.timingSpread = 0.015;
             p.velocitySpread = 20;
             p.dropShare = 0.1;
             p.extraNotes = 3;
             p.startBeat = 2.0;
         }),
         true},
    };
    for (const Case& c : cases) {
        const Figures f = run(c.how, c.tempoOff);
        std::printf("%-22s first %5.1f %%, first five %5.1f %% (%d grooves)\n", c.name,
                    100.0 * f.first / kTrials, 100.0 * f.topFive / kTrials, kTrials);
        EXPECT_GE(f.first, kTrials * 90 / 100) << c.name;
        EXPECT_GE(f.topFive, kTrials * 98 / 100) << c.name;
    }
}

}  // namespace
}  // namespace bf
