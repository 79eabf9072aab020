// Filling the machine home: links to the programs of this build, copies of the data files,
// and what the home holds already.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/home.h"
#include "platform/dos_services.h"

namespace fs = std::filesystem;

namespace {

class HomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/orlo-home-XXXXXX";
        dir_ = fs::canonical(mkdtemp(name));
        // Two builds, each with its programs (files carrying the mark of a DOS program).
        for (const char* build : {"this", "other"}) {
            fs::create_directories(dir_ / build);
            for (const char* program : {"COMMAND.COM", "ORLO.EXE", "OR94.EXE"})
                Program(dir_ / build / program);
            std::ofstream(dir_ / build / "ORLO.OVL") << build << " settings";
        }
        home_ = dir_ / "home";
        fs::create_directories(home_ / "ORLO");
    }
    void TearDown() override { fs::remove_all(dir_); }

    static void Program(const fs::path& p) {
        std::ofstream(p) << "#!/bin/sh\n# " << platform::dos::kDosProgramMark << "\n";
        fs::permissions(p, fs::perms::owner_all);
    }
    std::vector<std::string> Fill() {
        return host::FillHome(home_.string(), (dir_ / "this").string());
    }

    fs::path dir_, home_;
};

TEST_F(HomeTest, LinksToAnotherBuildsProgramsArePointedAtThisBuilds) {
    fs::create_symlink(dir_ / "other" / "COMMAND.COM", home_ / "COMMAND.COM");
    fs::create_symlink(dir_ / "other" / "ORLO.EXE", home_ / "ORLO" / "orlo.exe");  // any case
    // A link through a link to another build's program.
    fs::create_symlink(dir_ / "other", dir_ / "latest");
    fs::create_symlink(dir_ / "latest" / "OR94.EXE", home_ / "ORLO" / "OR94.EXE");
    std::ofstream(home_ / "ORLO" / "ORLO.OVL") << "the user's settings";
    EXPECT_EQ(Fill(), std::vector<std::string>{});
    EXPECT_EQ(fs::read_symlink(home_ / "COMMAND.COM"), dir_ / "this" / "COMMAND.COM");
    EXPECT_EQ(fs::read_symlink(home_ / "ORLO" / "orlo.exe"), dir_ / "this" / "ORLO.EXE");
    EXPECT_EQ(fs::read_symlink(home_ / "ORLO" / "OR94.EXE"), dir_ / "this" / "OR94.EXE");
    std::ifstream ovl(home_ / "ORLO" / "ORLO.OVL");
    std::string settings;
    std::getline(ovl, settings);
    EXPECT_EQ(settings, "the user's settings");
    // No second ORLO.EXE beside orlo.exe, and nothing left over from the re-pointing.
    int entries = 0;
    for (const auto& e : fs::directory_iterator(home_ / "ORLO")) entries += !e.is_directory();
    EXPECT_EQ(entries, 3);
}

TEST_F(HomeTest, WhatIsNotAnotherCopyOfOurProgramStays) {
    // A regular file (the user's own, even a copy of one of ours), a link to a DOS program of
    // another name (a stand-in), and a link to a host program of the same name.
    Program(home_ / "COMMAND.COM");
    Program(dir_ / "stand_in");
    fs::create_symlink(dir_ / "stand_in", home_ / "ORLO" / "OR94.EXE");
    fs::create_directories(dir_ / "mine");
    std::ofstream(dir_ / "mine" / "ORLO.EXE") << "#!/bin/sh\necho mine\n";
    fs::create_symlink(dir_ / "mine" / "ORLO.EXE", home_ / "ORLO" / "ORLO.EXE");
    EXPECT_EQ(Fill(), std::vector<std::string>{});
    EXPECT_FALSE(fs::is_symlink(home_ / "COMMAND.COM"));
    EXPECT_EQ(fs::read_symlink(home_ / "ORLO" / "OR94.EXE"), dir_ / "stand_in");
    EXPECT_EQ(fs::read_symlink(home_ / "ORLO" / "ORLO.EXE"), dir_ / "mine" / "ORLO.EXE");
    // This build's own links, made by the first fill, are kept as they are.
    fs::remove(home_ / "ORLO" / "OR94.EXE");
    EXPECT_EQ(Fill(), std::vector<std::string>{});
    EXPECT_EQ(fs::read_symlink(home_ / "ORLO" / "OR94.EXE"), dir_ / "this" / "OR94.EXE");
    EXPECT_EQ(Fill(), std::vector<std::string>{});
    EXPECT_EQ(fs::read_symlink(home_ / "ORLO" / "OR94.EXE"), dir_ / "this" / "OR94.EXE");
}

}  // namespace
