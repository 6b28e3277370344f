/*
 * Parses the piece-map text into a PieceMap and checks it. parsePieceMap clears the map, splits
 * the text at '\n' and hands each line with its 1-based number to a Reader. The Reader tokenizes
 * the line into bare words and key=value pairs, dispatches "kit" and "piece" statements, and
 * checks each line's own ranges and required options as it reads. checkWhole then checks the rules
 * that span pieces: the piece count, notes used twice, and the Ids named by mutes and splits. The
 * first failure stops everything and leaves its message in error, with the map holding only what
 * was read so far. describeShaping turns a piece's shaping options into a readable phrase.
 */
#include "kitimport/PieceMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace bf::kitimport {
namespace {

// Limits enforced while reading. The 128 and 111 also appear literally in the messages of
// checkWhole and piece, so changing a value here means changing those texts too.
constexpr size_t kMaxPieces = 128;
constexpr size_t kMaxNameLength = 111;
constexpr size_t kMaxMutes = 10;
constexpr size_t kMaxThresholds = 126;
constexpr size_t kMaxKitText = 200;

struct Token
{
    std::string key;    // empty for a bare word
    std::string value;  // the bare word, or the value after '='
};

// Splits a line into words and key=value pairs; values may be "double quoted".
bool tokenize(std::string_view line, std::vector<Token>& tokens, std::string& error)
{
    // A quoted value runs to the next '"' with no escapes, so it cannot contain '"'. An unquoted
    // value stops at a space, tab or '='. Example: `piece "Kick" mixer=1` gives {"", "piece"},
    // {"", "Kick"}, {"mixer", "1"}.
    size_t i = 0;
    auto readValue = [&](std::string& out) {
        if (i < line.size() && line[i] == '"') {
            const size_t end = line.find('"', i + 1);
            if (end == std::string_view::npos) {
                error = "missing closing \"";
                return false;
            }
            out = std::string(line.substr(i + 1, end - i - 1));
            i = end + 1;
            return true;
        }
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '=') {
            ++i;
        }
        out = std::string(line.substr(start, i - start));
        return true;
    };
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        // '#' starts a comment only where a token would begin. Inside a quoted value, or after the
        // start of an unquoted one as in src=a#b, it stays part of the value.
        if (line[i] == '#') {
            break;
        }
        Token token;
        std::string first;
        // A word that opens with a quote is always a bare word and can never become a key.
        const bool quoted = line[i] == '"';
        if (!readValue(first)) {
            return false;
        }
        // After an unquoted word, '=' makes it a key. "key=" with nothing after it gives an empty
        // value.
        if (!quoted && i < line.size() && line[i] == '=') {
            ++i;
            token.key = first;
            if (!readValue(token.value)) {
                return false;
            }
        } else {
            token.value = first;
        }
        tokens.push_back(std::move(token));
    }
    return true;
}

// Succeeds only when the whole text is one finite number. "1e3" and "-0.5" pass, while "", "3dB",
// "inf" and "nan" fail.
bool toNumber(const std::string& text, double& out)
{
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && std::isfinite(out);
}

// Base 10, whole text only. The ±1000000 bound keeps the value well inside int, so "12x", "" and
// "99999999" all fail.
bool toInt(const std::string& text, int& out)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < -1000000 || v > 1000000) {
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

// Every element must be an integer, so "36,,35" and "36," fail. The list is cleared first, so a
// repeated key replaces rather than appends. When end is npos, the substr takes the rest of the
// text.
bool toIntList(const std::string& text, char separator, std::vector<int>& out)
{
    out.clear();
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        int v = 0;
        if (!toInt(text.substr(start, end - start), v)) {
            return false;
        }
        out.push_back(v);
        if (end == std::string::npos) {
            return true;
        }
        start = end + 1;
    }
}

// Feeds lines into a PieceMap it holds by reference. line_ is the number of the current line, used
// by fail to prefix every message with "map line N: ".
class Reader
{
public:
    Reader(PieceMap& map, std::string& error) : map_(map), error_(error) {}

