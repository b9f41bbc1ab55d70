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

// Why a command that works on the ad hoc beds refuses when there are none,
// or none with points (Ad Hoc->Forward, Clear Ad Hoc Beds, a grid search).
inline constexpr const char* kNoDigitizedBeds = "No digitized beds have been entered. Nothing was changed";

// Why a command waits while a fault or an ad hoc bed is being drawn with the
// mouse: the next click goes on into what the command would replace, move or
// rescale. `doing` names the command's work, as in "clearing the Ad Hoc beds".
inline std::string FinishDrawingFirst(std::string_view doing) {
  return "A fault or a bed is being drawn with the mouse. Please finish drawing it before " + std::string(doing) +
         ".";
}

// Why a command that begins a drawing with the mouse waits while the picture
// is to be dragged into place: the press that begins the drawing would also
// take hold of the picture, and the drawing would trace it where it was
// dropped. `doing` names the command's work, as in "drawing an Ad Hoc bed".
inline std::string DragPictureFirst(std::string_view doing) {
  return "The next press on the cross-section drags the picture into place. Please drag the picture before " +
         std::string(doing) + ".";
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
