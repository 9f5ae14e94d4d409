#pragma once
// Shared tests of the level objects.
class PlayerController;

namespace eng {
class Collider2D;
}

namespace MapTools {
// The player of a collider tagged "Player" whose object or a parent carries PlayerController;
// nullptr for any other collider.
PlayerController* F_获取玩家(eng::Collider2D& other);
}  // namespace MapTools
