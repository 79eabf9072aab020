// The config file: what it sets, what it refuses, and that what --write-config writes reads
// back as the same settings.
#include "host/config_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace {

// Feeds config text to the reader from a string, so no file is needed; the name "orlo.conf" passed
// along is what error messages begin with. The tests compare the options that come out with those
// of the command-line parser, which can take the config's options as its starting point, and with
// the text written from them.
bool Read(const std::string& text, host::Options& o, std::string& error) {
    std::istringstream in(text);
    return host::ReadConfig(in, "orlo.conf", o, error);
}

TEST(ConfigFile, SetsWhatTheCommandLineSets) {
    // Must be set before reading, since "~/" in a home or drive directory is replaced by it.
    setenv("HOME", "/home/ann", 1);
    host::Options o;
    std::string error;
    // Also covers a comment, an empty line, spaces around the name and value, and a CR before the
    // line end. Only the first "=" separates name from value, so "drive=E=/srv/dos" keeps
    // "E=/srv/dos" as its value.
    ASSERT_TRUE(Read("# a comment\n\n  home = ~/machine  \r\ndrive=E=/srv/dos,label=WORK,ro\n"
                     "drive = F=~/games,free=2048\nscale = 3\nfullscreen = yes\nmouse = no\n",
                     o, error))
        << error;
    EXPECT_EQ(o.home, "/home/ann/machine");
    ASSERT_EQ(o.drives.size(), 2u);
    EXPECT_EQ(o.drives[0].letter, 'E');
    EXPECT_EQ(o.drives[0].directory, "/srv/dos");
    EXPECT_EQ(o.drives[0].label, "WORK");
    EXPECT_TRUE(o.drives[0].read_only);
    EXPECT_EQ(o.drives[1].directory, "/home/ann/games");
    EXPECT_EQ(o.drives[1].free_kb, 2048u);
    EXPECT_EQ(o.scale, 3);
    EXPECT_TRUE(o.fullscreen);
    // The setting is worded the other way round from the option: "mouse = no" turns no_mouse on.
    EXPECT_TRUE(o.no_mouse);
}

TEST(ConfigFile, ABadLineIsNamedWithItsNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"scale = 2\ncolour = blue\n", "orlo.conf:2: unknown setting \"colour\": colour = blue"},
        {"scale 2\n", "orlo.conf:1: not \"name = value\": scale 2"},
        {"home =\n", "orlo.conf:1: no value: home ="},
        {"scale = 9\n", "orlo.conf:1: scale wants a number from 1 to 8: scale = 9"},
        {"mouse = maybe\n", "orlo.conf:1: mouse wants yes or no: mouse = maybe"},
        {"# one\ndrive = E:/x\n",
         "orlo.conf:2: drive wants X=DIR[,label=NAME][,free=KB][,ro]: drive = E:/x"},
    };
    for (const auto& [text, want] : cases) {
        host::Options o;
        std::string error;
        EXPECT_FALSE(Read(text, o, error)) << text;
        EXPECT_EQ(error, want);
    }
}

TEST(ConfigFile, TheCommandLineWinsOverIt) {
    host::Options settings;
    std::string error;
    ASSERT_TRUE(Read("home = /a\ndrive = E=/e1\ndrive = F=/f\nscale = 3\n", settings, error));
    // Starts from the config's options and lays the arguments over them. The config's E: gives way
    // to the new one, which goes to the end of the list, so F: comes first.
    auto o = host::ParseOptions({"--home", "/b", "--drive", "E=/e2", "--scale", "1"}, error,
                                settings);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->home, "/b");
    EXPECT_EQ(o->scale, 1);
    ASSERT_EQ(o->drives.size(), 2u);  // E: once, as the command line maps it
    EXPECT_EQ(o->drives[0].directory, "/f");
    EXPECT_EQ(o->drives[1].directory, "/e2");
}

TEST(ConfigFile, WhatIsWrittenReadsBackAsTheSameSettings) {
    // Once with nothing but defaults and once with every kind of option these tests use, so that
    // values left unset must survive the round trip too.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {},
             {"--home", "/m", "--drive", "E=/e,label=WORK,free=5,ro", "--drive", "G=/g",
              "--scale", "4", "--fullscreen", "--no-mouse"}}) {
        std::string error;
        auto o = host::ParseOptions(args, error);
        ASSERT_TRUE(o) << error;
        host::Options back;
        ASSERT_TRUE(Read(host::ConfigText(*o), back, error)) << error;
        // Comparing the written texts also covers what the checks below leave out, such as the
        // label, free space and read-only mark of a drive.
        EXPECT_EQ(host::ConfigText(back), host::ConfigText(*o));
        EXPECT_EQ(back.home, o->home);
        EXPECT_EQ(back.drives.size(), o->drives.size());
        EXPECT_EQ(back.scale, o->scale);
        EXPECT_EQ(back.fullscreen, o->fullscreen);
        EXPECT_EQ(back.no_mouse, o->no_mouse);
    }
}

}  // namespace
