/*
 * Builds the whole groove library and serialises it. buildLibrary walks libraryPlan's super-styles
 * and styles; buildStyle makes either eight intros or the grooves, each with its fills. makeItem
 * runs each item's hits through perform and encodeSmf, keeping the bytes in a BuiltItem.
 * Signatures reject grooves within a style, and fills within a groove, that would sound alike.
 * grooveCounter runs across the whole library and decides which grooves get an extra fill.
 * writeCatalogue then emits the XML catalogue and concatenates every item's bytes into one block
 * that the catalogue's offsets point into.
 */
#include "Library.h"

#include "Fill.h"
#include "Groove.h"
#include "Intro.h"
#include "Performance.h"
#include "SmfEncoder.h"
#include "Styles.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

namespace bf::groovegen {
namespace {

// Regular grooves get 17 fills; every 17th groove of the library (counted across styles)
// gets an 18th. 473 x 17 + 30 x 18 = 8581.
constexpr int kFillsPerGroove = 17;
// grooveCounter starts at 0, so the library's first groove is among those with the extra fill.
constexpr int kExtraFillEvery = 17;

// Intro 1 of every super-style, and intro 2 of the first two, carry a tempo event; the ride
// bell count-ins of the first three super-styles are written on MIDI channels 2 to 4.
constexpr int kTempoIntro = 0;
// Intro indices are 0-based: index 1 is the second intro. The tempo goes to the first two
// super-styles, and the channel intro to the first three.
constexpr int kSecondTempoIntro = 1;
constexpr int kSecondTempoSuperStyles = 2;
constexpr int kOtherChannelIntro = 2;
constexpr int kOtherChannelSuperStyles = 3;

// Zero-pads to two digits; values of 100 or more come out with three.
std::string twoDigits(int n)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%02d", n);
    return text;
}

// What an item plays, on the grid: the drums and their ticks rounded to 20 ticks (finer than
// any grid step, coarser than a flam). Two items with the same signature would sound alike.
using Signature = std::vector<std::pair<int, int>>;

Signature signatureOf(const Hits& hits)
{
    Signature s;
    s.reserve(hits.size());
    for (const Hit& h : hits)
        s.emplace_back((h.tick + 10) / 20, h.note);
    std::sort(s.begin(), s.end());
    // Sorting and removing duplicates make the signature independent of hit order and of stacked
    // identical hits.
    s.erase(std::unique(s.begin(), s.end()), s.end());
    return s;
}

// perform draws from `random`, so the order in which items are made changes their humanisation. A
// channel and tempo of 0 are passed straight to encodeSmf.
BuiltItem makeItem(std::string name, const Hits& hits, const Meter& meter, int bars, Random& random,
                   int channel = 0, int tempo = 0)
{
    const int itemTicks = bars * meter.barTicks;
    const std::vector<NoteMessage> events = perform(hits, itemTicks, random);
    BuiltItem item;
    item.name = std::move(name);
    item.file = encodeSmf({item.name, &meter, itemTicks, channel, tempo}, events);
    return item;
}

// Every figure at every span, in an order of the groove's own.
std::vector<FillPlan> fillChoices(Feel feel, Random& random)
{
    // Every figure at every span of the feel, with kickUnder and bars set later.
    std::vector<FillPlan> choices;
    for (int f = 0; f < kFigureCount; ++f)
        for (int span : fillSpans(feel))
            choices.push_back({static_cast<Figure>(f), span, 1, false});
    // Shuffle that swaps each slot, from the back, with a random slot at or before it.
    for (size_t i = choices.size(); i > 1; --i)
        std::swap(choices[i - 1], choices[static_cast<size_t>(random.between(0, int(i) - 1))]);
    return choices;
}

bool buildFills(BuiltItem& groove, const GroovePlan& plan, int grooveNumber, int fillCount,
                const StyleDef& style, Random& random, std::string& error)
{
    const Meter& m = *plan.meter;
    // Each groove shuffles its one-bar fills with its own Random, so the fills' order follows the
    // groove's seed.
    const std::vector<FillPlan> choices = fillChoices(m.feel, random);
    const std::vector<int> spans = fillSpans(m.feel);
    // Per groove only: two grooves may still share a fill.
    std::set<Signature> used;
    size_t next = 0;
    for (int j = 0; j < fillCount; ++j) {
        FillPlan fill;
        Hits hits;
        // The last fill of a groove is a two-bar fill; the others take one bar.
        const bool twoBars = j == fillCount - 1;
        for (;;) {
            if (twoBars) {
                fill.figure = static_cast<Figure>(random.between(0, kFigureCount - 1));
                fill.spanBeats = spans[static_cast<size_t>(random.between(2, 3))];
                fill.bars = 2;
            } else {
                // One-bar fills consume the shuffled choices in order and never reuse one; an
                // attempt rejected as a duplicate still uses up its choice.
                if (next == choices.size()) {
                    error = "not enough distinct fills for " + groove.name;
                    return false;
                }
                fill = choices[next++];
            }
            // Drawn again on every attempt, so a rejected choice may pass with a different kick
            // setting.
            fill.kickUnder = random.chance(50);
            hits = buildFill(plan, fill);
            if (used.insert(signatureOf(hits)).second)
                break;
        }
        std::string name = "Fill " + twoDigits(j + 1) + " - Groove " + twoDigits(grooveNumber) +
                           " - " + std::string(style.name) + " - " + m.label;
        groove.fills.push_back(makeItem(std::move(name), hits, m, fill.bars, random));
    }
    return true;
}

bool buildStyle(BuiltStyle& built, const SuperStyleDef& superStyle, int superIndex,
                const StyleDef& style, int styleIndex, int& grooveCounter, std::string& error)
{
    const Meter& m = meterFor(superStyle.feel);
    built.name = style.name;
    if (style.intro) {
        for (int i = 0; i < kIntroCount; ++i) {
            // Each intro seeds its own Random from super-style, style and intro index. The intro's
            // hits do not depend on it; only the performance does.
            Random random(Random::seedFor({superIndex, styleIndex, i}));
            IntroItem intro = buildIntro(superStyle.feel, i);
            const bool tempo = i == kTempoIntro ||
                               (i == kSecondTempoIntro && superIndex < kSecondTempoSuperStyles);
            const int channel = i == kOtherChannelIntro && superIndex < kOtherChannelSuperStyles
                                    ? superIndex + 1
                                    : 0;
            std::string name = "Intro " + twoDigits(i + 1) + " - " + std::string(intro.descriptor) +
                               " - " + m.label;
            built.grooves.push_back(makeItem(std::move(name), intro.hits, m, intro.bars, random,
                                             channel, tempo ? superStyle.tempo - 20 * i : 0));
        }
        // An intro style holds only intros, stored in the grooves list without fills.
        return true;
    }

    std::set<Signature> grooves;
    for (int g = 0; g < style.grooveCount; ++g) {
        // Seeded per groove; the same Random then performs the groove and builds and performs all
        // its fills.
        Random random(Random::seedFor({superIndex, styleIndex, g}));
        const GroovePlan plan = planGroove(style, superStyle.feel, g);
        const Hits hits = buildGroove(plan);
        // A groove sounding like an earlier one in the same style fails the whole build.
        if (!grooves.insert(signatureOf(hits)).second) {
            error = "two grooves alike in " + std::string(style.name);
            return false;
        }
        std::string name = "Groove " + twoDigits(g + 1) + " - " + std::string(style.name) + " - " +
                           m.label + " - " + plan.descriptor;
        BuiltItem groove = makeItem(std::move(name), hits, m, plan.bars, random);
        const int fills = kFillsPerGroove + (grooveCounter % kExtraFillEvery == 0 ? 1 : 0);
        ++grooveCounter;
        if (!buildFills(groove, plan, g + 1, fills, style, random, error))
            return false;
        built.grooves.push_back(std::move(groove));
    }
    return true;
}

// Escapes the four characters that would break a double-quoted XML attribute; everything else is
// copied byte for byte.
void appendAttribute(std::string& xml, const char* name, const std::string& value)
{
    xml += ' ';
    xml += name;
    xml += "=\"";
    for (char c : value) {
        switch (c) {
            case '&':
                xml += "&amp;";
                break;
            case '<':
                xml += "&lt;";
                break;
            case '>':
                xml += "&gt;";
                break;
            case '"':
                xml += "&quot;";
                break;
            default:
                xml += c;
                break;
        }
    }
    xml += '"';
}

void appendItem(std::string& xml, const char* element, const char* indent, const BuiltItem& item,
                std::vector<uint8_t>& block)
{
    xml += indent;
    xml += '<';
    xml += element;
    appendAttribute(xml, "Name", item.name);
    // Offset is the block size before this item's bytes are appended, so the file occupies
    // [Offset, Offset+Size).
    appendAttribute(xml, "Offset", std::to_string(block.size()));
    appendAttribute(xml, "Size", std::to_string(item.file.size()));
    block.insert(block.end(), item.file.begin(), item.file.end());
    if (item.fills.empty()) {
        xml += "/>\n";
        return;
    }
    xml += ">\n";
    // Fills nest as child elements, and their bytes follow their groove's in the block.
    for (const BuiltItem& fill : item.fills)
        appendItem(xml, "Fill", "    ", fill, block);
    xml += indent;
    xml += "</";
    xml += element;
    xml += ">\n";
}

}  // namespace