    bool line(std::string_view text, int number)
    {
        line_ = number;
        std::vector<Token> tokens;
        std::string message;
        if (!tokenize(text, tokens, message)) {
            return fail(message);
        }
        if (tokens.empty()) {
            return true;
        }
        // The statement word must be bare, so a line starting with "name=x" is rejected.
        if (!tokens[0].key.empty()) {
            return fail("a line starts with \"kit\" or \"piece\"");
        }
        if (tokens[0].value == "kit") {
            return kit(tokens);
        }
        if (tokens[0].value == "piece") {
            return piece(tokens);
        }
        return fail("unknown statement \"" + tokens[0].value + "\"");
    }

    bool fail(const std::string& message)
    {
        error_ = "map line " + std::to_string(line_) + ": " + message;
        return false;
    }

private:
    // Later kit lines overwrite earlier settings. trim must be negative and peak at most 0. A trim
    // of 0 or above, or a bare word after "kit", falls through to the "unknown or out-of-range"
    // message.
    bool kit(const std::vector<Token>& tokens)
    {
        for (size_t i = 1; i < tokens.size(); ++i) {
            const Token& t = tokens[i];
            if (t.key == "name" || t.key == "source" || t.key == "licence") {
                if (!textValue(t)) {
                    return false;
                }
                continue;
            }
            double v = 0;
            if (!toNumber(t.value, v)) {
                return fail("\"" + t.key + "\" needs a number");
            }
            if (t.key == "trim" && v < 0) {
                map_.trimDb = v;
            } else if (t.key == "level") {
                map_.levelDb = v;
            } else if (t.key == "peak" && v <= 0) {
                map_.hasPeak = true;
                map_.peakDb = v;
            } else {
                return fail("unknown or out-of-range kit setting \"" + t.key + "=" + t.value +
                            "\"");
            }
        }
        return true;
    }

    // The kit's name, source and licence, carried in the content file for the kit list.
    bool textValue(const Token& t)
    {
        // Length is counted in bytes. Only bytes below 0x20 are refused (tab included), so UTF-8
        // text passes.
        if (t.value.empty() || t.value.size() > kMaxKitText) {
            return fail("kit " + t.key + " must have 1 to " + std::to_string(kMaxKitText) +
                        " characters");
        }
        for (char c : t.value) {
            if (static_cast<unsigned char>(c) < 0x20) {
                return fail("kit " + t.key + " holds a control character");
            }
        }
        // kit() calls this only for name, source and licence, so anything that is not name or
        // source is the licence.
        std::string& target = t.key == "name"     ? map_.info.name
                              : t.key == "source" ? map_.info.source
                                                  : map_.info.licence;
        target = t.value;
        return true;
    }

    // Options apply left to right. A repeated key overwrites the earlier value, and list keys
    // clear their list first.
    bool piece(const std::vector<Token>& tokens)
    {
        if (tokens.size() < 2 || !tokens[1].key.empty()) {
            return fail("a piece begins with its \"name\"");
        }
        PieceSpec p;
        p.name = tokens[1].value;
        p.line = line_;
        if (p.name.empty() || p.name.size() > kMaxNameLength) {
            return fail("piece name must have 1 to 111 characters");
        }
        for (size_t i = 2; i < tokens.size(); ++i) {
            if (!option(p, tokens[i])) {
                return false;
            }
        }
        // mixer defaults to 0, so this range check also makes mixer= mandatory.
        if (p.mixer < 1 || p.mixer > 128) {
            return fail("piece \"" + p.name + "\" needs mixer=1..128");
        }
        if (p.notes.empty()) {
            return fail("piece \"" + p.name + "\" needs notes=");
        }
        if (p.source.empty()) {
            return fail("piece \"" + p.name + "\" needs src=");
        }
        map_.pieces.push_back(std::move(p));
        return true;
    }

