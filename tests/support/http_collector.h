// A small HTTP collector for the analytics tests, listening on 127.0.0.1
// from inside the test. It answers each request by a script, so a test can
// have it refuse connections, answer 503, drop a connection before or after
// reading the batch, or answer slowly, and it stops by itself after a time
// and a number of requests, so a test that goes wrong cannot hang.
//
// Header-only so that engine tests (which link the engine alone) and game
// tests can both use it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing_support {

class HttpCollector {
 public:
  enum class Act {
    Ok,             // 200 after reading the batch
    Unavailable,    // 503 after reading it (not recorded)
    DropUnread,     // the connection closed before anything is read
    DropAfterRead,  // the batch read and recorded, the connection closed without an answer
    Slow,           // the batch recorded, 200 after slowSeconds
    Refuse,         // the connection closed and nothing listens for refuseSeconds
  };
  struct Options {
    std::vector<Act> script;  // by request number; Ok after its end
    double slowSeconds = 1.0;
    double refuseSeconds = 0.5;
    int maxRequests = 400;
    double maxSeconds = 90;
  };
  struct Batch {
    int request = 0;
    Act act = Act::Ok;
    std::string authorization;
    nlohmann::ordered_json body;
  };

  explicit HttpCollector(Options options) : options_(std::move(options)) {
    Listen(0);
    thread_ = std::thread([this] { Run(); });
  }
  ~HttpCollector() { Stop(); }
  HttpCollector(const HttpCollector&) = delete;
  HttpCollector& operator=(const HttpCollector&) = delete;

  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/collect"; }
  int requests() const { return requests_.load(); }
  // The batches it read and recorded (not the refused or dropped-unread ones).
  std::vector<Batch> Batches() const {
    std::lock_guard lock(mutex_);
    return batches_;
  }
  // Every event of every recorded batch, in arrival order (resends included).
  std::vector<nlohmann::ordered_json> Events() const {
    std::vector<nlohmann::ordered_json> out;
    for (const Batch& b : Batches())
      if (b.body.contains("events"))
        for (const auto& e : b.body["events"]) out.push_back(e);
    return out;
  }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
  }

  // A port on which nothing listens (for a collector that is not there).
  static int UnusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
  }

 private:
  using Clock = std::chrono::steady_clock;

  void Listen(int port) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 16) != 0) {
      ::close(listener_);
      listener_ = -1;
      return;
    }
    socklen_t len = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }

  bool TimeUp() const {
    return stop_ || requests_ >= options_.maxRequests ||
           std::chrono::duration<double>(Clock::now() - start_).count() > options_.maxSeconds;
  }

  void Sleep(double seconds) {
    auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (!stop_ && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  void Run() {
    while (!TimeUp()) {
      if (listener_ < 0) {
        Sleep(0.05);
        Listen(port_);
        continue;
      }
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      int n = requests_++;
      Act act = n < static_cast<int>(options_.script.size()) ? options_.script[static_cast<size_t>(n)] : Act::Ok;
      Serve(fd, n, act);
      ::close(fd);
    }
  }

  void Serve(int fd, int n, Act act) {
    if (act == Act::DropUnread) return;
    if (act == Act::Refuse) {
      ::close(listener_);
      listener_ = -1;
      Sleep(options_.refuseSeconds);
      return;
    }
    Batch batch;
    batch.request = n;
    batch.act = act;
    if (!ReadRequest(fd, batch)) return;
    if (act == Act::Unavailable) {
      Answer(fd, "503 Service Unavailable");
      return;
    }
    {
      std::lock_guard lock(mutex_);
      batches_.push_back(batch);
    }
    if (act == Act::DropAfterRead) return;
    if (act == Act::Slow) Sleep(options_.slowSeconds);
    Answer(fd, "200 OK");
  }

  static void Answer(int fd, const char* status) {
    std::string reply = std::string("HTTP/1.1 ") + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    [[maybe_unused]] ssize_t sent = ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
  }

  // Reads the head and a body of Content-Length bytes, within a few seconds.
  bool ReadRequest(int fd, Batch& batch) {
    std::string data;
    size_t headEnd = std::string::npos, length = 0;
    auto deadline = Clock::now() + std::chrono::seconds(5);
    char buffer[8192];
    while (Clock::now() < deadline && !stop_) {
      if (headEnd != std::string::npos && data.size() >= headEnd + 4 + length) break;
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
      if (got <= 0) return false;
      data.append(buffer, static_cast<size_t>(got));
      if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
        std::string head = data.substr(0, headEnd);
        for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (size_t at = head.find("content-length:"); at != std::string::npos)
          length = std::stoul(head.substr(at + 15));
        if (size_t at = head.find("authorization:"); at != std::string::npos) {
          size_t end = head.find("\r\n", at);
          batch.authorization = data.substr(at + 14, end == std::string::npos ? std::string::npos : end - at - 14);
          while (!batch.authorization.empty() && batch.authorization.front() == ' ') batch.authorization.erase(0, 1);
        }
      }
    }
    if (headEnd == std::string::npos || data.size() < headEnd + 4 + length) return false;
    batch.body = nlohmann::ordered_json::parse(data.substr(headEnd + 4, length), nullptr, false);
    return true;
  }

  Options options_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  Clock::time_point start_ = Clock::now();
  mutable std::mutex mutex_;
  std::vector<Batch> batches_;
  std::thread thread_;
};

}  // namespace testing_support
