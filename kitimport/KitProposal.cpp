/*
 * Proposes which Hydrogen instrument plays each piece of the default map, and turns that choice
 * into a piece map. readName splits an instrument's name into words and classifies it as a Kind,
 * with a level for toms; readNote classifies by General MIDI note when most names say nothing.
 * proposePieces assigns instruments to pieces greedily in a fixed order, each instrument once. It
 * then fills gaps in kit order when few pieces matched, and lets missing articulations borrow a
 * related piece's instrument. makeImportMap parses the default map, writes each chosen
 * instrument's id as the piece's source, and fills in the kit's name, source and licence.
 */
#include "kitimport/KitProposal.h"

#include <algorithm>
#include <cctype>

namespace bf::kitimport {
namespace {

// Piece indices, in the order of the default map.
enum Piece
{
    kKick,
    kSnare,
    kSideStick,
    kHatClosed,
    kHatHalf,
    kHatOpen,
    kHatPedal,
    kTomHi,
    kTomMid,
    kTomLow,
    kRide,
    kBell,
    kCrashL,
    kCrashR,
    kCrashRChoked,
    kChina,
    kSplash,
};

enum class Kind
{
    None,
    Kick,
    Snare,
    SnareOther,  // rimshot, roll, flam ...: a snare, but not the plain hit
    Stick,
    HatClosed,
    HatHalf,
    HatOpen,
    HatPedal,
    Tom,
    Ride,
    Bell,
    Crash,
    CrashRide,  // a crash/ride cymbal: a crash, after the crashes proper
    CrashChoke,
    China,
    Splash,
};

enum class TomLevel
{
    Unknown,
    High,
    Mid,
    Low,
};

// The classification of one instrument; level is set only for toms.
struct Reading
{
    Kind kind = Kind::None;
    TomLevel level = TomLevel::Unknown;
};

// Lower-case words of the name before its first " (", split at everything but letters and
// digits; a word that starts with letters and ends with digits is split there too
// ("snare1" -> "snare", "1").
std::vector<std::string> wordsOf(const std::string& name)
{
    // For example, "Hi-Hat Open (L)" gives "hi", "hat", "open", and "Snare1" gives "snare", "1".
    const std::string head = name.substr(0, name.find(" ("));
    std::vector<std::string> words;
    std::string word;
    auto flush = [&] {
        if (word.empty())
            return;
        size_t digits = word.size();
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(word[digits - 1])))
            --digits;
        // Only a word with letters followed by trailing digits is split; "12" and "1a" stay whole.
        if (digits > 0 && digits < word.size()) {
            words.push_back(word.substr(0, digits));
            words.push_back(word.substr(digits));
        } else {
            words.push_back(word);
        }
        word.clear();
    };
    for (char c : head) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes of 0x80 and above, as in non-ASCII UTF-8 letters, end a word just as punctuation
        // does.
        if (std::isalnum(u) && u < 0x80)
            word += static_cast<char>(std::tolower(u));
        else
            flush();
    }
    flush();
    return words;
}

// Whole-word matches only, so "tomhi" does not match "hi".
bool hasWord(const std::vector<std::string>& words, std::initializer_list<const char*> any)
{
    return std::any_of(words.begin(), words.end(), [&](const std::string& w) {
        return std::any_of(any.begin(), any.end(), [&](const char* a) { return w == a; });
    });
}

// Position of the first word that begins with `prefix`, or SIZE_MAX.
size_t wordStarting(const std::vector<std::string>& words, const char* prefix)
{
    // A prefix match, so "crash20inch" counts as a crash word.
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i].rfind(prefix, 0) == 0)
            return i;
    }
    return SIZE_MAX;
}

