// Senders faster than the program, on the far end of a pseudo-terminal line.
//
// LineBacklog writes more than the port takes in at once; what the port does
// not hold yet waits in the line's buffers and moves up as soon as the program
// reads. A receive loop that reads for as long as bytes wait takes all of it;
// one that reads what waited when it began takes no more than Waiting().
//
// LineFlood keeps writing from a thread until it is stopped, five seconds at
// most, for a step that reopens the port and so finds no backlog: such a step
// that waits for the line to fall quiet returns only when the flood ends.
#pragma once

#include "hardware/cate.h"

#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>

class LineBacklog {
public:
  LineBacklog(int master, TCate& port, char byte) : port_(port) {
    const int flags = fcntl(master, F_GETFL);
    fcntl(master, F_SETFL, flags | O_NONBLOCK);
    const std::vector<char> chunk(65536, byte);
    for (int refused = 0; refused < 10;) {
      const ssize_t n = write(master, chunk.data(), chunk.size());
      refused = n > 0 ? 0 : refused + 1;
      written_ += int(std::max<ssize_t>(n, 0));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    fcntl(master, F_SETFL, flags);
    // At rest once the port holds all it takes in: the same count three times running.
    for (int same = 0, last = -1; same < 3; last = waiting_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      waiting_ = port_.InQueue();
      same = waiting_ == last ? same + 1 : 0;
    }
  }

  int Written() const { return written_; }
  int Waiting() const { return waiting_; }
  // What the program read since the backlog was written; reads the rest.
  int Taken() {
    int drained = 0;
    char bytes[4096];
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 50) {
      const int n = port_.InQueue() > 0 ? port_.Read(bytes, sizeof bytes) : 0;
      if (n > 0) {
        drained += n;
        quiet.restart();
      }
    }
    return written_ - drained;
  }

private:
  TCate& port_;
  int written_ = 0, waiting_ = 0;
};

class LineFlood {
public:
  LineFlood(int master, char byte) : master_(master), flags_(fcntl(master, F_GETFL)) {
    fcntl(master_, F_SETFL, flags_ | O_NONBLOCK); // a full line must not hold the thread
    thread_ = std::thread([this, byte] { Run(byte); });
  }
  ~LineFlood() {
    Stop();
    fcntl(master_, F_SETFL, flags_);
  }
  LineFlood(const LineFlood&) = delete;
  LineFlood& operator=(const LineFlood&) = delete;

  bool Running() const { return running_; }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

private:
  void Run(char byte) {
    const std::vector<char> chunk(4096, byte);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!stop_ && std::chrono::steady_clock::now() < end)
      if (write(master_, chunk.data(), chunk.size()) < 0) std::this_thread::yield();
    running_ = false;
  }

  int master_, flags_;
  std::atomic<bool> stop_{false}, running_{true};
  std::thread thread_;
};
