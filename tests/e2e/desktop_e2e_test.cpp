// The desktop data file survives the death of the program that writes it: a DOS program
// saves a full desktop over and over under `orlo` and is killed (SIGKILL) at random
// moments; a fresh load then finds the whole desktop of one round, never a part of one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "platform/dos_paths.h"
#include "platform/machine_host.h"
#include "shell/desktop_data.h"
#include "system/config.h"
#include "tests/e2e/orlo_run.h"
#include "tests/shell/desktop_files.h"

namespace {

namespace fs = std::filesystem;
namespace df = desktop_files;

// Sixteen groups of 26 programs with long texts are built and written once as the data file; after
// that every run goes on from whatever file the run before left. RunAndKill starts the saver under
// orlo, learns its process id from a file in the home and returns after orlo has ended. Then the
// same home is mapped as C: in the test's own process and loaded, and the first two words of the
// program names are compared.
df::Desktop FullDesktop() {
    df::Desktop d;
    for (int g = 0; g < 16; ++g) {
        df::Group group{.name = "group " + std::string(1, char('A' + g))};
        for (int p = 0; p < 26; ++p)
            group.programs.push_back(
                {.tag = uint16_t('A' + p),
                 .name = "gen 0 " + std::string(1, char('A' + p)) + std::string(30, 'n'),
                 .file = "C:\\" + std::string(70, 'F') + ".EXE",
                 .directory = "C:\\" + std::string(70, 'D') + "\\",
                 .parameters = std::string(40, 'a')});
        d.groups.push_back(group);
    }
    return d;
}

// Kills the saver once it is at work, `delay` after it started saving.
void RunAndKill(const fs::path& home, std::chrono::milliseconds delay) {
    const fs::path pid_file = home / "saver.pid";
    // A file left by the run before would hand the loop below the number of a process that is
    // gone.
    fs::remove(pid_file);
    const pid_t orlo = fork();
    if (orlo == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(ORLO_PATH, ORLO_PATH, "--headless", "--home", home.c_str(), SAVER_PATH,
              pid_file.c_str(), nullptr);
        // Reached only if execl fails. No pid file appears then, and the loop below gives up after
        // 1000 tries of 5 ms, about 5 seconds.
        _exit(121);
    }
    pid_t saver = 0;
    for (int i = 0; i < 1000 && saver == 0; ++i) {
        std::ifstream(pid_file) >> saver;
        if (saver == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A pid of 0 must not reach kill: it would signal the test's own process group.
    ASSERT_NE(saver, 0) << "the saver did not start";
    std::this_thread::sleep_for(delay);
    kill(saver, SIGKILL);
    int status = 0;
    // Only the saver was killed; orlo ends by itself and has to be gone before the caller loads
    // the file.
    waitpid(orlo, &status, 0);
}

using DesktopEndToEnd = e2e::OrloTest;

TEST_F(DesktopEndToEnd, KilledAtRandomWhileSavingTheDesktopStaysWhole) {
    std::random_device seed;
    const fs::path home = dir_ / "home";
    fs::create_directories(home / "ORLO");
    // The names start as "gen 0", so a kill before the first save also leaves one whole round.
    std::ofstream(home / "ORLO" / "ORLO.DAT", std::ios::binary) << df::DesktopFile(FullDesktop());
    std::ofstream(home / "ORLO" / "ORLO.LIB", std::ios::binary) << df::IconLibraryOf(48);

    std::mt19937 random(seed());
    std::uniform_int_distribution<int> delay(1, 150);
    for (int run = 0; run < 12; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        RunAndKill(home, std::chrono::milliseconds(delay(random)));

        platform::TestMachine tm;
        platform::MapDrive(tm.machine(), 'C', home.string(), "HOME", false, nullptr);
        // DOS counts drives from 0 for A:, so 2 is C:.
        tm.machine().dos.current_drive = 2;
        orlo::SetRecordString(orlo::Config.CompanionBase, 90, orlo::PString("C:\\ORLO\\ORLO."));
        orlo::LoadDesktop();
        ASSERT_EQ(orlo::Groups->Count, 16);
        std::string generation;  // every program of one round
        for (orlo::LineNode* g = orlo::Groups->First; g != nullptr; g = g->Next) {
            const orlo::ItemList* programs = static_cast<orlo::GroupItem*>(g)->Programs;
            ASSERT_EQ(programs->Count, 26);
            for (const orlo::LineNode* p = programs->First; p != nullptr; p = p->Next) {
                const std::string name = p->GetText().str();
                // The search starts at the number, past the space after "gen": "gen 12 Annn" has
                // its next space at 6 and gives "gen 12".
                const std::string round = name.substr(0, name.find(' ', 4));
                if (generation.empty()) generation = round;
                ASSERT_EQ(round, generation) << name;
            }
        }
        orlo::DisposeDesktop();
    }
}

}  // namespace
