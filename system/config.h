// The configuration record and the settings block it carries: byte-exact, with the
// compiled-in defaults; the one `Config` of the program.
//
// ConfigRecord and SettingsBlock are byte-exact: the record is what the shell hands over as
// its identity, and the settings block is stored in the resource file exactly as it lies in
// memory. Multi-byte fields are little-endian, as on the PC.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "graphics/palettes.h"
#include "system/files.h"
#include "system/pstring.h"

namespace orlo {

static_assert(std::endian::native == std::endian::little,
              "the stored records are little-endian and laid out in memory as stored");

constexpr uint16_t kSettingsBlockSize = 106;
constexpr uint16_t kConfigRecordSize = 258;

// The user's settings. Offsets are within the block; colours are palette indices; ticks are
// BIOS timer ticks (about 18.2 a second).
#pragma pack(push, 1)
struct SettingsBlock {
    uint8_t AutoSave;            //  0 save the settings when the program quits
    uint8_t Pattern[8];          //  1 desktop pattern, a byte a row; Pattern[7] = FFh also
                                 //    means the screen is not cleared before it is drawn
    uint8_t Reserved9;           //  9
    uint8_t BackgroundColour;    // 10 the screen is cleared with it
    uint8_t PatternColour;       // 11
    uint8_t ShadowColour;        // 12
    uint8_t Reserved13[7];       // 13
    uint8_t ShowIntroduction;    // 20
    uint8_t ConfirmExit;         // 21
    uint16_t MouseRatioX;        // 22
    uint16_t MouseRatioY;        // 24
    uint8_t SwapButtons;         // 26
    uint8_t Reserved27;          // 27
    uint16_t DoubleClickTicks;   // 28
    uint16_t AutoRepeatTicks;    // 30
    uint8_t Language;            // 32 0 English, 1 Dutch
    uint16_t CaretOffTicks;      // 33
    uint16_t CaretOnTicks;       // 35
    uint8_t WindowShadows;       // 37
    uint16_t ShadowSize;         // 38 pixels
    uint8_t BeepErrors;          // 40
    uint8_t BeepQuestions;       // 41
    uint8_t BeepMessages;        // 42
    uint8_t ScreenSaver;         // 43
    uint16_t ScreenSaverTicks;   // 44 delay before the display is blanked
    uint8_t UserName[42];        // 46 string[41]: length byte, then the characters (the
                                 //    Preferences take at most 40)
    uint8_t DateOrder;           // 88 0 with Dutch, 1 otherwise
    uint8_t TimeFormat;          // 89
    uint8_t NewProgram[3];       // 90 defaults for new programs: a byte, a byte, and a byte
                                 //    with two 2-bit fields (bits 0-1, bits 2-3)
    uint8_t AlwaysSaveDesktop;   // 93
    uint8_t Reserved94[12];      // 94
};

// The configuration: the identity the shell hands over, the start-up values and the
// settings. Strings are length-prefixed; a string[n] takes n + 1 bytes.
struct ConfigRecord {
    uint8_t ProductName[21];     //   0 string[20]
    uint8_t Version[11];         //  21 string[10]
    uint8_t Year[11];            //  32 string[10]
    uint8_t CompanionBase[91];   //  43 string[90]: the launcher's file name, then (after
                                 //     ResolveCompanionBase) its full path without "EXE"
    uint8_t ReportMemory;        // 134 report memory not returned at exit
    uint8_t Banner;              // 135 write a text banner at start-up
    uint8_t BannerVariant;       // 136
    uint8_t Reserved137;         // 137 stays 0
    uint8_t LoadFlag;            // 138 OpenResourceFile reads the settings block
    uint8_t SaveFlag;            // 139 SaveSettings writes it
    uint32_t FreeMemoryAtStart;  // 140
    uint16_t MinDosVersion;      // 144 major x 100 + minor
    uint16_t SettingsOffset;     // 146 where the settings block lies in the file
    uint32_t PaletteRef;         // 148 the palette the desktop loads (see PaletteOf)
    SettingsBlock Settings;      // 152
};
#pragma pack(pop)

static_assert(sizeof(SettingsBlock) == kSettingsBlockSize);
static_assert(sizeof(ConfigRecord) == kConfigRecordSize);
static_assert(offsetof(SettingsBlock, UserName) == 46);
static_assert(offsetof(SettingsBlock, AlwaysSaveDesktop) == 93);
static_assert(offsetof(ConfigRecord, CompanionBase) == 43);
static_assert(offsetof(ConfigRecord, PaletteRef) == 148);
static_assert(offsetof(ConfigRecord, Settings) == 152);

// The far pointer at offset 148 stands for one of the palettes of graphics/palettes.h; the
// program's own palettes are not in the PC's memory, so the record keeps this reference.
constexpr uint32_t kDesktopPaletteRef = 1;

// The user name a new resource file starts with.
inline constexpr char kDefaultUserName[] = "Orlo user";

// Every default of the settings block: what resource_compiler writes into a new file.
constexpr SettingsBlock DefaultSettingsBlock() {
    SettingsBlock s{};
    s.AutoSave = 1;
    for (uint8_t& row : s.Pattern) row = 0xFF;
    s.Reserved9 = 3;
    s.BackgroundColour = 3;
    s.PatternColour = 3;
    s.ShadowColour = 1;
    s.ShowIntroduction = 1;
    s.ConfirmExit = 1;
    s.MouseRatioX = 5;
    s.MouseRatioY = 5;
    s.SwapButtons = 0;
    s.Reserved27 = 1;
    s.DoubleClickTicks = 8;
    s.AutoRepeatTicks = 8;
    s.Language = 0;
    s.CaretOffTicks = 5;
    s.CaretOnTicks = 5;
    s.WindowShadows = 1;
    s.ShadowSize = 8;
    s.BeepErrors = 1;
    s.BeepQuestions = 0;
    s.BeepMessages = 1;
    s.ScreenSaver = 1;
    s.ScreenSaverTicks = 5460;  // five minutes
    static_assert(sizeof kDefaultUserName - 1 <= 40);
    s.UserName[0] = uint8_t(sizeof kDefaultUserName - 1);
    for (size_t i = 0; i + 1 < sizeof kDefaultUserName; ++i)
        s.UserName[1 + i] = uint8_t(kDefaultUserName[i]);
    s.DateOrder = 1;
    s.TimeFormat = 1;
    s.AlwaysSaveDesktop = 1;
    return s;
}

namespace detail {
// Stores a compiled-in text as a length-prefixed string.
template <size_t N, size_t M>
constexpr void StoreText(uint8_t (&field)[N], const char (&text)[M]) {
    static_assert(M - 1 < N, "the text does not fit its field");
    field[0] = uint8_t(M - 1);
    for (size_t i = 0; i + 1 < M; ++i) field[1 + i] = uint8_t(text[i]);
}
}  // namespace detail

// The compiled-in record: identity "Orlo" "1.0" "1994" "ORLO.EXE", the start-up defaults
// and the settings defaults.
constexpr ConfigRecord DefaultConfigRecord() {
    ConfigRecord r{};
    detail::StoreText(r.ProductName, "Orlo");
    detail::StoreText(r.Version, "1.0");
    detail::StoreText(r.Year, "1994");
    detail::StoreText(r.CompanionBase, "ORLO.EXE");
    r.ReportMemory = 0;
    r.Banner = 0;
    r.BannerVariant = 1;
    r.LoadFlag = 1;
    r.SaveFlag = 1;
    r.FreeMemoryAtStart = 0;
    r.MinDosVersion = 320;
    r.SettingsOffset = 0;
    r.PaletteRef = kDesktopPaletteRef;
    r.Settings = DefaultSettingsBlock();
    return r;
}

// The one configuration of the program.
extern ConfigRecord Config;

// The palette the record names (the desktop palette for any reference it does not know).
const Palette& PaletteOf(const ConfigRecord& record);

// Reads and writes the length-prefixed strings of the record. A read takes at most what the
// field holds, whatever its length byte says (a damaged file may say more).
PString RecordString(const uint8_t* field, size_t capacity);
template <size_t N>
PString RecordString(const uint8_t (&field)[N]) {
    return RecordString(field, N - 1);
}
// Stores s cut to `capacity` characters (the n of a string[n] field).
void SetRecordString(uint8_t* field, size_t capacity, const PString& s);

}  // namespace orlo
