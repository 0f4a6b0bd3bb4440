/*
 * Keeps a bounded chat history and passes typed text to the lobby. Sending adds nothing to the
 * history here; a line appears only through RecieveAndShowMessage, which formats it, stores it and
 * has Show rebuild the whole text.
 */
#include "menus/ChatUI.h"

#include "menus/MenuSessions.h"
#include "ui/Listener.h"
#include "ui/RichText.h"

namespace game {
namespace {

// One message is one line: a typed line break must not start a line of its own.
std::string OneLine(const std::string& text) {
  // Escaping comes before ChatLine adds its own colour tag, so that tag still works as markup.
  std::string line = ui::RichText::Escape(text);
  // Each break character becomes one space, so "a\r\nb" ends up with two spaces.
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  return line;
}

}  // namespace

std::string ChatUI::ChatLine(const std::string& playerName, const std::string& message) {
  return "<#A1FF7A> " + OneLine(playerName) + " :  </color> " + OneLine(message) + "\n";
}

void ChatUI::Awake() { instance.Set(engine::RefTo(*this)); }

void ChatUI::Start() {
  if (sendButton) sendButton->onClick.Add(ui::Bind(engine::RefTo(*this), &ChatUI::SendTextMessage));
}

void ChatUI::UpdateInputMessage(const std::string& msg) {
  myMessage = msg;
  if (sendButton) sendButton->interactable = !msg.empty();
}

void ChatUI::SendTextMessage() {
  if (auto& lobby = MenuLobby::instance.Get()) lobby->SendTextMessage(myMessage);
  if (msgField) msgField->SetText("");
}

void ChatUI::RecieveAndShowMessage(const std::string& playerName, const std::string& message) {
  lines_.push_back(ChatLine(playerName, message));
  while (lines_.size() > kMaxLines) lines_.pop_front();
  Show();
}

void ChatUI::ClearHistory() {
  lines_.clear();
  Show();
}

void ChatUI::Show() {
  messages_.clear();
  for (const auto& line : lines_) messages_ += line;
  if (messageText) messageText->text = messages_;
}

}  // namespace game
