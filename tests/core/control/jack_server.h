#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace zel::test {

// A JACK server with the dummy driver for one test, under a server name of its own so that
// tests running side by side do not meet. JACK_DEFAULT_SERVER is set to that name for this
// process, so every JACK client the test makes talks to it. Stopped on destruction.
class JackServer {
 public:
  // options go before the driver, e.g. {"-p", "6"} for a server that holds six ports at most.
  explicit JackServer(const std::vector<std::string>& options = {});
  ~JackServer();
  JackServer(const JackServer&) = delete;
  JackServer& operator=(const JackServer&) = delete;

  // Empty when the server answers; else why it does not (the test skips with it).
  const std::string& failure() const { return failure_; }

 private:
  void stop();

  pid_t pid_ = -1;
  std::string failure_;
};

}  // namespace zel::test
