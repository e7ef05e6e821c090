/*
 * Takes a snapshot of /proc at each call, so a caller waiting for a change has to ask again. Both
 * functions find the state letter after the last closing bracket of a stat line and treat Z as
 * ended.
 */
#include "engine_processes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace korvel::testing {

std::vector<pid_t> EngineProcessesOf(pid_t parent, const std::string& prefix) {
  std::vector<pid_t> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // pid (comm) state ppid ...: the command may hold spaces, so read after ')'.
    const std::string::size_type open = line.find('('), close = line.rfind(')');
    // A process that ends between the listing and this read leaves an empty line and is skipped.
    if (open == std::string::npos || close == std::string::npos) continue;
    const std::string command = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    pid_t ppid = 0;
    rest >> state >> ppid;
    if (ppid == parent && state != 'Z' && command.rfind(prefix, 0) == 0) found.push_back(std::stoi(name));
  }
  return found;
}

bool ProcessEnded(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const std::string::size_type close = line.rfind(')');
  // In "7 (sh) Z 1" the bracket is at 5 and the state at 7.
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

}  // namespace korvel::testing
