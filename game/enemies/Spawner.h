// A plain timed spawner: every `TimeSpawn` seconds of game time, while fewer than `ObjectCount`
// objects tagged "Enemy" exist, drops one copy of `ObjectSpawn` 20 units above a random spot
// within `Radiun` of itself, at a random size of 5 to 19, under `parent` when one is set.
// Its own marker is not drawn in play.
#pragma once

#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class Spawner : public bv::Component {
    BV_COMPONENT(Spawner)

    static constexpr float kDropHeight = 20.0f;
    static constexpr int kSmallest = 5;
    static constexpr int kLargest = 19;

    void start() override;
    void update() override;

    bv::Ref<bv::GameObject> parent;
    bv::Asset<bv::Template> ObjectSpawn;
    float timeSpawnTemp = 0.0f;
    float TimeSpawn = 20.0f;
    float ObjectCount = 0.0f;
    int Radiun = 0;

private:
    bool refusal_logged_ = false;
};

}  // namespace game
