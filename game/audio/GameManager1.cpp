/*
 * Holds static flags that the sound components read without needing an instance; creating the
 * component refreshes the two mute flags from the settings.
 */
#include "game/audio/GameManager1.h"

#include "engine/core/engine.h"

namespace game {

bool GameManager1::isMusicMute = false;
bool GameManager1::isSoundMute = false;
// Not touched by awake, so a value set beforehand survives the component's creation.
bool GameManager1::make_weapon_selection = false;

BV_DEFINE_COMPONENT(GameManager1)

void GameManager1::describe(bv::Describe<GameManager1>& d) {
    d.static_field("isMusicMute", &GameManager1::isMusicMute);
    d.static_field("isSoundMute", &GameManager1::isSoundMute);
    d.static_field("make_weapon_selection", &GameManager1::make_weapon_selection);
}

void GameManager1::awake() {
    isMusicMute = engine().settings().get_string("Music", "no") == "yes";
    isSoundMute = engine().settings().get_string("Audio", "no") == "yes";
}

}  // namespace game