TomLevel tomLevel(const std::vector<std::string>& words)
{
    // "tomhi2" carries its level after the "tom".
    std::vector<std::string> all = words;
    // A word such as "tomfloor" also adds "floor", which then reads as Low.
    for (const std::string& w : words) {
        if (w.size() > 3 && w.rfind("tom", 0) == 0)
            all.push_back(w.substr(3));
    }
    // Words first: in "c4 - middle tom" the digit belongs to a note name.
    if (hasWord(all, {"floor", "low", "lo", "big", "f"}))
        return TomLevel::Low;
    if (hasWord(all, {"mid", "middle", "med", "m"}))
        return TomLevel::Mid;
    if (hasWord(all, {"hi", "high", "rack", "small", "h"}))
        return TomLevel::High;
    // Digits decide only when no level word is present: "tom 3" is Low and "tom 1" is High.
    if (hasWord(all, {"3", "4"}))
        return TomLevel::Low;
    if (hasWord(all, {"2"}))
        return TomLevel::Mid;
    if (hasWord(all, {"1"}))
        return TomLevel::High;
    return TomLevel::Unknown;
}

Reading readName(const std::string& name)
{
    const std::vector<std::string> w = wordsOf(name);
    Reading r;
    const bool hat = hasWord(w, {"hat", "hh", "hihat", "hats", "chh", "ohh", "phh"});
    // The order of the tests settles conflicts: kick comes first, then cowbell is excluded before
    // "bell" could match it, then hats, china, splash, bells, crashes and rides, sticks, snares,
    // and toms last.
    if (hasWord(w, {"kick", "bassdrum", "kik", "bd"}) ||
        (hasWord(w, {"bass"}) && hasWord(w, {"drum"}))) {
        r.kind = Kind::Kick;
    } else if (hasWord(w, {"cowbell", "cow"})) {
        r.kind = Kind::None;
    } else if (hat) {
        // "phh" names both a hat and a pedal, so pedal is tested before half and open.
        if (hasWord(w, {"pedal", "pd", "ped", "foot", "chick", "phh"}))
            r.kind = Kind::HatPedal;
        else if (hasWord(w, {"semi", "half", "semiopen", "loose", "free"}))
            r.kind = Kind::HatHalf;
        else if (hasWord(w, {"open", "opened", "op", "ohh"}))
            r.kind = Kind::HatOpen;
        else
            r.kind = Kind::HatClosed;
    } else if (hasWord(w, {"china", "chinese"})) {
        r.kind = Kind::China;
    } else if (hasWord(w, {"splash"})) {
        // A choked splash has no piece of its own and is left unmapped.
        r.kind =
            hasWord(w, {"choke", "choked", "stop", "mute", "grab"}) ? Kind::None : Kind::Splash;
    } else if (hasWord(w, {"bell", "cup"}) && wordStarting(w, "ride") != SIZE_MAX) {
        r.kind = Kind::Bell;
    } else if (hasWord(w, {"bell", "cup"}) && wordStarting(w, "crash") == SIZE_MAX) {
        r.kind = Kind::Bell;
    } else if (wordStarting(w, "crash") != SIZE_MAX || wordStarting(w, "ride") != SIZE_MAX) {
        // "Crash/Ride" is a crash, "ride-crash20inch" a ride: the first word says which.
        const bool crash = wordStarting(w, "crash") < wordStarting(w, "ride");
        if (!crash)
            r.kind = hasWord(w, {"bell", "cup"}) ? Kind::Bell : Kind::Ride;
        else if (hasWord(w, {"bell", "cup"}))
            r.kind = Kind::None;
        else if (hasWord(w, {"choke", "choked", "stop", "mute", "grab"}))
            r.kind = Kind::CrashChoke;
        else
            r.kind = hasWord(w, {"ride"}) || wordStarting(w, "ride") != SIZE_MAX ? Kind::CrashRide
                                                                                 : Kind::Crash;
    } else if (hasWord(w, {"stick", "sidestick", "click", "rim", "cross", "xstick"})) {
        r.kind = Kind::Stick;
    } else if (hasWord(w, {"snare", "sd", "snr", "sn"})) {
        r.kind = hasWord(w, {"rimshot", "roll", "flam", "ghost", "brush", "drag", "buzz", "shot"})
                     ? Kind::SnareOther
                     : Kind::Snare;
    } else if (wordStarting(w, "tom") != SIZE_MAX || hasWord(w, {"floor"})) {
        r.kind = Kind::Tom;
        r.level = hasWord(w, {"floor"}) ? TomLevel::Low : tomLevel(w);
    }
    return r;
}

