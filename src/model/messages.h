// How the model core tells the user something: the window turns each text
// into a message box, tests collect them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brevan {

// Why a command that would change the model is refused while a grid search
// holds it: the search works on a copy and writes its outcome into the model
// when it comes back.
inline const char* const kModelHeld =
    "A grid search is under way. Please wait until it has finished, or suspend it, before "
    "changing the model.";

// Why a command waits while a fault or an ad hoc bed is being drawn with the
// mouse: the next click goes on into what the command would replace, move or
// rescale. `doing` names the command's work, as in "clearing the Ad Hoc beds".
inline std::string FinishDrawingFirst(std::string_view doing) {
  return "A fault or a bed is being drawn with the mouse. Please finish drawing it before " + std::string(doing) +
         ".";
}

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
