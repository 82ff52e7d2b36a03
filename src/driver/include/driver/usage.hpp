// The texts of --help and --version.
#pragma once

#include <string>

namespace feedbib {

std::string usageText();
std::string versionText();

}  // namespace feedbib
