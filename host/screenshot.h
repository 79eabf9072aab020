// Screenshots the user takes from the window: numbered PNG files in a folder of pictures.
#pragma once

#include <string>

#include "host/frame.h"

namespace host {

// $XDG_PICTURES_DIR/orlo; else the pictures folder ~/.config/user-dirs.dirs names, /orlo;
// else ~/Pictures/orlo.
std::string ScreenshotDirectory();

// Writes `picture` as the next orlo-NNNN.png of `directory` (one past the highest there),
// creating the folder. The path written, or "" with a message in `error`.
std::string WriteScreenshot(const std::string& directory, const Picture& picture,
                            std::string& error);

}  // namespace host
