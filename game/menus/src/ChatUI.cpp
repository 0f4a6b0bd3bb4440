#include "menus/ChatUI.h"

namespace game {

void ChatUI::Awake() { instance.Set(engine::RefTo(*this)); }

void ChatUI::RecieveAndShowMessage(const std::string&, const std::string&) {}

}  // namespace game
