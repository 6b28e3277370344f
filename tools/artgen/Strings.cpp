/*
 * Reads the translation table line by line into a map from each key to one text per language,
 * stopping at the first bad line and naming its line number. parse remembers the current key and
 * which languages it has seen, and its finish check makes sure the previous entry is complete
 * whenever a new key starts and once more at the end of the text. load reads the whole file before
 * parsing and puts the path in front of any error; get, has and sameInEveryLanguage only read the
 * finished map.
 */
#include "tools/artgen/Strings.h"

#include <cstdio>

namespace bf::artgen {

namespace {

// Ordered like the Lang enum, because langCode and parse use the enum value as the index.
constexpr std::array<const char*, kLanguageCount> kCodes = {"en", "de", "fr", "it", "es", "pt"};

// Strips only spaces, tabs and carriage returns, so files with CRLF line ends parse the same as LF
// files.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// Only a backslash followed by n becomes a line break; every other backslash, including a trailing
// one, is copied unchanged.
std::string unescape(std::string_view s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

// No range check: lang must be one of the six enumerators.
const char* langCode(Lang lang)
{
    return kCodes[static_cast<size_t>(lang)];
}

bool Strings::parse(std::string_view text, std::string& error)
{
    // entries_ is not restored on failure, so after an error it still holds the entries read
    // before the bad line.
    entries_.clear();
    std::string key;
    std::array<bool, kLanguageCount> seen{};
    int keyLine = 0;
    // With no key yet (comments before the first entry) this passes; otherwise it names the first
    // missing language in kCodes order, at the line of the key.
    auto finish = [&]() {
        for (int l = 0; l < kLanguageCount; ++l) {
            if (!key.empty() && !seen[l]) {
                error = "line " + std::to_string(keyLine) + ": [" + key + "] has no '" + kCodes[l] +
                        "' text";
                return false;
            }
        }
        return true;
    };
    int lineNumber = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = trim(text.substr(pos, end - pos));
        pos = end + 1;
        ++lineNumber;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (line.front() == '[') {
            // Rejects "[]" and lines like "[abc" whose last character is not ']'.
            if (line.back() != ']' || line.size() < 3) {
                error = where + "malformed key";
                return false;
            }
            if (!finish()) {
                return false;
            }
            key = std::string(line.substr(1, line.size() - 2));
            if (entries_.count(key) != 0) {
                error = where + "[" + key + "] appears twice";
                return false;
            }
            // The key is inserted with empty texts right away, so a repeat of the key is caught by
            // the check above even before any of its texts are read.
            entries_[key] = {};
            seen = {};
            keyLine = lineNumber;
            continue;
        }
        // Only the first '=' splits the line, so a text may itself contain '='.
        const size_t eq = line.find('=');
        if (key.empty() || eq == std::string_view::npos) {
            error = where + "expected \"[key]\" or \"xx = text\"";
            return false;
        }
        const std::string_view code = trim(line.substr(0, eq));
        int lang = -1;
        // Codes must match exactly and are case-sensitive, so "EN" is reported as unknown.
        for (int l = 0; l < kLanguageCount; ++l) {
            if (code == kCodes[l]) {
                lang = l;
            }
        }
        if (lang < 0) {
            error = where + "unknown language '" + std::string(code) + "'";
            return false;
        }
        if (seen[lang]) {
            error = where + "'" + std::string(code) + "' given twice for [" + key + "]";
            return false;
        }
        // Trimming happens before unescaping, so "en =" with nothing after it counts as empty
        // text.
        const std::string value = unescape(trim(line.substr(eq + 1)));
        if (value.empty()) {
            error = where + "empty text";
            return false;
        }
        entries_[key][lang] = value;
        seen[lang] = true;
    }
    return finish();
}

bool Strings::load(const std::string& path, std::string& error)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot read translation table " + path;
        return false;
    }
    std::string text;
    char chunk[4096];
    // Reads in 4096-byte chunks until fread returns 0, so a read error looks the same as the end
    // of the file.
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
        text.append(chunk, n);
    }
    std::fclose(file);
    if (!parse(text, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// An unknown key counts as the same everywhere; otherwise every text is compared with index 0, the
// English one.
bool Strings::sameInEveryLanguage(const std::string& key) const
{
    const auto it = entries_.find(key);
    if (it == entries_.end()) {
        return true;
    }
    for (const std::string& text : it->second) {
        if (text != it->second[0]) {
            return false;
        }
    }
    return true;
}

const std::string& Strings::get(const std::string& key, Lang lang) const
{
    // A static empty string, so the returned reference stays valid after the call when the key is
    // missing.
    static const std::string empty;
    const auto it = entries_.find(key);
    return it == entries_.end() ? empty : it->second[static_cast<size_t>(lang)];
}

}  // namespace bf::artgen
