// The config file of `orlo`: the settings of the command line that a user keeps (home, drives,
// scale, full screen, mouse), one "name = value" a line, "#" starting a comment line.
#pragma once

#include <istream>
#include <string>

#include "host/options.h"

namespace host {

// $XDG_CONFIG_HOME/orlo/orlo.conf, else ~/.config/orlo/orlo.conf.
std::string ConfigFilePath();

// Reads the settings of `in` into `o`; false with a message naming `name` and the line.
bool ReadConfig(std::istream& in, const std::string& name, Options& o, std::string& error);
// The same from the file at `path`; a file that is not there holds no settings.
bool ReadConfigFile(const std::string& path, Options& o, std::string& error);

// The settings of `o` as a config file, with a comment for each.
std::string ConfigText(const Options& o);
// Writes ConfigText(o) to `path`, creating its folders; false with a message when it cannot.
bool WriteConfigFile(const std::string& path, const Options& o, std::string& error);

}  // namespace host
