#include "linklog.h"

namespace sim {

void LinkLog::Add(const std::string& text) {
  std::lock_guard<std::mutex> guard(lock_);
  std::string line = "#" + std::to_string(count_) + "-";
  line += text;
  ++count_;
  if (waiting_.size() == MaxLines) waiting_.pop_front();
  waiting_.push_back(std::move(line));
}

std::vector<std::string> LinkLog::TakeNew() {
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<std::string> lines(std::make_move_iterator(waiting_.begin()), std::make_move_iterator(waiting_.end()));
  waiting_.clear();
  return lines;
}

uint64_t LinkLog::Count() {
  std::lock_guard<std::mutex> guard(lock_);
  return count_;
}

}  // namespace sim
