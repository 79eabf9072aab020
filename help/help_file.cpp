#include "help/help_file.h"

#include <cstring>

#include "system/config.h"
#include "system/files.h"
#include "system/heap.h"
#include "system/resource_file.h"

namespace orlo {

HelpFile Help;

namespace {

constexpr uint8_t kSignature[3] = {0x51, 0xF0, 0x56};

// The index block as read, walked with every access checked against its end.
class IndexReader {
public:
    IndexReader() : data_(Help.Index), size_(SizedSize(Help.Index)) {}

    // The 16-bit value at `at`; false past the end.
    bool Word(uint32_t at, uint16_t& value) const {
        if (data_ == nullptr || at + 2 > size_) return false;
        value = uint16_t(data_[at] | data_[at + 1] << 8);
        return true;
    }
    bool Long(uint32_t at, uint32_t& value) const {
        if (data_ == nullptr || at + 4 > size_) return false;
        std::memcpy(&value, data_ + at, 4);
        return true;
    }

    // Where each table starts: pictures at 0, then topics, then notes. False when a count
    // cannot be read.
    bool TopicTable(uint32_t& at, uint16_t& count) const {
        uint16_t pictures = 0;
        if (!Word(0, pictures)) return false;
        at = 2 + 4 * uint32_t(pictures);
        return Word(at, count);
    }
    bool NoteTable(uint32_t& at, uint16_t& count) const {
        uint16_t topics = 0;
        if (!TopicTable(at, topics)) return false;
        at += 2 + uint32_t(topics) * (2 + RecordSize());
        return Word(at, count);
    }

    // The offsets of one record of the topic or note table: 4 bytes a language.
    uint32_t RecordSize() const { return 4 * (uint32_t(Help.LastLanguage) + 1); }

    // The offset for the language of the settings in the record at `at`.
    uint32_t Offset(uint32_t at) const {
        const uint8_t lang = Config.Settings.Language;
        uint32_t value = 0;
        if (lang > Help.LastLanguage || !Long(at + 4 * uint32_t(lang), value)) return 0;
        return value;
    }

private:
    const uint8_t* data_;
    uint32_t size_;
};

}  // namespace

bool OpenHelpFile() {
    FreeSized(Help.Index);
    Help.HistoryCount = 1;
    Help.HistoryPos = 1;
    Help.LastLanguage = 0;
    Help.History[1] = kIndexTopic;

    File f;
    OpenFile(f, CompanionFile(Config, "HLP"), false, 1);
    uint8_t header[6] = {};
    ReadBlock(f, header, 6);
    if (FileError == 0 && std::memcmp(header, kSignature, 3) != 0) FileError = kErrorDiskRead;
    if (FileError == 0) {
        Help.LastLanguage = header[3];
        const uint16_t size = uint16_t(header[4] | header[5] << 8);
        AllocSized(Help.Index, size);
        if (Help.Index == nullptr) FileError = 8;  // not enough memory
        else if (size > 0) ReadBlock(f, Help.Index, size);
        // An index that cannot be read whole is of no use.
        if (FileError != 0) FreeSized(Help.Index);
    }
    if (f.open) CloseFile(f, false);
    FileError = 0;
    return Help.Index != nullptr;
}

void CloseHelpFile() { FreeSized(Help.Index); }

void GoToTopic(uint16_t context) {
    if (context == kResumeHelp) return;
    const uint16_t topic = context == 0 ? kIndexTopic : context;
    if (Help.History[Help.HistoryPos] == topic) return;
    if (Help.HistoryCount == kHelpHistorySize)
        std::memmove(&Help.History[1], &Help.History[2], (kHelpHistorySize - 1) * sizeof(uint16_t));
    else
        ++Help.HistoryCount;
    Help.History[Help.HistoryCount] = topic;
    Help.HistoryPos = Help.HistoryCount;
}

uint32_t PictureOffset(uint16_t picture) {
    IndexReader index;
    uint16_t count = 0;
    uint32_t value = 0;
    if (!index.Word(0, count) || picture >= count || !index.Long(2 + 4 * uint32_t(picture), value))
        return 0;
    return value;
}

uint32_t FindTopic(uint16_t topic) {
    IndexReader index;
    uint32_t at = 0;
    uint16_t count = 0;
    if (!index.TopicTable(at, count)) return 0;
    at += 2;
    const uint32_t record = 2 + index.RecordSize();
    for (uint16_t i = 0; i < count; ++i, at += record) {
        uint16_t number = 0;
        if (!index.Word(at, number)) return 0;  // the table runs past the index
        if (number == topic) return index.Offset(at + 2);
    }
    return 0;
}

uint32_t FindNote(uint16_t note) {
    IndexReader index;
    uint32_t at = 0;
    uint16_t count = 0;
    if (!index.NoteTable(at, count) || note >= count) return 0;
    return index.Offset(at + 2 + uint32_t(note) * index.RecordSize());
}

uint16_t PreviousTopicNumber(uint16_t t) {
    uint16_t u = t == 0 ? 0 : uint16_t(t - 1);
    while (u != 0 && FindTopic(u) == 0) --u;
    return u == 0 ? kIndexTopic : u;
}

uint16_t NextTopicNumber(uint16_t t) {
    if (t >= 255) return t;
    uint16_t u = uint16_t(t + 1);
    while (u < 255 && FindTopic(u) == 0) ++u;
    return u == 255 ? t : u;
}

}  // namespace orlo