// Stops at the first failing style and returns false with `error` set; the super-styles already
// built stay in `library`.
bool buildLibrary(BuiltLibrary& library, std::string& error)
{
    const std::vector<SuperStyleDef>& plan = libraryPlan();
    int grooveCounter = 0;
    for (size_t s = 0; s < plan.size(); ++s) {
        BuiltSuperStyle& superStyle = library.superStyles.emplace_back();
        superStyle.name = plan[s].name;
        for (size_t t = 0; t < plan[s].styles.size(); ++t) {
            if (!buildStyle(superStyle.styles.emplace_back(), plan[s], static_cast<int>(s),
                            plan[s].styles[t], static_cast<int>(t), grooveCounter, error))
                return false;
        }
    }
    return true;
}

void writeCatalogue(const BuiltLibrary& library, std::string& catalogue,
                    std::vector<uint8_t>& block)
{
    // Overwrites the catalogue and empties the block, so offsets start from 0.
    catalogue = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GrooveDef FromFile=\"1\">\n";
    block.clear();
    for (const BuiltSuperStyle& superStyle : library.superStyles) {
        catalogue += " <SuperStyle";
        appendAttribute(catalogue, "Name", superStyle.name);
        catalogue += ">\n";
        for (const BuiltStyle& style : superStyle.styles) {
            catalogue += "  <Style";
            appendAttribute(catalogue, "Name", style.name);
            catalogue += ">\n";
            for (const BuiltItem& groove : style.grooves)
                appendItem(catalogue, "Groove", "   ", groove, block);
            catalogue += "  </Style>\n";
        }
        catalogue += " </SuperStyle>\n";
    }
    catalogue += "</GrooveDef>\n";
}

}  // namespace bf::groovegen
