// What the help tests share: the view machine with drive C on a directory of its own, where
// a test writes the help file ORLO.HLP (from tools/help_format.h, or bytes of its own), the
// message font read from the built resource file, and a catalogue for the lines.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "help/help_file.h"
#include "platform/dos_paths.h"
#include "system/config.h"
#include "system/files.h"
#include "system/resource_file.h"
#include "tests/toolkit/core/view_fixture.h"
#include "texts/text_catalog.h"
#include "tools/help_format.h"

namespace orlo::test {

// An image whose rows are one pixel of colour 0 (the first colour, transparent) and then
// width - 1 pixels of `colour`.
inline std::vector<uint8_t> TestImage(int width, int height, uint8_t colour) {
    std::vector<uint8_t> image = {uint8_t(width >> 8), uint8_t(width), uint8_t(height >> 8),
                                  uint8_t(height)};
    for (int y = 0; y < height; ++y) {
        image.insert(image.end(), {0x00, 0x01, uint8_t(colour << 4 | (width - 1) >> 8),
                                   uint8_t(width - 1)});
    }
    return image;
}

// A text in both languages: English lines, Dutch lines.
inline std::vector<tools::HelpText> Both(std::vector<std::string> english,
                                         std::vector<std::string> dutch) {
    return {tools::HelpText{true, {}, std::move(english)}, tools::HelpText{true, {}, std::move(dutch)}};
}

class HelpTest : public ViewMachineTest {
protected:
    void SetUp() override {
        std::random_device seed;
        dir_ = std::filesystem::temp_directory_path() /
               ("orlo-help-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(dir_);
        std::filesystem::copy_file(RESOURCE_FILE, dir_ / "ORLO.OVL");
        platform::MapDrive(tm.machine(), 'C', dir_.string(), "SYSTEM", false, nullptr);
        tm.machine().dos.current_drive = 2;
        Config = DefaultConfigRecord();
        SetRecordString(Config.CompanionBase, sizeof Config.CompanionBase - 1, PString("C:\\ORLO."));
        FileError = 0;
        CurrentLanguage = LanguageEnglish;
        File f;
        OpenResourceFile(Config, f);
        ReadResourceBlock(f, standard_font_);
        ReadResourceBlock(f, message_font_);
        CloseFile(f, false);
        ASSERT_NE(message_font_, nullptr);
        ViewMachineTest::SetUp();
    }
    void TearDown() override {
        CloseHelpFile();
        catalog.ClearLines();
        ViewMachineTest::TearDown();
        FreeSized(standard_font_);
        FreeSized(message_font_);
        std::filesystem::remove_all(dir_);
    }

    Font MessageFont() const { return Font(message_font_); }

    void WriteBytes(const std::vector<uint8_t>& bytes) {
        std::ofstream(dir_ / "ORLO.HLP", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::vector<uint8_t> Bytes(const tools::HelpFileData& data) {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(tools::WriteHelpFile(data, bytes, error)) << error;
        return bytes;
    }
    // Writes the file and opens it.
    bool Open(const tools::HelpFileData& data) {
        WriteBytes(Bytes(data));
        return OpenHelpFile();
    }

    // The catalogue's lines.
    std::vector<std::string> Lines() const { return LineTexts(catalog); }

    TextCatalog catalog;
    std::filesystem::path dir_;
    uint8_t* standard_font_ = nullptr;
    uint8_t* message_font_ = nullptr;
};

}  // namespace orlo::test
