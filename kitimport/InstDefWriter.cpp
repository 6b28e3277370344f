/*
 * Renders the built pieces and sounds as instrument-definition XML. It writes a root element with
 * the kit's identity attributes, an optional comment, and one Instrument element per piece holding
 * its Sound elements grouped by velocity layer. Alias elements for every extra note follow the
 * pieces. Piece Ids are positions in pieces counted from 1, and sounds are reached by index.
 */
#include "kitimport/InstDefWriter.h"

#include <cstdio>

namespace bf::kitimport {
namespace {

// Real values in the "C" locale form that the loader reads.
std::string real(double v)
{
    char text[32];
    // %.6g keeps six significant digits and uses exponent form for very small or large values:
    // 0.000012345 gives "1.2345e-05".
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

std::string joinMutes(const std::vector<int>& ids)
{
    std::string out;
    for (int id : ids) {
        // Ids are joined with '+': {5, 6} gives "5+6".
        out += (out.empty() ? "" : "+") + std::to_string(id);
    }
    return out;
}

}  // namespace

std::string escapeXml(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                // XML 1.0 cannot carry most control characters, even as references, so all of them
                // except tab and newline become '?'. Bytes at 0x80 and above pass through
                // unchanged.
                out += (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') ? '?' : c;
        }
    }
    return out;
}

std::string writeInstDef(const std::vector<PieceRecord>& pieces,
                         const std::vector<SoundRecord>& sounds, const std::string& comment,
                         const KitIdentity& info)
{
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<InstDef V=\"210\" FromFile=\"0\"";
    // Source and Licence are written only together with Kit; without a kit name, all three are
    // left out.
    if (!info.name.empty()) {
        xml += " Kit=\"" + escapeXml(info.name) + "\"";
        if (!info.source.empty()) {
            xml += " Source=\"" + escapeXml(info.source) + "\"";
        }
        if (!info.licence.empty()) {
            xml += " Licence=\"" + escapeXml(info.licence) + "\"";
        }
    }
    xml += ">\n";
    if (!comment.empty()) {
        std::string safe = escapeXml(comment);
        // An XML comment may not contain "--", so each pair shrinks to one dash. The search
        // resumes at the same place, so "----" collapses to "-".
        for (size_t at = safe.find("--"); at != std::string::npos; at = safe.find("--", at)) {
            safe.replace(at, 2, "-");
        }
        xml += "<!-- " + safe + " -->\n";
    }
    for (size_t index = 0; index < pieces.size(); ++index) {
        const PieceRecord& piece = pieces[index];
        const PieceSpec& spec = *piece.spec;
        // notes.front() is the main note and the rest become aliases below, so every piece needs
        // at least one note.
        xml += "  <Instrument Id=\"" + std::to_string(index + 1) + "\" Name=\"" +
               escapeXml(spec.name) + "\" Midi=\"" + std::to_string(spec.notes.front()) +
               "\" Mixer=\"" + std::to_string(spec.mixer) + "\" Poly=\"" + (spec.poly ? "1" : "0") +
               "\"";
        if (spec.fadeMs >= 0) {
            xml += " Fade=\"" + std::to_string(spec.fadeMs) + "\"";
        }
        if (!spec.mutes.empty()) {
            xml += " Mutes=\"" + joinMutes(spec.mutes) + "\"";
        }
        for (size_t k = 0; k < piece.layerTops.size(); ++k) {
            xml += " V" + std::to_string(k + 1) + "=\"" + std::to_string(piece.layerTops[k]) + "\"";
        }
        // Thresholds and targets are written only when the piece has a split controller, and each
        // is numbered from 1.
        if (spec.splitCC >= 0) {
            xml += " SplitCC=\"" + std::to_string(spec.splitCC) + "\"";
            for (size_t k = 0; k < spec.thresholds.size(); ++k) {
                xml += " CCS" + std::to_string(k + 1) + "=\"" + std::to_string(spec.thresholds[k]) +
                       "\"";
            }
            for (size_t k = 0; k < spec.targets.size(); ++k) {
                xml +=
                    " CCD" + std::to_string(k + 1) + "=\"" + std::to_string(spec.targets[k]) + "\"";
            }
        }
        xml += ">\n";
        for (size_t layer = 0; layer < piece.layerSounds.size(); ++layer) {
            for (size_t s : piece.layerSounds[layer]) {
                const SoundRecord& sound = sounds[s];
                // Group is the 1-based layer index, taken from the sound's position in
                // layerSounds.
                xml += "    <Sound Group=\"" + std::to_string(layer + 1) + "\" Path=\"" +
                       escapeXml(sound.path) + "\" Chan=\"" + std::to_string(sound.channels) +
                       "\" nSmp=\"" + std::to_string(sound.frames) + "\" Rate=\"" +
                       std::to_string(sound.rate) + "\" BPS=\"16\" Offset=\"" +
                       std::to_string(sound.offset) + "\" Offset1=\"" +
                       std::to_string(sound.offset1) + "\" Vol=\"" + real(sound.vol) +
                       "\" MaxComp=\"" + real(sound.maxComp) + "\"/>\n";
            }
        }
        xml += "  </Instrument>\n";
    }
    for (const PieceRecord& piece : pieces) {
        const auto& notes = piece.spec->notes;
        for (size_t k = 1; k < notes.size(); ++k) {
            // Each extra note becomes its own element pointing at the main note: notes 36,33,35
            // give aliases 33 and 35 of 36.
            xml += "  <Instrument Midi=\"" + std::to_string(notes.front()) + "\" Alias=\"" +
                   std::to_string(notes[k]) + "\"/>\n";
        }
    }
    xml += "</InstDef>\n";
    return xml;
}

}  // namespace bf::kitimport