    bool option(PieceSpec& p, const Token& t)
    {
        const std::string& k = t.key;
        double v = 0;
        bool ok = true;
        if (k.empty()) {
            return fail("\"" + t.value + "\" is not key=value");
        } else if (k == "src") {
            p.source = t.value;
        } else if (k == "files") {
            p.files.clear();
            // Scanning up to and including size() means an empty value or a trailing comma yields
            // an empty last name, which fails. Example: files="a.flac,b.flac" gives two names,
            // "a.flac,,b" stops at the empty one.
            for (size_t start = 0; ok && start <= t.value.size();) {
                const size_t end = std::min(t.value.find(',', start), t.value.size());
                p.files.push_back(t.value.substr(start, end - start));
                ok = !p.files.back().empty();
                start = end + 1;
            }
        } else if (k == "notes") {
            // Each note must be 0..127. A note used twice, even within one piece, is caught in
            // checkWhole.
            ok = toIntList(t.value, ',', p.notes);
            for (int n : p.notes) {
                ok = ok && n >= 0 && n <= 127;
            }
        } else if (k == "mutes") {
            // Piece Ids joined by '+', e.g. mutes=12+13, at most 10. Whether each Id exists is
            // checked in checkWhole.
            ok = toIntList(t.value, '+', p.mutes) && p.mutes.size() <= kMaxMutes;
        } else if (k == "thresholds") {
            ok = toIntList(t.value, ',', p.thresholds) && p.thresholds.size() <= kMaxThresholds;
        } else if (k == "targets") {
            ok = toIntList(t.value, ',', p.targets);
        } else if (k == "mixer" || k == "fade" || k == "split" || k == "poly" || k == "blend") {
            int n = 0;
            ok = toInt(t.value, n);
            if (k == "mixer") {
                p.mixer = n;
            } else if (k == "fade") {
                ok = ok && n >= 0;
                p.fadeMs = n;
            } else if (k == "split") {
                ok = ok && n >= 0 && n <= 127;
                p.splitCC = n;
            } else if (k == "poly") {
                p.poly = n != 0;
            } else {
                p.blend = n != 0;
            }
        } else if (!toNumber(t.value, v)) {
            ok = false;
        } else if (k == "pitch") {
            ok = std::fabs(v) <= 24;
            p.semitones = v;
        } else if (k == "lowcut") {
            ok = v >= 0;
            p.lowCutHz = v;
        } else if (k == "highcut") {
            ok = v >= 0;
            p.highCutHz = v;
        } else if (k == "cut") {
            ok = v > 0;
            p.cutSeconds = v;
        } else if (k == "fadeout") {
            ok = v >= 0;
            p.fadeOutSeconds = v;
        } else if (k == "gain") {
            p.gainDb = v;
        } else if (k == "trim") {
            // As with the kit-wide trim, an override must be negative. Setting it marks the piece
            // as overriding the kit's trim.
            ok = v < 0;
            p.hasTrim = true;
            p.trimDb = v;
        } else if (k == "maxcomp") {
            ok = v >= 0 && v <= 1;
            p.maxComp = v;
        } else if (k == "cthreshold") {
            ok = v <= 0;
            p.compressor.thresholdDb = v;
        } else if (k == "cratio") {
            ok = v >= 1;
            p.compressor.ratio = v;
        } else if (k == "cattack") {
            ok = v > 0;
            p.compressor.attackMs = v;
        } else if (k == "crelease") {
            ok = v > 0;
            p.compressor.releaseMs = v;
        } else if (k == "cmakeup") {
            p.compressor.makeupDb = v;
        } else if (k == "cknee") {
            ok = v >= 0;
            p.compressor.kneeDb = v;
        } else {
            return fail("unknown option \"" + k + "\"");
        }
        // One message covers every range or format failure of a known key.
        return ok ? true : fail("bad value \"" + t.value + "\" for " + k);
    }

    PieceMap& map_;
    std::string& error_;
    int line_ = 0;
};

