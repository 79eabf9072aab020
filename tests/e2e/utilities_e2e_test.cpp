// End to end: the system's beep under `orlo --virtual-time --beeps`, headless and in a window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/orlo_run.h"

namespace fs = std::filesystem;

class UtilitiesEndToEnd : public e2e::OrloTest {
protected:
    // Runs the beep program under orlo with `options`; the tones --beeps recorded.
    e2e::OrloRun Beep(std::vector<std::string> options, std::string& beeps,
                      const std::vector<std::pair<std::string, std::string>>& env = {}) {
        fs::create_directories(dir_ / "c");
        fs::create_symlink(BEEP_PATH, dir_ / "c" / "beep");
        std::ofstream(dir_ / "s.orlo") << "wait 2\nidle\nwait 5\n";
        std::vector<std::string> args{"--virtual-time", "--home", (dir_ / "c").string(), "--script",
                                      (dir_ / "s.orlo").string(), "--beeps",
                                      (dir_ / "beeps.txt").string(), "C:\\BEEP.EXE"};
        args.insert(args.begin(), options.begin(), options.end());
        e2e::OrloRun run = e2e::RunOrlo(dir_, args, env);
        beeps = e2e::ReadText(dir_ / "beeps.txt");
        return run;
    }
};

TEST_F(UtilitiesEndToEnd, BeepIsTheToneAndLengthItAsks) {
    std::string beeps;
    e2e::OrloRun run = Beep({"--headless"}, beeps);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    // Divisor 1500 is 1,193,182 / 1500 = 795 Hz; two ticks from where the program began.
    EXPECT_EQ(beeps.substr(beeps.find(' ')), " 795 2\n") << beeps;
}

// In a window on a machine without a sound device (here a device ALSA does not know): one
// line of orlo's own, none of the sound libraries', and the tones are still recorded.
TEST_F(UtilitiesEndToEnd, WithoutASoundDeviceTheSpeakerIsSilentAndStillRecorded) {
    std::string beeps;
    e2e::OrloRun run = Beep({}, beeps,
                            {{"SDL_VIDEODRIVER", "dummy"},
                             {"SDL_AUDIODRIVER", "alsa"},
                             {"AUDIODEV", "orlo-no-such-device"}});
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.errors, "orlo: no sound device: the speaker is silent\n");
    EXPECT_EQ(beeps.substr(beeps.find(' ')), " 795 2\n") << beeps;
}
