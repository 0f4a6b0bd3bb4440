// racer-cloud: the relay service for shared-mode sessions, over UDP.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "net/EnetTransport.h"
#include "net/RelayService.h"

namespace {

// Set by the signal handler and polled by the loop in main. A handler may do little more than
// store a flag, so the loop itself ends the service and prints the totals.
std::atomic<bool> stopRequested{false};

void OnSignal(int) { stopRequested = true; }

struct Options {
  std::uint16_t port = 27015;
  std::string host = "127.0.0.1";
  std::vector<std::string> regions = {"eu", "us", "asia"};
  std::map<std::string, int> regionLatencyMs;
  double maxSeconds = 0;  // 0: until stopped
};

void Usage() {
  std::cerr << "usage: racer-cloud [--port N] [--host ADDRESS] [--regions eu,us:90,asia] [--max-seconds S]\n"
               "  --port 0 picks a free port; the chosen port is printed on the first line.\n"
               "  A region may name milliseconds (0-10000) added to its pings: us:90.\n";
}

// "eu" or "eu:30" (the region's added latency in milliseconds).
bool AddRegion(const std::string& item, Options& o) {
  // Without a colon find gives npos, and substr(0, npos) takes the whole item. "us:90" splits into
  // "us" and "90"; ":90" has an empty code and is refused.
  const auto colon = item.find(':');
  const std::string code = item.substr(0, colon);
  if (code.empty()) return false;
  // Stored before the latency is checked, so a false result can leave the options partly filled;
  // main uses them only when Parse succeeds.
  o.regions.push_back(code);
  if (colon == std::string::npos) return true;
  const std::string ms = item.substr(colon + 1);
  char* end = nullptr;
  const long value = std::strtol(ms.c_str(), &end, 10);
  // strtol stops at the first character it cannot use, so "90ms" leaves end on the 'm' and is
  // refused. A number too large for a long comes back as the largest long and fails the range
  // check.
  if (ms.empty() || *end != '\0' || value < 0 || value > 10000) return false;
  o.regionLatencyMs[code] = static_cast<int>(value);
  return true;
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument and moves i past it, so the loop does not read it as an option of
    // its own. Null means the command line ended where a value was needed.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--port") {
      const char* v = value();
      if (!v) return false;
      char* end = nullptr;
      const long p = std::strtol(v, &end, 10);
      if (*end != '\0' || p < 0 || p > 65535) return false;
      o.port = static_cast<std::uint16_t>(p);
    } else if (a == "--host") {
      const char* v = value();
      if (!v) return false;
      o.host = v;
    } else if (a == "--regions") {
      const char* v = value();
      if (!v) return false;
      // The given list replaces the default regions. Empty pieces are skipped, so "eu,,us" gives
      // two regions, while "," gives none and is refused below.
      o.regions.clear();
      std::stringstream ss(v);
      for (std::string r; std::getline(ss, r, ',');)
        if (!r.empty() && !AddRegion(r, o)) return false;
      if (o.regions.empty()) return false;
    } else if (a == "--max-seconds") {
      const char* v = value();
      if (!v) return false;
      o.maxSeconds = std::atof(v);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    Usage();
    return 2;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  try {
    net::EnetServerTransport transport(options.port, options.host);
    net::ServiceConfig config;
    config.regions = options.regions;
    config.regionLatencyMs = options.regionLatencyMs;
    config.log = [](const std::string& line) { std::cout << line << std::endl; };
    net::RelayService service(transport, config);
    std::string regions;
    for (const auto& r : options.regions) regions += (regions.empty() ? "" : ",") + r;
    // The port comes from the transport because with --port 0 the options still hold 0. endl
    // flushes, so a program reading this line through a pipe gets it at once.
    std::cout << "racer-cloud listening on " << options.host << ":" << transport.port() << " regions " << regions
              << std::endl;
    const auto started = std::chrono::steady_clock::now();
    std::vector<net::TransportEvent> events;
    // The flag and the time limit are looked at once per pass, so a stop takes effect after the
    // current Wait and Handle have returned.
    while (!stopRequested) {
      if (options.maxSeconds > 0 &&
          std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() > options.maxSeconds)
        break;
      events.clear();
      transport.Wait(events, 10);
      service.Handle(events);
    }
    const auto& s = service.stats();
    // Measured again after the loop for the average rate; the floor of 1e-3 seconds below keeps an
    // immediate stop from dividing by zero.
    const double ran = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "racer-cloud stopping: " << s.received << " messages received ("
              << static_cast<std::uint64_t>(static_cast<double>(s.received) / std::max(ran, 1e-3)) << "/s), " << s.sent
              << " sent, " << s.malformed << " malformed, " << s.refused << " refused, " << s.dropped
              << " connections dropped, " << transport.PendingDropped() << " unanswered connects dropped" << std::endl;
  } catch (const std::exception& e) {
    std::cerr << "racer-cloud: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}
