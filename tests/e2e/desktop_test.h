// The fixture of the end-to-end tests on the real desktop: a machine home of its own with a
// copy of the built ORLO.OVL, and runs of orlo under virtual time whose script starts past
// the first start's error box (no desktop data file yet; answered after its beep).
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/orlo_run.h"

namespace e2e {

class DesktopTest : public OrloTest {
protected:
    void SetUp() override {
        OrloTest::SetUp();
        home_ = dir_ / "home";
        std::filesystem::create_directories(home_ / "ORLO");
        std::filesystem::copy_file(RESOURCE_FILE, Ovl());
    }

    OrloRun Orlo(const std::string& script) {
        return RunScript(home_, "idle\nwait 3\nidle\nkey enter\n" + script);
    }
    // One byte of the settings block in the home's ORLO.OVL.
    void Setting(size_t offset, char value) {
        std::fstream f(Ovl(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(std::streamoff(offset));
        f.write(&value, 1);
    }
    std::filesystem::path Ovl() const { return home_ / "ORLO" / "ORLO.OVL"; }
    std::filesystem::path Dat() const { return home_ / "ORLO" / "ORLO.DAT"; }

    std::filesystem::path home_;
};

}  // namespace e2e
