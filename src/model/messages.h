// How the model core tells the user something: the window turns each text
// into a message box, tests collect them.
#pragma once

#include <string>
#include <vector>

namespace brevan {

class Messages {
 public:
  virtual ~Messages() = default;
  virtual void Message(const std::string& text) = 0;
};

// Keeps every text it is given, in order.
class CollectedMessages : public Messages {
 public:
  void Message(const std::string& text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

// Passes a message on when there is someone to tell.
inline void Tell(Messages* sink, const std::string& text) {
  if (sink) sink->Message(text);
}

}  // namespace brevan
