#include "settings.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace e2e {

namespace {

struct Settings {
  std::map<std::string, std::vector<std::string>> values;
  std::map<std::string, std::vector<const char*>> texts;
};

// Reads the file into `settings`, in place: the texts point into the
// values.
bool load(Settings& settings) {
  const char* path = std::getenv("SOMMA_E2E_SETTINGS");
  if (path == nullptr) {
    return false;
  }
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) {
      settings.values[line.substr(0, equals)].push_back(line.substr(equals + 1));
    }
  }
  for (const auto& [name, values] : settings.values) {
    for (const std::string& value : values) {
      settings.texts[name].push_back(value.c_str());
    }
  }
  return true;
}

// Read once, on first use, which may come before main: the cases' tables
// name the programs as they are initialised.
const Settings& all() {
  static Settings settings;
  static const bool loaded = load(settings);
  (void)loaded;
  return settings;
}

const std::vector<std::string> kNone;
const std::vector<const char*> kNoTexts;

}  // namespace

const std::vector<std::string>& setting_values(const char* name) {
  const auto found = all().values.find(name);
  return found == all().values.end() ? kNone : found->second;
}

const std::vector<const char*>& setting_texts(const char* name) {
  const auto found = all().texts.find(name);
  return found == all().texts.end() ? kNoTexts : found->second;
}

const char* setting(const char* name) {
  const std::vector<std::string>& values = setting_values(name);
  return values.empty() ? "" : values.back().c_str();
}

int setting_number(const char* name) {
  return static_cast<int>(std::strtol(setting(name), nullptr, 10));
}

}  // namespace e2e
