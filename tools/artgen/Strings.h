#pragma once
// The translation table: every word drawn into a picture, in six languages, read from the
// readable text file translations.txt of this folder.
//
// File format (UTF-8): '#' starts a comment line; "[key]" starts an entry; inside an entry,
// lines "xx = text" give the text for the language code xx (en, de, fr, it, es, pt). In a
// text, "\n" is a line break. Every entry must have all six languages.
// Thread: any after loading (read-only).
#include <array>
#include <map>
#include <string>
#include <string_view>

namespace bf::artgen {

// Language indices as the editor numbers them: 0 en, 1 de, 2 fr, 3 it, 4 es, 5 pt.
enum class Lang
{
    En,
    De,
    Fr,
    It,
    Es,
    Pt
};
constexpr int kLanguageCount = 6;

// Lower-case code: "en", "de", ...
const char* langCode(Lang lang);

class Strings
{
public:
    // Parses the table. Returns false and describes the first problem (with its line number)
    // in `error`.
    bool parse(std::string_view text, std::string& error);
    bool load(const std::string& path, std::string& error);

    bool has(const std::string& key) const { return entries_.count(key) != 0; }
    // The text of `key` in `lang`; empty when the key is unknown (check with has()).
    const std::string& get(const std::string& key, Lang lang) const;
    size_t size() const { return entries_.size(); }
    // True when every language has the English text of `key` (names, numbers, units).
    bool sameInEveryLanguage(const std::string& key) const;

private:
    std::map<std::string, std::array<std::string, kLanguageCount>> entries_;
};

}  // namespace bf::artgen
