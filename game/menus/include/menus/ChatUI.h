#pragma once
#include <cstddef>
#include <deque>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "ui/Button.h"
#include "ui/InputField.h"
#include "ui/Text.h"

namespace game {

// The lobby chat view of the main menu: the input, the send button and the recent lines.
class ChatUI : public engine::Component {
 public:
  static inline engine::WorldStatic<engine::Ref<ChatUI>> instance;
  // Older lines are dropped beyond this many.
  static constexpr std::size_t kMaxLines = 100;

  // Editor-set.
  engine::Ref<ui::InputField> msgField;
  engine::Ref<ui::Button> sendButton;
  engine::Ref<ui::Text> messageText;

  // The line shown for one message: the name coloured, both escaped so that remote text
  // shows as typed and can open or close no tag.
  static std::string ChatLine(const std::string& playerName, const std::string& message);

  void UpdateInputMessage(const std::string& msg);
  void SendTextMessage();
  // One line from `playerName`, shown as text (never as markup).
  void RecieveAndShowMessage(const std::string& playerName, const std::string& message);
  // A new lobby starts with an empty chat.
  void ClearHistory();

  const std::string& messages() const { return messages_; }
  std::size_t lineCount() const { return lines_.size(); }

 protected:
  void Awake() override;
  void Start() override;

 private:
  void Show();

  std::deque<std::string> lines_;
  std::string messages_;
  std::string myMessage;
};

}  // namespace game
