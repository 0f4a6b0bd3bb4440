/*
 * Keeps the coin text equal to the wallet's balance: it subscribes while enabled, writes the
 * current amount at once, and drops the subscription when disabled.
 */
#include "menus/TopHUDController.h"

#include "Singletons.h"
#include "core/GameManager.h"
#include "engine/Log.h"
#include "ui/Listener.h"

namespace game {

void TopHUDController::OnEnable() {
  auto* wallet = Wallet();
  if (!wallet) return;
  subscription_ = wallet->OnCoinsChanged.Add(ui::Bind(engine::RefTo(*this), &TopHUDController::RefreshCoin));
  RefreshCoin(wallet->PlayerCoin());
}

void TopHUDController::Start() {
  if (!coinText) return;
  if (const auto* wallet = Wallet()) coinText->text = engine::Str(wallet->PlayerCoin());
}

void TopHUDController::OnDisable() {
  if (!subscription_) return;
  // Reads the instance directly instead of through Wallet(), so a manager that is already gone
  // logs no error; the subscription is cleared either way.
  if (auto& manager = GameManager::Instance.Get()) manager->OnCoinsChanged.Remove(*subscription_);
  subscription_.reset();
}

void TopHUDController::RefreshCoin(std::int64_t newAmount) {
  if (coinText) coinText->text = engine::Str(newAmount);
}

}  // namespace game