// Checks what involves several pieces: Ids named by mutes and splits, notes used twice.
bool checkWhole(const PieceMap& map, std::string& error)
{
    if (map.pieces.empty() || map.pieces.size() > kMaxPieces) {
        error = "the map must define 1 to 128 pieces";
        return false;
    }
    // A source or licence without a name is refused.
    if (map.info.name.empty() && (!map.info.source.empty() || !map.info.licence.empty())) {
        error = "a kit with a source or licence needs a name";
        return false;
    }
    // Ids are 1-based positions in map.pieces, so with 17 pieces the valid Ids are 1..17.
    const int count = static_cast<int>(map.pieces.size());
    // Shared by all pieces. If one piece has notes=36 and a later one notes=35,36, the error names
    // the later piece's line.
    std::set<int> notes;
    for (const PieceSpec& p : map.pieces) {
        // Messages here carry the line of the piece being checked, not the last line read.
        auto fail = [&](const std::string& message) {
            error = "map line " + std::to_string(p.line) + ": " + message;
            return false;
        };
        for (int n : p.notes) {
            if (!notes.insert(n).second) {
                return fail("note " + std::to_string(n) + " is used twice");
            }
        }
        for (int id : p.mutes) {
            if (id < 1 || id > count) {
                return fail("mutes names piece " + std::to_string(id) + ", which does not exist");
            }
        }
        // Setting any split option requires all three. Example: thresholds=40,90 needs exactly
        // three targets, such as targets=3,4,5.
        const bool anySplit = p.splitCC >= 0 || !p.thresholds.empty() || !p.targets.empty();
        if (anySplit) {
            if (p.splitCC < 0 || p.thresholds.empty() ||
                p.targets.size() != p.thresholds.size() + 1) {
                return fail(
                    "a split needs split=CC, thresholds and one target more than "
                    "thresholds");
            }
            // Thresholds must be strictly rising, so 40,40 fails.
            for (size_t i = 0; i < p.thresholds.size(); ++i) {
                if (p.thresholds[i] < 0 || p.thresholds[i] > 127 ||
                    (i > 0 && p.thresholds[i] <= p.thresholds[i - 1])) {
                    return fail("split thresholds must rise within 0..127");
                }
            }
            for (int id : p.targets) {
                if (id < 1 || id > count) {
                    return fail("split target " + std::to_string(id) + " does not exist");
                }
            }
        }
    }
    return true;
}

// "%g" drops trailing zeros and keeps six significant digits: 120.0 prints "120", 0.25 prints
// "0.25", and 1234567 prints "1.23457e+06".
std::string formatNumber(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

}  // namespace

bool parsePieceMap(std::string_view text, PieceMap& map, std::string& error)
{
    // The map is reset first, so a failed parse leaves only this text's partial result and no
    // leftovers from an earlier map.
    map = PieceMap{};
    Reader reader(map, error);
    int number = 0;
    size_t start = 0;
    // Using <= means text ending in '\n' yields a final empty line, which passes as blank. Every
    // line, blank or comment, advances number, so messages match the file's line numbers.
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        const std::string_view line = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!reader.line(line, ++number)) {
            return false;
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    // Whole-map checks run only after every line has parsed.
    return checkWhole(map, error);
}

std::string describeShaping(const PieceSpec& p)
{
    std::string out;
    // Parts are joined with ", ". Example: semitones=-2 and lowcut=80 give "transposed -2
    // semitones, low cut 80 Hz".
    auto add = [&](const std::string& part) { out += (out.empty() ? "" : ", ") + part; };
    if (p.semitones != 0) {
        add("transposed " + formatNumber(p.semitones) + " semitones");
    }
    if (p.lowCutHz > 0) {
        add("low cut " + formatNumber(p.lowCutHz) + " Hz");
    }
    if (p.highCutHz > 0) {
        add("high cut " + formatNumber(p.highCutHz) + " Hz");
    }
    // The fade-out is mentioned only together with a cut, since it describes how the cut ends.
    if (p.cutSeconds > 0) {
        add("ends after " + formatNumber(p.cutSeconds) + " s, fading out over the last " +
            formatNumber(p.fadeOutSeconds) + " s");
    }
    if (p.gainDb != 0) {
        add("level " + formatNumber(p.gainDb) + " dB");
    }
    return out;
}

}  // namespace bf::kitimport
