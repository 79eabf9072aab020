/*
 * Lays help data out as one file image in memory. WriteHelpFile computes the index size first, so
 * it knows where the bodies will begin. It then encodes pictures and texts into a separate body
 * while recording their offsets, and last writes header, index and body in that order. EncodeText
 * produces the stored form of one text. The link functions build marker bytes that a caller places
 * inside lines before the data is written.
 */
#include "tools/help_format.h"

#include <algorithm>
#include <utility>

namespace tools {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// Low half first, so 0x00012345 is stored as 45 23 01 00.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Number 300 (0x012C) gives the bytes 2C 01 00 after the marker. The result may hold zero bytes,
// so it must be handled by its length and not as a C string.
std::string Link(const char* marker, uint16_t number, const std::string& label) {
    std::string s = marker;
    s += char(number & 0xFF);
    s += char(number >> 8);
    s += '\0';
    return s + label + "~";
}

// The text's bytes as stored: placements (topics), the line count and the lines.
bool EncodeText(const HelpText& text, bool topic, std::vector<uint8_t>& out, std::string& error) {
    if (topic) {
        if (text.placements.size() > 0xFFFF) {
            error = "more than 65535 pictures in one text";
            return false;
        }
        Put16(out, uint32_t(text.placements.size()));
        for (const HelpPlacement& p : text.placements) {
            Put16(out, p.picture);
            Put16(out, p.x);
            Put16(out, p.y);
        }
    }
    if (text.lines.size() > 0xFFFF) {
        error = "more than 65535 lines in one text";
        return false;
    }
    Put16(out, uint32_t(text.lines.size()));
    for (const std::string& line : text.lines) {
        // The length goes into one byte, so a longer line would be cut off and the reader would
        // lose its place.
        if (line.size() > 255) {
            error = "a line of " + std::to_string(line.size()) + " characters (at most 255)";
            return false;
        }
        out.push_back(uint8_t(line.size()));
        // 'A' (65) is stored as 190.
        for (char c : line) out.push_back(uint8_t(255 - uint8_t(c)));
    }
    return true;
}

}  // namespace

std::string JumpLink(uint16_t topic, const std::string& label) { return Link("~CON", topic, label); }
std::string NoteLink(uint16_t note, const std::string& label) { return Link("~NOT", note, label); }

bool WriteHelpFile(const HelpFileData& data, std::vector<uint8_t>& out, std::string& error) {
    const size_t languages = size_t(data.last_language) + 1;
    // The topic records in number order: (number, text).
    std::vector<std::pair<uint16_t, size_t>> records;
    // A topic with several numbers yields one record for each, all leading to the same stored
    // text. A topic without numbers gets no record, though its text is still encoded below.
    for (size_t t = 0; t < data.topics.size(); ++t)
        for (uint16_t n : data.topics[t].numbers) records.push_back({n, t});
    // The sort is stable, so records with equal numbers keep the order of the data.
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    if (data.pictures.size() > 0xFFFF || records.size() > 0xFFFF || data.notes.size() > 0xFFFF) {
        error = "more than 65535 pictures, topics or notes";
        return false;
    }
    // With two languages, one picture, three records and one note this is 2 + 4 + 2 + 3 * 10 + 2 +
    // 8 = 48 bytes. The sum must match what is written at the end, or the offsets would be wrong.
    const size_t index_size = 2 + 4 * data.pictures.size() + 2 +
                              records.size() * (2 + 4 * languages) + 2 +
                              data.notes.size() * 4 * languages;
    if (index_size > 0xFFFF) {
        error = "an index of " + std::to_string(index_size) + " bytes (at most 65535)";
        return false;
    }

    // The bodies after the index, remembering where each item starts.
    std::vector<uint8_t> body;
    // The 6 bytes are the signature, the last language and the index size.
    const size_t base = 6 + index_size;
    std::vector<uint32_t> picture_at;
    for (const std::vector<uint8_t>& picture : data.pictures) {
        if (picture.size() > 0xFFFF) {
            error = "a picture of " + std::to_string(picture.size()) + " bytes (at most 65535)";
            return false;
        }
        picture_at.push_back(uint32_t(base + body.size()));
        Put16(body, uint32_t(picture.size()));
        body.insert(body.end(), picture.begin(), picture.end());
    }
    // Adds exactly one offset a language, as the index size assumes. Real offsets start at base,
    // which is above 0, so they cannot be mistaken for a missing text.
    auto texts_at = [&](const std::vector<HelpText>& texts, bool topic,
                        std::vector<uint32_t>& at) {
        for (size_t l = 0; l < languages; ++l) {
            if (l >= texts.size() || !texts[l].present) {
                at.push_back(0);
                continue;
            }
            at.push_back(uint32_t(base + body.size()));
            if (!EncodeText(texts[l], topic, body, error)) return false;
        }
        return true;
    };
    std::vector<std::vector<uint32_t>> topic_at(data.topics.size());
    for (size_t t = 0; t < data.topics.size(); ++t)
        if (!texts_at(data.topics[t].texts, true, topic_at[t])) return false;
    std::vector<std::vector<uint32_t>> note_at(data.notes.size());
    for (size_t n = 0; n < data.notes.size(); ++n)
        if (!texts_at(data.notes[n], false, note_at[n])) return false;
    // Offsets were narrowed to 32 bits above; this check rejects the data before a wrapped one can
    // be written.
    if (base + body.size() > 0xFFFFFFFFu) {
        error = "a file above 4 GB";
        return false;
    }

    // The caller's buffer is first changed here, so a failure leaves it as it was.
    out.assign(kHelpSignature, kHelpSignature + 3);
    out.push_back(data.last_language);
    Put16(out, uint32_t(index_size));
    Put16(out, uint32_t(picture_at.size()));
    for (uint32_t at : picture_at) Put32(out, at);
    Put16(out, uint32_t(records.size()));
    for (const auto& [number, text] : records) {
        Put16(out, number);
        for (uint32_t at : topic_at[text]) Put32(out, at);
    }
    Put16(out, uint32_t(note_at.size()));
    for (const std::vector<uint32_t>& note : note_at)
        for (uint32_t at : note) Put32(out, at);
    out.insert(out.end(), body.begin(), body.end());
    return true;
}

}  // namespace tools