// General MIDI percussion notes, for instruments whose name says nothing.
Reading readNote(int note)
{
    // Notes not listed leave the reading at None.
    Reading r;
    switch (note) {
        case 35:
        case 36:
            r.kind = Kind::Kick;
            break;
        case 37:
            r.kind = Kind::Stick;
            break;
        case 38:
        case 40:
            r.kind = Kind::Snare;
            break;
        case 42:
            r.kind = Kind::HatClosed;
            break;
        case 44:
            r.kind = Kind::HatPedal;
            break;
        case 46:
            r.kind = Kind::HatOpen;
            break;
        case 41:
        case 43:
            r = {Kind::Tom, TomLevel::Low};
            break;
        case 45:
        case 47:
            r = {Kind::Tom, TomLevel::Mid};
            break;
        case 48:
        case 50:
            r = {Kind::Tom, TomLevel::High};
            break;
        case 49:
        case 57:
            r.kind = Kind::Crash;
            break;
        case 51:
        case 59:
            r.kind = Kind::Ride;
            break;
        case 53:
            r.kind = Kind::Bell;
            break;
        case 52:
            r.kind = Kind::China;
            break;
        case 55:
            r.kind = Kind::Splash;
            break;
        default:
            break;
    }
    return r;
}

}  // namespace

const std::vector<std::string>& importPieceNames()
{
    // Built once, on first use, from the default map text; the list follows the map's piece order.
    static const std::vector<std::string> names = [] {
        PieceMap map;
        std::string error;
        parsePieceMap(defaultPieceMapText(), map, error);
        std::vector<std::string> out;
        for (const PieceSpec& p : map.pieces)
            out.push_back(p.name);
        return out;
    }();
    return names;
}

PieceChoice proposePieces(const HydrogenKit& kit)
{
    const size_t count = kit.instruments.size();
    std::vector<Reading> readings(count);
    size_t named = 0;
    for (size_t i = 0; i < count; ++i) {
        readings[i] = readName(kit.instruments[i].name);
        named += readings[i].kind != Kind::None ? 1 : 0;
    }
    // Notes speak only for kits whose names mostly say nothing: Hydrogen numbers the notes of
    // a kit without them from 36 on, which would read as a kick, a side stick, a snare ...
    if (named * 2 < count) {
        for (size_t i = 0; i < count; ++i) {
            if (readings[i].kind == Kind::None)
                readings[i] = readNote(kit.instruments[i].note);
        }
    }

    PieceChoice choice(kImportPieceCount, -1);
    std::vector<bool> used(count, false);
    // Gives the piece the first unused instrument, in kit order, whose reading is accepted; a
    // piece already filled is left alone, which lets a later call act as a fallback.
    auto take = [&](int piece, auto accepts) {
        if (choice[piece] >= 0)
            return;
        for (size_t i = 0; i < count; ++i) {
            if (!used[i] && accepts(readings[i])) {
                choice[piece] = static_cast<int>(i);
                used[i] = true;
                return;
            }
        }
    };
    auto is = [](Kind kind) { return [kind](const Reading& r) { return r.kind == kind; }; };
    take(kKick, is(Kind::Kick));
    take(kSnare, is(Kind::Snare));
    // A snare articulation takes the snare only when no plain snare was found.
    take(kSnare, is(Kind::SnareOther));
    take(kSideStick, is(Kind::Stick));
    take(kHatClosed, is(Kind::HatClosed));
    take(kHatHalf, is(Kind::HatHalf));
    take(kHatOpen, is(Kind::HatOpen));
    take(kHatPedal, is(Kind::HatPedal));
    const std::pair<int, TomLevel> toms[] = {
        {kTomHi, TomLevel::High}, {kTomMid, TomLevel::Mid}, {kTomLow, TomLevel::Low}};
    // Exact levels are matched first, then any remaining tom fills the still-empty pieces, high
    // before mid before low; so a kit with two toms of unknown level gives them to high and mid.
    for (const auto& [piece, level] : toms)
        take(piece,
             [level = level](const Reading& r) { return r.kind == Kind::Tom && r.level == level; });
    for (const auto& [piece, level] : toms)
        take(piece, is(Kind::Tom));
    take(kRide, is(Kind::Ride));
    take(kBell, is(Kind::Bell));
    // Crashes proper fill both crash pieces before any crash/ride cymbal is used.
    take(kCrashL, is(Kind::Crash));
    take(kCrashR, is(Kind::Crash));
    take(kCrashL, is(Kind::CrashRide));
    take(kCrashR, is(Kind::CrashRide));
    take(kCrashRChoked, is(Kind::CrashChoke));
    take(kChina, is(Kind::China));
    take(kSplash, is(Kind::Splash));

    // A kit of other instruments (hand drums, breaks): its instruments in order feed the
    // pieces in order, for the user to review.
    const auto mapped = std::count_if(choice.begin(), choice.end(), [](int c) { return c >= 0; });
    // With fewer than four pieces matched, each still-empty piece, in map order, gets the next
    // unused instrument in kit order.
    if (mapped < 4) {
        size_t next = 0;
        for (int piece = 0; piece < kImportPieceCount; ++piece) {
            while (next < count && used[next])
                ++next;
            if (choice[piece] < 0 && next < count) {
                choice[piece] = static_cast<int>(next);
                used[next] = true;
            }
        }
    }

    // Articulations the kit lacks are played by their nearest relative, so that the hi-hat
    // split, the pedal and the grooves' notes all sound.
    const std::pair<int, int> stand_ins[] = {
        {kHatHalf, kHatOpen},     {kHatOpen, kHatHalf}, {kHatClosed, kHatPedal},
        {kHatPedal, kHatClosed},  {kCrashR, kCrashL},   {kCrashL, kCrashR},
        {kCrashRChoked, kCrashR}, {kBell, kRide},       {kRide, kCrashR},
        {kTomMid, kTomHi},        {kTomMid, kTomLow},   {kTomLow, kTomMid},
        {kTomHi, kTomMid},        {kSideStick, kSnare},
    };
    for (const auto& [piece, from] : stand_ins) {
        if (choice[piece] < 0)
            choice[piece] = choice[from];
    }
    return choice;
}

