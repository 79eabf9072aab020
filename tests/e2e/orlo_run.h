// Running `orlo` from an end-to-end test: a child process in a working directory of the
// test, its standard error kept in a file; the fixture that gives each test that directory.
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

struct OrloRun {
    int exit_code = -1;
    std::string errors;
};

// The whole of a file, byte for byte; empty when it cannot be read.
inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs orlo (the build's, unless `orlo` names another) with `args` in `dir`; `env` is added
// to the environment it passes on.
inline OrloRun RunOrlo(const std::filesystem::path& dir, std::vector<std::string> args,
                       const std::vector<std::pair<std::string, std::string>>& env = {},
                       const std::string& orlo = ORLO_PATH) {
    args.insert(args.begin(), orlo);
    std::string err = (dir / "stderr.txt").string();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(120);
        unsetenv("ENV");
        setenv("XDG_CONFIG_HOME", (dir / ".config").c_str(), 1);  // not the user's settings
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        if (!std::freopen(err.c_str(), "w", stderr)) _exit(122);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(121);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    OrloRun run;
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.errors = ReadText(err);
    return run;
}

// The fixture of the end-to-end tests: a working directory of each test's own,
// /tmp/orlo-SUITE-XXXXXX, removed at the end unless the test failed or ORLO_KEEP_TEST_DIR is
// set (to look at its screenshots and its machine home).
class OrloTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string suite = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        std::replace(suite.begin(), suite.end(), '/', '-');
        std::string name = "/tmp/orlo-" + suite + "-XXXXXX";
        const char* made = mkdtemp(name.data());
        if (made == nullptr) {  // the fixtures built on this one would work in the wrong place
            std::perror(name.c_str());
            std::abort();
        }
        dir_ = std::filesystem::canonical(made);
    }
    void TearDown() override {
        if (!HasFailure() && std::getenv("ORLO_KEEP_TEST_DIR") == nullptr)
            std::filesystem::remove_all(dir_);
    }

    // Runs orlo headless under virtual time on the machine home `home` with `script` (written
    // to script.orlo in the working directory), then `args`: more options, the DOS program
    // and its arguments. `env` is added to the environment orlo passes on.
    OrloRun RunScript(const std::filesystem::path& home, const std::string& script,
                      const std::vector<std::string>& args = {},
                      const std::vector<std::pair<std::string, std::string>>& env = {}) const {
        const std::filesystem::path file = dir_ / "script.orlo";
        std::ofstream(file) << script;
        std::vector<std::string> all{"--headless", "--virtual-time", "--home", home.string(),
                                     "--script", file.string()};
        all.insert(all.end(), args.begin(), args.end());
        return RunOrlo(dir_, all, env);
    }
    // The path of the file `name` (a screenshot) in the working directory.
    std::string Shot(const std::string& name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};

// `script` with a wait for the program to take each line of input and finish drawing.
inline std::string WaitingAfterInput(const std::string& script) {
    std::istringstream in(script);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        out += line + "\n";
        for (const char* verb : {"key ", "type ", "click ", "dblclick ", "mouse ", "press", "release"})
            if (line.rfind(verb, 0) == 0) {
                out += "wait 2\nidle\n";
                break;
            }
    }
    return out;
}

// The script's check of the pixel at (x, y): "expect-pixel X Y COLOUR".
inline std::string Pixel(int x, int y, int colour) {
    return "expect-pixel " + std::to_string(x) + " " + std::to_string(y) + " " +
           std::to_string(colour) + "\n";
}

// The lines a DOS test program recorded in its results file, without its "ready" lines.
inline std::string RecordedResults(const std::filesystem::path& file) {
    std::istringstream in(ReadText(file));
    std::string all;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line != "ready") all += line + "\n";
    }
    return all;
}

// The fixture of the end-to-end tests on one DOS test program (see test_program.h): a machine
// home of its own, home_, holding the build's `program` as `name`, which the machine shows as
// C:\NAME.EXE (an executable without an extension is a .EXE to DOS).
class ProgramTest : public OrloTest {
protected:
    ProgramTest(std::string program, std::string name)
        : program_(std::move(program)), name_(std::move(name)) {}

    void SetUp() override {
        OrloTest::SetUp();
        home_ = dir_ / "home";
        std::filesystem::create_directories(home_);
        std::filesystem::create_symlink(program_, home_ / name_);
    }

    // Runs the program with `args` (options of orlo) and `script`, every line of input followed
    // by a wait for the program to take it and finish drawing, and Alt+X at the end.
    OrloRun Run(const std::string& script, std::vector<std::string> args = {}) {
        std::string exe = "C:\\";
        for (char c : name_) exe += char(std::toupper(static_cast<unsigned char>(c)));
        args.push_back(exe + ".EXE");
        return RunScript(home_, WaitingAfterInput("idle\n" + script + "key alt+x\n"), args);
    }
    // The results the program wrote, without its "ready" lines.
    std::string Results() const { return RecordedResults(home_ / "RESULTS.TXT"); }

    std::filesystem::path home_;

private:
    std::string program_, name_;
};

// Every pixel of a PNG file as RGB, row by row; empty when it cannot be read.
struct PngPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;
    uint32_t At(int x, int y) const { return rgb[size_t(y) * size_t(width) + size_t(x)]; }
};

inline PngPicture ReadPng(const std::string& path) {
    PngPicture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> data(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, data.data(), 0, nullptr);
    picture.width = int(image.width);
    picture.height = int(image.height);
    for (size_t i = 0; i + 2 < data.size(); i += 3)
        picture.rgb.push_back(uint32_t(data[i]) << 16 | data[i + 1] << 8 | data[i + 2]);
    return picture;
}

// The RGB value at (x, y) of a PNG file; FFFFFFFFh when it cannot be read.
inline uint32_t PngPixel(const std::string& path, int x, int y) {
    const PngPicture picture = ReadPng(path);
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return 0xFFFFFFFFu;
    return picture.At(x, y);
}

}  // namespace e2e
