/*
 * Each trigger contact is filtered for a live bullet, whose damage comes off the hit points; at 0
 * or below the reward is booked and the box switches itself off.
 */
#include "game/runner/MoneyBox.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/GameObject.h"
#include "game/level/Gameplay.h"
#include "game/level/RunStats.h"
#include "game/runner/Bullet.h"
#include "game/runner/BulletPool.h"
#include "game/runner/ShotReceiver.h"
#include "game/screens/GlobalUI.h"

void MoneyBox::OnTriggerEnter(engine::Collider* other) {
  if (_paid) return;
  Bullet* bullet = IncomingShot(other);
  if (!bullet) return;
  // Read before AbsorbShot, which hands the bullet back to its pool.
  const int damage = bullet->damage;
  AbsorbShot(*bullet);
  // Computed in 64 bits so the subtraction cannot overflow: 3 hit points minus 5 damage gives -2,
  // which breaks the box.
  const long long left = static_cast<long long>(hp) - damage;
  hp = static_cast<int>(std::max<long long>(left, std::numeric_limits<int>::min()));
  if (hp > 0) return;
  _paid = true;
  Kelvana::RunStats::Current().coinsFromBoxes += Reward;
  using Kelvana::Gameplay;
  const long long coins = static_cast<long long>(Gameplay::CoinsEarned()) + Reward;
  Gameplay::SetCoinsEarned(static_cast<std::int32_t>(std::min<long long>(coins, std::numeric_limits<std::int32_t>::max())));
  if (Kelvana::GlobalUI* ui = Kelvana::GlobalUI::Instance()) ui->UpdateMoney(true);
  gameObject()->SetActive(false);
  if (engine::GameObject* e = eff.Get()) {
    e->SetActive(true);
    Gameplay* g = Gameplay::Instance();
    // Moved out from under the box, which is now inactive.
    e->transform()->SetParent(g ? g->transform() : nullptr, true);
  }
}