void numberInstruments(HydrogenKit& kit)
{
    for (size_t i = 0; i < kit.instruments.size(); ++i)
        kit.instruments[i].id = static_cast<int>(i);
}

bool makeImportMap(const HydrogenKit& kit, const PieceChoice& choice, const std::string& name,
                   PieceMap& map, std::string& error)
{
    if (!parsePieceMap(defaultPieceMapText(), map, error))
        return false;
    if (choice.size() != map.pieces.size()) {
        error = "the choice names " + std::to_string(choice.size()) + " pieces, not " +
                std::to_string(map.pieces.size());
        return false;
    }
    bool any = false;
    for (size_t p = 0; p < map.pieces.size(); ++p) {
        PieceSpec& spec = map.pieces[p];
        const int c = choice[p];
        // Only -1 (no instrument) and valid indices pass.
        if (c >= static_cast<int>(kit.instruments.size()) || c < -1) {
            error = "piece \"" + spec.name + "\": no instrument " + std::to_string(c);
            return false;
        }
        // The source names the instrument by its id as "#<id>", for example "#3"; a piece without
        // an instrument gets an empty source.
        spec.source = c < 0 ? std::string() : "#" + std::to_string(kit.instruments[c].id);
        any = any || c >= 0;
    }
    if (!any) {
        error = "no piece has an instrument of the kit";
        return false;
    }
    // Shipped kits put their loudest hit between -14.5 and -8.5 dBFS to match the default
    // kit's loudness; an imported kit, unheard, takes the middle.
    map.hasPeak = true;
    map.peakDb = -12.0;
    // The given name wins, then the Hydrogen kit's name, then "Imported kit"; each of the three
    // info texts is cut to 200 bytes.
    map.info.name =
        name.empty() ? (kit.name.empty() ? std::string("Imported kit") : kit.name) : name;
    map.info.name = cutUtf8(map.info.name, 200);
    map.info.source = cutUtf8("Hydrogen drum kit \"" + kit.name + "\"" +
                                  (kit.author.empty() ? std::string() : " by " + kit.author),
                              200);
    map.info.licence = cutUtf8(kit.license, 200);
    return true;
}

}  // namespace bf::kitimport
