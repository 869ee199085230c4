// Work spread over processes: the engine lock serialises all engine work
// within one process, so the tool runs copies of itself to use more cores.
#ifndef VORLAN_TOOLS_VORLAN_WORKER_PROCESSES_H_
#define VORLAN_TOOLS_VORLAN_WORKER_PROCESSES_H_

#include <string>
#include <vector>

namespace cli {

// Starts the tool itself once per argument list (the arguments after the
// program name, UTF-8), all at once, and waits for every one. True when
// each started and exited with 0; otherwise prints which did not.
bool RunToolProcesses(const std::vector<std::vector<std::string>>& argumentLists);

// Sets an environment variable for the processes started from now on.
bool SetEnvironment(const std::string& name, const std::string& value);

}  // namespace cli

#endif  // VORLAN_TOOLS_VORLAN_WORKER_PROCESSES_H_
