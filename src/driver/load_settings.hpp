// The loader's settings a command line asks for. Relies on the io folder.
#pragma once

#include "driver/command_line.hpp"
#include "io/feed_loader.hpp"

namespace feedbib {

inline io::LoadSettings loadSettingsOf(const CommandLine& line) {
    io::LoadSettings settings;
    settings.jobs = line.jobs;
    settings.timeoutSeconds = line.timeoutSeconds;
    settings.maxTimeSeconds = line.maxTimeSeconds;
    settings.maxSize = line.maxSize;
    return settings;
}

}  // namespace feedbib
